#pragma once

// What the work-order screen tests share: the scenes, a navigation to push the screen under test
// onto (the kit's ScreenStack), and the list's answers (the kit's WorkOrderAnswers). The
// signed-in demo user is TestUsers'.
#include "DIYTextField.h"
#include "MyTaskDetailViewController.h"
#include "NavigationController.h"
#include "SignedInScreenTest.h"
#include "Storyboard.h"
#include "TestBackend.h"
#include "TestUsers.h"
#include "UiHelpers.h"
#include "Window.h"
#include "WorkOrderAnswers.h"
#include "WorkOrderScenes.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace WorkOrderTests {

// The work-order scenes, with a sign-in stand-in in place of the shell's.
inline void registerScenes()
{
    ScreenStack::registerWithSignInStub(registerWorkOrderScenes);
}

// A fresh in-process back end for the program, the work-order scenes and zhangwei signed in;
// null when the back end cannot start or the user not be stored.
inline std::unique_ptr<TestBackend> startSignedIn()
{
    return ScreenStack::startSignedIn(registerWorkOrderScenes);
}

// The "id" of each row, in order.
inline QStringList ids(const QVariantList &rows)
{
    QStringList out;
    for (const QVariant &r : rows)
        out << r.toMap().value("id").toString();
    return out;
}

using ScreenStack::appearAgain;
using ScreenStack::push;
using ScreenStack::signInShown;

using WorkOrderAnswers::demoTask;
using WorkOrderAnswers::detailAnswer;
using WorkOrderAnswers::listAnswer;
using WorkOrderAnswers::row;

// The detail of a list row, opened as the list opens it.
inline MyTaskDetailViewController *openDetail(const QJsonObject &listRow, QPointer<NavigationController> *navi)
{
    auto *screen = qobject_cast<MyTaskDetailViewController *>(Storyboard::instantiate("MyTask", "taskDetail"));
    if (!screen)
        return nullptr;
    screen->setTaskInfoDic(listRow.toVariantMap());
    screen->setIsBackTask(false);
    *navi = push(screen);
    return screen;
}

// Its detail answered. (Taps go to the widget itself, so the tests need not wait for the
// overlay's text to go.)
inline bool waitLoaded(MyTaskDetailViewController *screen)
{
    return QTest::qWaitFor([screen] { return !screen->taskDetailDict().isEmpty(); }, 5000);
}

inline QPushButton *button(QWidget *screen, const QString &name)
{
    return UiTest::find<QPushButton>(screen, name);
}

// The forward up to its reason box: the colleague lookup asked and answered, a colleague tapped.
inline bool chooseColleague(MyTaskDetailViewController *screen, const QString &search, const QString &name)
{
    UiTest::tap(button(screen, "transpondBtn"));
    auto *field = UiTest::find<DIYTextField>(screen, "transpondNameTextField");
    if (!field)
        return false;
    UiTest::type(field, search);
    UiTest::tap(button(screen, "searchButton"));
    auto *table = UiTest::find<QListWidget>(screen, "transpondNameTabel");
    if (!table || !QTest::qWaitFor([&] { return !table->findItems(name, Qt::MatchExactly).isEmpty(); }, 5000))
        return false;
    QListWidgetItem *item = table->findItems(name, Qt::MatchExactly).first();
    UiTest::tapAt(table->viewport(), table->visualItemRect(item).center());
    return UiTest::find<QPlainTextEdit>(screen, "transpondResonTextView") != nullptr;
}

} // namespace WorkOrderTests
