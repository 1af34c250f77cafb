// Start-up: the launch decision between the gesture pattern and the password sign-in, the home
// navigation's life across an expired sign-in, and the launch steps of the application delegate.
#include "AlertView.h"
#include "Analytics.h"
#include "AppDelegate.h"
#include "Application.h"
#include "AttendanceClock.h"
#include "ExitToLogin.h"
#include "Keychain.h"
#include "Log.h"
#include "MainScenes.h"
#include "NavigationController.h"
#include "Paths.h"
#include "QueryString.h"
#include "ShellStubs.h"
#include "StoreTestSupport.h"
#include "StoredKeys.h"
#include "Storyboard.h"
#include "TestMain.h"
#include "UiHelpers.h"
#include "UserDefaults.h"
#include "WaitViewController.h"
#include "Window.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>

#include <functional>

namespace {

// Puts the shell stubs in place of the sign-in, gesture and home scenes, so the stacks the tests
// compare hold the stub class names. It runs before every test because
// launchWithoutLoginSceneStaysPut clears the whole scene registry.
void registerStubs()
{
    ShellStubs::replaceSignIn();
    ShellStubs::replaceGesture();
    ShellStubs::replaceHome();
}

// Tells of each paint of a widget.
class PaintWatch : public QObject
{
public:
    PaintWatch(QWidget *widget, std::function<void()> painted) : m_painted(std::move(painted))
    {
        widget->installEventFilter(this);
    }

protected:
    // Calls back on every Paint event and returns false, so the widget still paints; returning
    // true would swallow the paint and leave the scene blank.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            m_painted();
        return false;
    }

private:
    // Called once per paint, so it may run many times; slowSecretStore only looks at which event
    // comes first.
    std::function<void()> m_painted;
};

