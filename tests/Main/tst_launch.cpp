// Start-up: the launch decision between the gesture pattern and the password sign-in, the home
// navigation's life across an expired sign-in, and the launch steps of the application delegate.
#include "Analytics.h"
#include "AppDelegate.h"
#include "Application.h"
#include "AttendanceClock.h"
#include "ExitToLogin.h"
#include "Keychain.h"
#include "Log.h"
#include "MainScenes.h"
#include "NavigationController.h"
#include "QueryString.h"
#include "Storyboard.h"
#include "TestMain.h"
#include "UiHelpers.h"
#include "UserDefaults.h"
#include "WaitViewController.h"
#include "Window.h"

#include <QSignalSpy>

namespace {

class LoginStub : public ViewController
{
    Q_OBJECT
};

class GestureStub : public ViewController
{
    Q_OBJECT
};

class HomeStub : public ViewController
{
    Q_OBJECT
};

void registerStubs()
{
    Storyboard::registerScene("Login", "loginVc", [] { return new LoginStub; });
    Storyboard::registerScene("Login", "loginNavi", [] { return new NavigationController(new LoginStub); });
    Storyboard::registerScene("Login", "gestureVerify", [] { return new GestureStub; });
    Storyboard::registerScene("Home", "HomeNavi", [] { return new NavigationController(new HomeStub); });
}

void store(const QString &item, const QString &account, const QString &value)
{
    if (value.isNull()) {
        QVERIFY(Keychain::removeBlocking(item).ok());
        return;
    }
    const auto result = Keychain::writeBlocking(item, KeychainItem{account, value});
    QVERIFY2(result.ok(), qPrintable(result.errorText));
}

} // namespace

