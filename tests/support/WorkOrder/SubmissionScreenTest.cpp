/*
 * Implements the fixture for the submitting screens. init and cleanup wrap the work-order
 * fixture's own: they empty the Documents and submission-journal folders, and install, then
 * remove, a scripted camera as ImagePicker's source. setUploadAddresses edits the stored user
 * info, and openTemporaryTask shows a navigation and opens the temporary work order on it.
 */
#include "SubmissionScreenTest.h"

#include "CreateTemporaryTaskViewController.h"
#include "ImagePicker.h"
#include "NavigationController.h"
#include "Paths.h"
#include "StoredKeys.h"
#include "SubmissionJournal.h"
#include "TemporaryTaskDemo.h"
#include "UserDefaults.h"
#include "Window.h"

#include <QDir>
#include <QTest>

SubmissionScreenTest::SubmissionScreenTest(BackEnd backEnd)
    : WorkOrderScreenTest(backEnd)
{
}

void SubmissionScreenTest::init()
{
    // The base init runs first. If recreating Documents fails, QVERIFY returns from init and the
    // camera is left unset.
    WorkOrderScreenTest::init();
    QDir(Paths::documents()).removeRecursively();
    QDir(FileSubmissionJournal::folder()).removeRecursively();
    QVERIFY(QDir().mkpath(Paths::documents()));
    m_camera = std::make_shared<PhotoTest::ScriptedCamera>();
    ImagePicker::setSource(m_camera);
}

void SubmissionScreenTest::cleanup()
{
    WorkOrderScreenTest::cleanup();
    // A submission left unfinished would go on at the next case's sign-in.
    QDir(FileSubmissionJournal::folder()).removeRecursively();
    // The picker's source is cleared before the fixture releases its camera.
    ImagePicker::setSource(nullptr);
    m_camera.reset();
}

bool SubmissionScreenTest::setUploadAddresses(const QString &serverUrl, const QString &interServerUrl)
{
    // If either address is empty, false is returned and nothing is stored.
    if (serverUrl.isEmpty() || interServerUrl.isEmpty())
        return false;
    UserDefaults &defaults = UserDefaults::standard();
    // The stored user info is kept and only these two keys are replaced; with no user info stored,
    // a map holding just them is written. The result is whether synchronize succeeded.
    QVariantMap user = defaults.objectForKey(StoredKey::userInfo).toMap();
    user.insert("serverUrl", serverUrl);
    user.insert("interServerUrl", interServerUrl);
    defaults.setObject(user, StoredKey::userInfo);
    return defaults.synchronize();
}

CreateTemporaryTaskViewController *SubmissionScreenTest::openTemporaryTask(const QString &merchantNo,
                                                                          const QString &merchantId)
{
    // A plain ViewController sits underneath, so the temporary work order is pushed onto a stack
    // that already holds a screen.
    m_navigation = new NavigationController(new ViewController);
    Window::instance()->setRootViewController(m_navigation);
    Window::instance()->makeKeyAndVisible();
    return TemporaryTaskDemo::open(m_navigation, merchantNo, merchantId);
}

CreateTemporaryTaskViewController *SubmissionScreenTest::openTemporaryTask()
{
    return openTemporaryTask(TemporaryTaskDemo::MerchantNo, TemporaryTaskDemo::MerchantId);
}
