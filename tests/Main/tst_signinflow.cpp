// The whole road of a field worker's day start, with every real scene: launch, password sign-in,
// a new gesture pattern drawn twice, the home screen; a restart that signs in by the pattern; and
// a log-out back to the password. Only the back end is a stand-in (the sandbox's demo data).
#include "AppDelegate.h"
#include "AttendanceClock.h"
#include "DIYTextField.h"
#include "GestureDrawing.h"
#include "GesturePasswordController.h"
#include "GesturePasswordView.h"
#include "HomeViewController.h"
#include "Keychain.h"
#include "LoginViewController.h"
#include "MainScenes.h"
#include "NavigationController.h"
#include "QueryString.h"
#include "StoredKeys.h"
#include "Storyboard.h"
#include "TestBackend.h"
#include "TestMain.h"
#include "TestUsers.h"
#include "UiHelpers.h"
#include "UserDefaults.h"
#include "Window.h"

#include <QPushButton>
#include <QSignalSpy>

class TestSignInFlow : public QObject
{
    Q_OBJECT

    TestBackend m_backend;

    // The screen the user sees: the top of the topmost navigation.
    static ViewController *shown()
    {
        auto *navi = qobject_cast<NavigationController *>(Window::instance()->topmostViewController());
        return navi ? navi->topViewController() : Window::instance()->topmostViewController();
    }

    template<typename T> static T *waitForScreen(int timeoutMs = 5000)
    {
        if (QTest::qWaitFor([] { return qobject_cast<T *>(shown()) != nullptr; }, timeoutMs))
            return qobject_cast<T *>(shown());
        qWarning() << "the screen shown is" << shown();
        return nullptr;
    }

    // As the program starts: the launch scene becomes the root and decides.
    static void launch()
    {
        Window::destroyInstance();
        AppDelegate::instance()->setNavi(nullptr);
        Window::instance()->setRootViewController(Storyboard::instantiate("Main", "WaitNavi"));
        Window::instance()->makeKeyAndVisible();
    }

    static void draw(GesturePasswordController *screen, const QString &digits)
    {
        // Drawings count once the stored pattern has been read.
        QTRY_VERIFY(screen->gesturePasswordView()->tentacleView()->isEnabled());
        GestureTest::drawDigits(screen->gesturePasswordView()->tentacleView(), digits);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_backend.start());
        m_backend.loadDemoData();
        UiTest::resetScreens();
        QVERIFY(TestUsers::nobodySignedIn());
    }

    void cleanupTestCase()
    {
        AttendanceClock::stop();
        Window::destroyInstance();
    }

    void passwordThenNewPatternThenHome()
    {
        launch();
        auto *login = waitForScreen<LoginViewController>();
        QVERIFY(login);
        QTRY_VERIFY(!login->orgNames().isEmpty());
        UiTest::type(UiTest::find<DIYTextField>(login, "nameField"), QStringLiteral("zhangwei"));
        UiTest::type(UiTest::find<DIYTextField>(login, "pwdField"), QStringLiteral("123456"));
        UiTest::tap(UiTest::find<QPushButton>(login, "loginButton"));

        // No pattern yet: the gesture screen opens in create mode for this user.
        auto *gesture = waitForScreen<GesturePasswordController>();
        QVERIFY(gesture);
        QCOMPARE(gesture->type(), 1);
        QCOMPARE(gesture->userName(), QStringLiteral("zhangwei"));
        draw(gesture, QStringLiteral("03678"));
        draw(gesture, QStringLiteral("03678"));

        auto *home = waitForScreen<HomeViewController>();
        QVERIFY(home);
        QVERIFY(m_backend.waitForRequest("personnel/getMessageNum"));
        QVERIFY(m_backend.waitForRequest("taskManage/getPosition"));
        const auto pattern = Keychain::readBlocking(StoredKey::gesture);
        QVERIFY(pattern.ok());
        QCOMPARE(pattern.item.account, QStringLiteral("zhangwei"));
        QCOMPARE(pattern.item.value, QStringLiteral("03678"));
        UiTest::grab(Window::instance(), "flow-home.png");
    }

    void restartSignsInByPattern()
    {
        m_backend.clearRequests();
        launch();
        auto *gesture = waitForScreen<GesturePasswordController>();
        QVERIFY(gesture);
        QCOMPARE(gesture->type(), 2);
        // A wrong pattern sends nothing.
        draw(gesture, QStringLiteral("012"));
        QVERIFY(!gesture->isSigningIn());
        QVERIFY(m_backend->requestsFor("pad/isLogin").isEmpty());

        draw(gesture, QStringLiteral("03678"));
        QVERIFY(waitForScreen<HomeViewController>());
        const auto signIns = m_backend->requestsFor("pad/isLogin");
        QCOMPARE(signIns.size(), 1);
        QCOMPARE(signIns.first().queryValue("userName"), QStringLiteral("zhangwei"));
        QCOMPARE(signIns.first().queryValue("workPwd"), QStringLiteral("123456"));
        QVERIFY(m_backend.waitForRequest("taskManage/getPosition"));
    }

    void logOutLeadsToThePassword()
    {
        auto *home = waitForScreen<HomeViewController>();
        QVERIFY(home);
        UiTest::tap(UiTest::find<QPushButton>(Window::instance(), "loginOutBtn"));
        auto *login = waitForScreen<LoginViewController>();
        QVERIFY(login);
        QVERIFY(m_backend->requestsFor("pad/isLogout").size() == 1);
        // One sign-in screen, over the launch scene: not a second one pushed by the launch decision
        // (which would come once the keychain has answered it).
        QVERIFY(UiTest::keychainSettled());
        QCOMPARE(UiTest::navigationStack(login->navigationController()),
                 QStringList({"WaitViewController", "LoginViewController"}));
        QVERIFY(!AttendanceClock::isRunning());
        // After a log-out the password is asked for again, not pre-filled.
        QVERIFY(UiTest::find<DIYTextField>(login, "pwdField")->text().isEmpty());
    }

    // After a log-out the next start asks for the password again, though the pattern is kept.
    void restartAfterLogOutAsksForThePassword()
    {
        launch();
        QVERIFY(waitForScreen<LoginViewController>());
        QCOMPARE(Keychain::readBlocking(StoredKey::gesture).item.value, QStringLiteral("03678"));
    }
};

FIELDPAD_TEST_MAIN(TestSignInFlow)
#include "tst_signinflow.moc"
