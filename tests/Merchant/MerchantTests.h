#pragma once

// What the merchant screen tests share: the merchant scenes with the work orders' temporary work
// order, a navigation to push a screen onto, and answers in the back end's shapes (the kit's
// MerchantScreenTest, ScreenStack and MerchantAnswers). The signed-in demo user is TestUsers'
// zhangwei (organisation 1100).
#include "MerchantScenes.h"
#include "MerchantScreenTest.h"
#include "NavigationController.h"
#include "Storyboard.h"
#include "TestBackend.h"
#include "TestUsers.h"
#include "UiHelpers.h"
#include "Window.h"
#include "WorkOrderScenes.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QListView>

#include <memory>

namespace MerchantTests {

inline void registerScenes()
{
    ScreenStack::registerWithSignInStub(MerchantScreenTest::registerScenes);
}

// A fresh in-process back end, the scenes and zhangwei signed in; null when any of it fails.
inline std::unique_ptr<TestBackend> startSignedIn()
{
    return ScreenStack::startSignedIn(MerchantScreenTest::registerScenes);
}

using ScreenStack::push;
using namespace MerchantAnswers;

// The centre of a list's row in its viewport.
inline QPoint rowCentre(QListView *list, int row)
{
    return list->visualRect(list->model()->index(row, 0)).center();
}

} // namespace MerchantTests
