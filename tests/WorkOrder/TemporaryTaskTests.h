#pragma once

// What the temporary work order's tests share: a fresh case (Documents emptied, a picture source
// under the test's control), the screen opened on a navigation as the merchant detail opens it,
// and the case's end.
#include "CreateTemporaryTaskViewController.h"
#include "ImagePicker.h"
#include "NavigationController.h"
#include "Paths.h"
#include "PhotoTestSupport.h"
#include "SubmissionJournal.h"
#include "TemporaryTaskDemo.h"
#include "TestBackend.h"
#include "Window.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>

#include <memory>

namespace TemporaryTaskTests {

struct Case
{
    std::unique_ptr<TestBackend> backend;
    std::shared_ptr<PhotoTest::ScriptedCamera> camera = std::make_shared<PhotoTest::ScriptedCamera>();
    QPointer<NavigationController> navigation;

    // No photographs and no submission left from an earlier case; pictures come from camera.
    void begin()
    {
        QDir(Paths::documents()).removeRecursively();
        QDir(FileSubmissionJournal::folder()).removeRecursively();
        ImagePicker::setSource(camera);
    }

    void end()
    {
        Window::destroyInstance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A submission left unfinished would go on at the next case's sign-in.
        QDir(FileSubmissionJournal::folder()).removeRecursively();
        ImagePicker::setSource(nullptr);
        backend.reset();
    }

    // The screen pushed onto a navigation with a screen under it (the merchant detail's place).
    CreateTemporaryTaskViewController *open(const QString &merchantNo = TemporaryTaskDemo::MerchantNo,
                                            const QString &merchantId = TemporaryTaskDemo::MerchantId)
    {
        navigation = new NavigationController(new ViewController);
        Window::instance()->setRootViewController(navigation);
        Window::instance()->makeKeyAndVisible();
        return TemporaryTaskDemo::open(navigation, merchantNo, merchantId);
    }
};

} // namespace TemporaryTaskTests