class TestLaunch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        UiTest::resetScreens();
        registerStubs();
        AppDelegate::instance()->setNavi(nullptr);
        for (const char *key : {"userName", "autoLogin", "userPwd"})
            UserDefaults::standard().removeObjectForKey(QString::fromLatin1(key));
    }

    void launchDecision_data()
    {
        QTest::addColumn<QVariant>("userName");
        QTest::addColumn<QVariant>("autoLogin");
        QTest::addColumn<QString>("password");     // null: no stored password
        QTest::addColumn<QString>("pattern");      // null: no stored pattern
        QTest::addColumn<QString>("patternOwner"); // the user name the pattern was drawn for
        QTest::addColumn<bool>("gesture");

        const QVariant zero = QVariant::fromValue<qint64>(0);
        const QVariant one = QVariant::fromValue<qint64>(1);
        const QString name = QStringLiteral("张 三&1");
        QTest::newRow("first launch, pattern stored") << QVariant(name) << QVariant() << "pw" << "0124" << name << false;
        QTest::newRow("session may resume") << QVariant(name) << zero << "pw" << "0124" << name << true;
        QTest::newRow("after log-out") << QVariant(name) << one << "pw" << "0124" << name << false;
        QTest::newRow("autoLogin stored as text 1") << QVariant(name) << QVariant("1") << "pw" << "0124" << name << true;
        QTest::newRow("empty user name") << QVariant("") << zero << "pw" << "0124" << "" << false;
        QTest::newRow("empty password") << QVariant(name) << zero << "" << "0124" << name << false;
        QTest::newRow("no password stored") << QVariant(name) << zero << QString() << "0124" << name << false;
        QTest::newRow("no pattern") << QVariant(name) << zero << "pw" << QString() << name << false;
        QTest::newRow("pattern of another user") << QVariant(name) << zero << "pw" << "0124" << "lisi" << false;
    }

    void launchDecision()
    {
        QFETCH(QVariant, userName);
        QFETCH(QVariant, autoLogin);
        QFETCH(QString, password);
        QFETCH(QString, pattern);
        QFETCH(QString, patternOwner);
        QFETCH(bool, gesture);

        UserDefaults &defaults = UserDefaults::standard();
        defaults.setObject(userName, QStringLiteral("userName"));
        defaults.setObject(autoLogin, QStringLiteral("autoLogin"));
        QVERIFY(defaults.synchronize());
        store(QStringLiteral("userPwd"), userName.toString(), password);
        // The gesture screen stores the escaped user name as the item's account.
        store(QStringLiteral("Gesture"), QueryString::escape(patternOwner), pattern);

        auto *navi = qobject_cast<NavigationController *>(Storyboard::instantiate("Main", "WaitNavi"));
        QVERIFY(navi);
        auto *wait = qobject_cast<WaitViewController *>(navi->topViewController());
        QSignalSpy decided(wait, &WaitViewController::launchDecided);
        Window::instance()->setRootViewController(navi);
        Window::instance()->makeKeyAndVisible();
        QVERIFY(navi->isNavigationBarHidden());
        QVERIFY(decided.wait(5000));
        QCOMPARE(decided.first().first().toBool(), gesture);

        const QStringList expected{QStringLiteral("WaitViewController"),
                                   gesture ? QStringLiteral("GestureStub") : QStringLiteral("LoginStub")};
        QCOMPARE(UiTest::navigationStack(navi), expected);
        if (gesture)
            QCOMPARE(navi->topViewController()->property("type").toInt(), 2);
        // Leaving the launch scene brings the bar back.
        QVERIFY(!navi->isNavigationBarHidden());
    }

    void launchWithoutLoginSceneStaysPut()
    {
        // The segue is there, the scene it leads to is not.
        Storyboard::clearForTesting();
        Storyboard::registerSegue("WaitViewController", "loginSegue", "Login", "loginVc", Storyboard::SegueKind::Push);
        auto *wait = new WaitViewController;
        auto *navi = new NavigationController(wait);
        QSignalSpy decided(wait, &WaitViewController::launchDecided);
        Window::instance()->setRootViewController(navi);
        Window::instance()->makeKeyAndVisible();
        QVERIFY(decided.wait(5000));
        QCOMPARE(navi->viewControllers().size(), 1);
        UiTest::grab(Window::instance(), QStringLiteral("launch.png"));
    }

    void expiredSignInBuildsAFreshHome()
    {
        Window::instance()->makeKeyAndVisible();
        AppDelegate *app = AppDelegate::instance();
        app->loadHomeNavi();
        QPointer<NavigationController> first = app->navi();
        QVERIFY(first);
        QCOMPARE(Window::instance()->rootViewController(), first.data());
        app->loadHomeNavi();
        QCOMPARE(app->navi(), first.data());

        UserDefaults::standard().setInteger(0, QStringLiteral("autoLogin"));
        exitToLogin(first->topViewController());
        const QVariant autoLogin = UserDefaults::standard().objectForKey(QStringLiteral("autoLogin"));
        QVERIFY(UserDefaults::isInteger(autoLogin));
        QCOMPARE(autoLogin.toLongLong(), 1);
        UserDefaults::reloadForTesting(); // synchronised, not only in memory
        QCOMPARE(UserDefaults::standard().objectForKey(QStringLiteral("autoLogin")).toLongLong(), 1);

        auto *loginNavi = qobject_cast<NavigationController *>(Window::instance()->topmostViewController());
        QVERIFY(loginNavi);
        QCOMPARE(UiTest::navigationStack(loginNavi), QStringList{"LoginStub"});
        QVERIFY(!app->navi());

        app->loadHomeNavi();
        QVERIFY(app->navi());
        QVERIFY(app->navi() != first.data());
        QCOMPARE(Window::instance()->rootViewController(), app->navi());
        QCOMPARE(Window::instance()->presentedViewControllers().size(), 0);
        QTRY_VERIFY(first.isNull());
    }

    void logOutPushesTheSignInScreen()
    {
        Window::instance()->makeKeyAndVisible();
        AppDelegate::instance()->loadHomeNavi();
        exitToLogin(AppDelegate::instance()->navi()->topViewController(), true);
        auto *loginNavi = qobject_cast<NavigationController *>(Window::instance()->topmostViewController());
        QVERIFY(loginNavi);
        QCOMPARE(UiTest::navigationStack(loginNavi), QStringList({"LoginStub", "LoginStub"}));
    }

    void launchSteps()
    {
        QStringList lines;
        Log::setSink([&](QtMsgType, const QString &, const QString &m) { lines << m; });
        Application::instance()->setIconBadgeNumber(5);
        QVERIFY(AppDelegate::instance()->didFinishLaunchingWithOptions(
            {{QStringLiteral("remoteNotification"), QVariantMap{{"description", QVariantMap{{"type", 4}}}}}}));
        QCOMPARE(Application::instance()->iconBadgeNumber(), 0);
        QVERIFY(Analytics::isStarted());
        QCOMPARE(Analytics::reportPolicy(), 1);
        QVERIFY(!Analytics::appVersion().isEmpty());
        QCOMPARE(NavigationBar::appearance().backgroundImage, QStringLiteral("navi_bg_image.png"));
        // The local push channel's token is handed over and bound; with no API key configured
        // the binding gives no ids.
        QTRY_VERIFY(lines.join('\n').contains(QStringLiteral("Method: bind")));
        QVERIFY(lines.join('\n').contains(QStringLiteral("test:")));
        QVERIFY(lines.join('\n').contains(QStringLiteral("从消息启动:")));
        QCOMPARE(AppDelegate::instance()->channelId(), QString());
        AppDelegate::instance()->didFailToRegisterForRemoteNotificationsWithError(QStringLiteral("refused"));
        QVERIFY(lines.contains(QStringLiteral("DeviceToken 获取失败，原因：refused")));

        // Losing focus is resigning active; quitting stops the attendance timer.
        lines.clear();
        Application::instance()->setStateForTesting(Application::State::Active);
        Application::instance()->setStateForTesting(Application::State::Inactive);
        QVERIFY(lines.contains(QStringLiteral("1")));
        QObject target;
        AttendanceClock::start(60000, &target, [] {});
        QVERIFY(AttendanceClock::isRunning());
        AppDelegate::instance()->applicationWillTerminate();
        QVERIFY(!AttendanceClock::isRunning());
        Log::setSink({});
    }
};

FIELDPAD_TEST_MAIN(TestLaunch)
#include "tst_launch.moc"