// A null value removes the item, and any other value is written under the given account. An empty
// but non-null string is still written, which is what the "empty password" row needs. A failed
// check returns from this helper only, so the calling test carries on.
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
    // Each test starts from no stored name, autoLogin or password and no home navigation. Keychain
    // items are not cleared here; each test writes or removes the ones it reads.
    void init()
    {
        UiTest::resetScreens();
        registerStubs();
        AppDelegate::instance()->setNavi(nullptr);
        for (const char *key : {"userName", "autoLogin", "userPwd"})
            UserDefaults::standard().removeObjectForKey(QString::fromLatin1(key));
    }

    // Going by the rows, the gesture screen comes only with a non-empty name, a non-empty stored
    // password, a pattern stored under that same name, and autoLogin present but not the integer
    // 1. For example, integer 0 and the text "1" lead to the gesture, while a missing value or
    // integer 1 lead to the password sign-in.
    void launchDecision_data()
    {
        QTest::addColumn<QVariant>("userName");
        QTest::addColumn<QVariant>("autoLogin");
        QTest::addColumn<QString>("password");     // null: no stored password
        QTest::addColumn<QString>("pattern");      // null: no stored pattern
        QTest::addColumn<QString>("patternOwner"); // the user name the pattern was drawn for
        QTest::addColumn<bool>("gesture");

        // Typed as qint64 so they are stored as integers, unlike the text "1" row.
        const QVariant zero = QVariant::fromValue<qint64>(0);
        const QVariant one = QVariant::fromValue<qint64>(1);
        // The space and the ampersand are changed by query-string escaping, so a pattern stored
        // under the raw name would not match the escaped account the launch looks up.
        const QString name = QStringLiteral("张 三&1");
        QTest::newRow("first launch, pattern stored") << QVariant(name) << QVariant() << "pw" << "0124" << name << false;
        QTest::newRow("session may resume") << QVariant(name) << zero << "pw" << "0124" << name << true;
        QTest::newRow("after log-out") << QVariant(name) << one << "pw" << "0124" << name << false;
        QTest::newRow("autoLogin stored as text 1") << QVariant(name) << QVariant("1") << "pw" << "0124" << name << true;
        // The pattern owner is empty as well, so this row fails on the name alone and not on a
        // mismatched owner.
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
        defaults.setObject(userName, StoredKey::userName);
        defaults.setObject(autoLogin, StoredKey::autoLogin);
        // The defaults must be written out before the launch scene reads them.
        QVERIFY(defaults.synchronize());
        store(StoredKey::userPwd, userName.toString(), password);
        // The gesture screen stores the escaped user name as the item's account.
        store(StoredKey::gesture, QueryString::escape(patternOwner), pattern);

        // If the scene is not a NavigationController the cast gives null and the check stops the
        // row.
        auto *navi = qobject_cast<NavigationController *>(Storyboard::instantiate("Main", "WaitNavi"));
        QVERIFY(navi);
        auto *wait = qobject_cast<WaitViewController *>(navi->topViewController());
        // The spy is connected before the scene is shown, because the decision may come as soon as
        // it appears.
        QSignalSpy decided(wait, &WaitViewController::launchDecided);
        Window::instance()->setRootViewController(navi);
        Window::instance()->makeKeyAndVisible();
        QVERIFY(navi->isNavigationBarHidden());
        // The signal's single argument tells whether the gesture screen was chosen; the first
        // emission is compared with the row.
        QVERIFY(decided.wait(5000));
        QCOMPARE(decided.first().first().toBool(), gesture);

        const QStringList expected{QStringLiteral("WaitViewController"),
                                   gesture ? QStringLiteral("GestureStub") : QStringLiteral("LoginStub")};
        QCOMPARE(UiTest::navigationStack(navi), expected);
        // Type 2 is the value the gesture scene gets when the launch opens it.
        if (gesture)
            QCOMPARE(navi->topViewController()->property("type").toInt(), 2);
        // Leaving the launch scene brings the bar back.
        QVERIFY(!navi->isNavigationBarHidden());
    }

    // A secret store that is slow to answer: the launch scene is painted first, the decision waits
    // for both secrets and comes out as with a quick store, once; a scene left before the answers
    // take no decision at all.
    void slowSecretStore_data()
    {
        QTest::addColumn<QVariant>("autoLogin");
        QTest::addColumn<bool>("leftBeforeTheAnswer");
        QTest::addColumn<bool>("gesture");
        QTest::newRow("session may resume") << QVariant::fromValue<qint64>(0) << false << true;
        QTest::newRow("after log-out") << QVariant::fromValue<qint64>(1) << false << false;
        QTest::newRow("scene left while waiting") << QVariant::fromValue<qint64>(0) << true << false;
    }

    // Each row stores a password and a pattern for the same user, then slows every secret-store
    // answer so the order of painting and deciding shows.
    void slowSecretStore()
    {
        QFETCH(QVariant, autoLogin);
        QFETCH(bool, leftBeforeTheAnswer);
        QFETCH(bool, gesture);
        const QString name = QStringLiteral("zhangsan");
        UserDefaults &defaults = UserDefaults::standard();
        defaults.setObject(name, StoredKey::userName);
        defaults.setObject(autoLogin, StoredKey::autoLogin);
        QVERIFY(defaults.synchronize());
        store(StoredKey::userPwd, name, QStringLiteral("pw"));
        store(StoredKey::gesture, QueryString::escape(name), QStringLiteral("0124"));
        // Each secret-store answer now comes 300 ms late. The guard runs on every way out of the
        // test, including the early return and a failed check.
        Keychain::delayAnswersForTesting(300);
        auto restore = qScopeGuard([] { Keychain::clearFailuresForTesting(); });

        auto *navi = qobject_cast<NavigationController *>(Storyboard::instantiate("Main", "WaitNavi"));
        QVERIFY(navi);
        auto *wait = qobject_cast<WaitViewController *>(navi->topViewController());
        QStringList events;
        // Paints and decisions go into one list, so their order can be checked.
        PaintWatch painted(wait, [&] { events << QStringLiteral("paint"); });
        connect(wait, &WaitViewController::launchDecided, this, [&](bool) { events << QStringLiteral("decided"); });
        Window::instance()->setRootViewController(navi);
        Window::instance()->makeKeyAndVisible();
        if (leftBeforeTheAnswer) {
            QTRY_VERIFY(events.contains(QStringLiteral("paint")));
            // Painted, the scene asks the store at once; its answers are on their way when it is left.
            navi->pushViewController(new LoginStub, false);
            // A read asked after the scene's comes after its answers.
            bool later = false;
            // The callback's context lives on the stack until the branch returns, so the callback
            // cannot run after `later` is gone.
            QObject context;
            Keychain::read(StoredKey::gesture, &context, [&](const Keychain::Result &) { later = true; });
            QTRY_VERIFY_WITH_TIMEOUT(later, 5000);
            QVERIFY(!events.contains(QStringLiteral("decided")));
            QCOMPARE(UiTest::navigationStack(navi), QStringList({"WaitViewController", "LoginStub"}));
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(events.contains(QStringLiteral("decided")), 5000);
        // The first event being a paint shows that the slow store did not hold up drawing the
        // launch scene.
        QCOMPARE(events.first(), QStringLiteral("paint"));
        // Exactly one decision, even though two secrets are read and each answers late.
        QCOMPARE(events.count(QStringLiteral("decided")), 1);
        QCOMPARE(UiTest::navigationStack(navi),
                 QStringList({"WaitViewController", gesture ? "GestureStub" : "LoginStub"}));
    }

    // A settings file that cannot be read is kept aside at start; the launch scene says so once,
    // naming the kept file, and not again at its next showing.
    void lostSettingsAreExplainedOnce()
    {
        // A truncated property list that cannot be parsed.
        QVERIFY(StoreTest::writeBytes(UserDefaults::filePath(), "<?xml version=\"1.0\"?><plist><dict><key>us"));
        // Registered before the reload that logs them. Each must then appear, or the test fails,
        // so these also check the warnings.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("user defaults: cannot load")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("user defaults: kept the bad file as")));
        UserDefaults::reloadForTesting();
        // Exactly one file, named after the settings file with a corrupt- suffix, is expected
        // beside it.
        const QStringList aside = QDir(QFileInfo(UserDefaults::filePath()).absolutePath())
                                      .entryList({QStringLiteral("fieldpad.plist.corrupt-*")}, QDir::Files);
        QCOMPARE(aside.size(), 1);

        for (int showing = 0; showing < 2; ++showing) {
            auto *navi = qobject_cast<NavigationController *>(Storyboard::instantiate("Main", "WaitNavi"));
            QSignalSpy decided(qobject_cast<WaitViewController *>(navi->topViewController()),
                               &WaitViewController::launchDecided);
            Window::instance()->setRootViewController(navi);
            Window::instance()->makeKeyAndVisible();
            QVERIFY(decided.wait(5000));
            QCOMPARE(UiTest::navigationStack(navi), QStringList({"WaitViewController", "LoginStub"}));
            // On the second showing the launch still goes to sign-in, but without the alert.
            if (showing == 1) {
                QVERIFY(AlertView::openAlerts().isEmpty());
                break;
            }
            QCOMPARE(AlertView::openAlerts().size(), 1);
            AlertView *alert = AlertView::openAlerts().first();
            QVERIFY2(alert->message().contains(QStringLiteral("设置文件已损坏")), qPrintable(alert->message()));
            // The name may break after its dots and dashes.
            QVERIFY2(QString(alert->message()).remove(QChar(0x200B)).contains(aside.first()),
                     qPrintable(alert->message()));
            UiTest::grab(Window::instance(), QStringLiteral("launch-settings-lost.png"));
            // Dismisses the alert with its first button; the check after it waits until no alert
            // is open.
            UiTest::tap(UiTest::find<QPushButton>(alert, QStringLiteral("alertButton0")));
            QTRY_VERIFY(AlertView::openAlerts().isEmpty());
            // The second showing starts with a fresh window, so the missing alert cannot be left
            // over from the first window.
            Window::destroyInstance();
        }
    }

    // The temporary files of writes cut off in an earlier run go at start: only old ones, only
    // beside the file they were to replace, only in the app's own folders.
    void staleTemporariesRemovedAtStart()
    {
        // Two days back, older than any write that may still be going on.
        const QDateTime old = QDateTime::currentDateTime().addDays(-2);
        // The path of a temporary file, whether it is backdated, and whether launching should
        // delete it.
        struct File
        {
            QString path;
            bool old;
            bool removed;
        };
        const QString prefs = Paths::preferences();
        const QString library = Paths::library();
        const QString documents = Paths::documents();
        // These are the real files the temporaries sit beside; "photos" is a subfolder of
        // documents.
        QVERIFY(StoreTest::writeBytes(prefs + "/fieldpad.plist", "<plist/>"));
        QVERIFY(StoreTest::writeBytes(library + "/vendor-id", "x"));
        QVERIFY(StoreTest::writeBytes(documents + "/TreatyInfo.plist", "x"));
        QVERIFY(QDir().mkpath(documents + "/photos"));
        QVERIFY(StoreTest::writeBytes(documents + "/photos/a.jpg", "x"));
        // For example, fieldpad.plist.PfSkqK has an existing target, a suffix of six letters and a
        // two-day-old time, so it is removed. fieldpad.plist.QwErTy differs only in being fresh,
        // so it stays.
        const QList<File> files {
            {prefs + "/fieldpad.plist.PfSkqK", true, true},
            {library + "/vendor-id.abcDEF", true, true},
            {documents + "/TreatyInfo.plist.XyZabc", true, true},
            {prefs + "/fieldpad.plist.QwErTy", false, false}, // may be a write under way
            {documents + "/photo.jpg.backup", true, false}, // nothing called photo.jpg
            {prefs + "/fieldpad.plist.ab12CD", true, false}, // not six letters
            {prefs + "/fieldpad.plist.corrupt-20240101120000", true, false},
            {documents + "/photos/a.jpg.abcdef", true, false}, // not in a folder of ours
        };
        for (const File &file : files) {
            QVERIFY(StoreTest::writeBytes(file.path, "partial"));
            // The file is opened read-write so its modification time can be set back.
            if (file.old) {
                QFile f(file.path);
                QVERIFY(f.open(QIODevice::ReadWrite));
                QVERIFY(f.setFileTime(old, QFileDevice::FileModificationTime));
            }
        }

        // Launching is the step that sweeps the temporaries.
        QVERIFY(AppDelegate::instance()->didFinishLaunchingWithOptions({}));

        // A file must exist exactly when it was not marked for removal.
        for (const File &file : files)
            QVERIFY2(QFileInfo::exists(file.path) != file.removed, qPrintable(file.path));
        // The sweep must never take the files the temporaries were meant to replace.
        for (const QString &kept :
             QStringList {prefs + "/fieldpad.plist", library + "/vendor-id", documents + "/TreatyInfo.plist"})
            QVERIFY2(QFileInfo::exists(kept), qPrintable(kept));
    }

    void launchWithoutLoginSceneStaysPut()
    {
        // The segue is there, the scene it leads to is not.
        Storyboard::clearForTesting();
        // Only the segue is registered; its target scene Login/loginVc is not.
        Storyboard::registerSegue("WaitViewController", "loginSegue", "Login", "loginVc", Storyboard::SegueKind::Push);
        // Built directly rather than from the storyboard, since the registry was just cleared.
        auto *wait = new WaitViewController;
        auto *navi = new NavigationController(wait);
        QSignalSpy decided(wait, &WaitViewController::launchDecided);
        Window::instance()->setRootViewController(navi);
        Window::instance()->makeKeyAndVisible();
        // A decision is still announced, yet the stack stays at the launch scene alone.
        QVERIFY(decided.wait(5000));
        QCOMPARE(navi->viewControllers().size(), 1);
        UiTest::grab(Window::instance(), QStringLiteral("launch.png"));
    }

    void expiredSignInBuildsAFreshHome()
    {
        Window::instance()->makeKeyAndVisible();
        AppDelegate *app = AppDelegate::instance();
        // A second load while a home navigation exists keeps the same one.
        app->loadHomeNavi();
        QPointer<NavigationController> first = app->navi();
        QVERIFY(first);
        QCOMPARE(Window::instance()->rootViewController(), first.data());
        app->loadHomeNavi();
        QCOMPARE(app->navi(), first.data());

        // Starts from 0, so the check below shows that exitToLogin wrote integer 1.
        UserDefaults::standard().setInteger(0, StoredKey::autoLogin);
        exitToLogin(first->topViewController());
        const QVariant autoLogin = UserDefaults::standard().objectForKey(StoredKey::autoLogin);
        QVERIFY(UserDefaults::isInteger(autoLogin));
        QCOMPARE(autoLogin.toLongLong(), 1);
        UserDefaults::reloadForTesting(); // synchronised, not only in memory
        QCOMPARE(UserDefaults::standard().objectForKey(StoredKey::autoLogin).toLongLong(), 1);

        // The sign-in navigation sits above the old home, holding a single LoginStub, and the
        // delegate drops its home navigation.
        auto *loginNavi = qobject_cast<NavigationController *>(Window::instance()->topmostViewController());
        QVERIFY(loginNavi);
        QCOMPARE(UiTest::navigationStack(loginNavi), QStringList{"LoginStub"});
        QVERIFY(!app->navi());

        // Loading again builds a new home navigation as the root, with nothing left presented. The
        // old one is destroyed, which the retrying check waits for.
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
        // Passing true is the log-out path: the sign-in navigation gets two LoginStubs, where an
        // expired sign-in gives one.
        exitToLogin(AppDelegate::instance()->navi()->topViewController(), true);
        auto *loginNavi = qobject_cast<NavigationController *>(Window::instance()->topmostViewController());
        QVERIFY(loginNavi);
        QCOMPARE(UiTest::navigationStack(loginNavi), QStringList({"LoginStub", "LoginStub"}));
    }

    void launchSteps()
    {
        QStringList lines;
        // Collects each log message so the launch steps can be checked by their output.
        Log::setSink([&](QtMsgType, const QString &, const QString &m) { lines << m; });
        // A non-zero badge, so its reset to 0 by launching shows.
        Application::instance()->setIconBadgeNumber(5);
        // Launch options as a push notification would give them, which makes the launch log its
        // "started from a message" line.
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
        // Only the move from active to inactive is checked, by the log line "1" it produces.
        Application::instance()->setStateForTesting(Application::State::Active);
        Application::instance()->setStateForTesting(Application::State::Inactive);
        QVERIFY(lines.contains(QStringLiteral("1")));
        QObject target;
        // A running one-minute timer with an empty callback, so its stop on termination can be
        // seen.
        AttendanceClock::start(60000, &target, [] {});
        QVERIFY(AttendanceClock::isRunning());
        AppDelegate::instance()->applicationWillTerminate();
        QVERIFY(!AttendanceClock::isRunning());
        // The sink refers to the local list, so it is removed before the list goes out of scope.
        Log::setSink({});
    }
};

FIELDPAD_TEST_MAIN(TestLaunch)
#include "tst_launch.moc"
