#pragma once

// The fixture of the tests of the screens that submit (the perform screen, the temporary work
// order): WorkOrderScreenTest, and each case begins with no photographs and no submission left
// from an earlier one, an empty Documents folder and pictures coming from a scripted camera; after
// it no submission is left to go on at the next case's sign-in and the camera is taken away. A
// test derives from it and adds its own init()/cleanup() only for what it does besides, calling
// these first.
#include "PhotoTestSupport.h"
#include "WorkOrderScreenTest.h"

#include <QPointer>

#include <memory>

class CreateTemporaryTaskViewController;

class SubmissionScreenTest : public WorkOrderScreenTest
{
    Q_OBJECT

protected:
    explicit SubmissionScreenTest(BackEnd backEnd = BackEnd::Scripted);

    std::shared_ptr<PhotoTest::ScriptedCamera> m_camera;
    // Where openTemporaryTask put the screen.
    QPointer<NavigationController> m_navigation;

    // The signed-in user's two upload addresses as the sign-in stores them: "serverUrl" and
    // "interServerUrl". False when they could not be stored.
    static bool setUploadAddresses(const QString &serverUrl, const QString &interServerUrl);

    // The temporary work order pushed onto a navigation with a screen under it (the merchant
    // detail's place), for the merchant; nullptr when it did not open.
    CreateTemporaryTaskViewController *openTemporaryTask(const QString &merchantNo, const QString &merchantId);
    CreateTemporaryTaskViewController *openTemporaryTask();

protected Q_SLOTS:
    void init();
    void cleanup();
};
