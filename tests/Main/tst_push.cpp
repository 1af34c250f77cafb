// Push notifications from the hand-off to what the user sees: the alert and its routing by type
// on the home navigation, the desktop notification while the app is not in front (a stand-in
// notification service on the test's own session bus), "请先登陆" before sign-in, and the
// registration of the bound channel with the back end at sign-in and on a late binding.
#include "AlertView.h"
#include "AppDelegate.h"
#include "Application.h"
#include "ExitToLogin.h"
#include "LogWatch.h"
#include "NavigationController.h"
#include "PushClient.h"
#include "Session.h"
#include "ShellStubs.h"
#include "StoredKeys.h"
#include "Storyboard.h"
#include "TestBackend.h"
#include "TestMain.h"
#include "UiHelpers.h"
#include "UserDefaults.h"
#include "Window.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>

namespace {

#define STAND_IN(Name)                                                                                                 \
    class Name : public ViewController                                                                                 \
    {                                                                                                                  \
        Q_OBJECT                                                                                                       \
    };

// DetailStub is the screen that showHome pushes over the root. The other three are the scenes that
// initTestCase registers as routing targets.
STAND_IN(DetailStub)
STAND_IN(MyTaskStub)
STAND_IN(TaskReturnStub)
STAND_IN(TreatyReturnStub)

// The desktop's notification service, on a bus connection of its own.
class NotificationService : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    // One Notify call, as the service received it over the bus.
    struct Shown
    {
        // The value Notify returned for this call. open() sends it back to say that this
        // notification was clicked.
        uint id;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
    };
    // Every Notify call, in order. init clears it before each test, which also restarts the id
    // count.
    QList<Shown> shown;

    // A named connection of its own keeps the service's bus name and object apart from the app's
    // default session connection, so the app reaches it only through the bus.
    NotificationService() : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, "notification-service"))
    {
        // ExportAllSlots makes Notify, GetCapabilities and CloseNotification callable at the
        // standard path. The well-known name is claimed separately, by setAvailable.
        m_bus.registerObject("/org/freedesktop/Notifications", this, QDBusConnection::ExportAllSlots);
    }
    // Disconnects by the same name given to connectToBus.
    ~NotificationService() override { QDBusConnection::disconnectFromBus("notification-service"); }

    // Claims or releases the well-known name and returns whether the bus agreed, so tests can
    // assert it. With the name released, the object stays registered but the app cannot find a
    // notification service.
    bool setAvailable(bool available)
    {
        return available ? m_bus.registerService("org.freedesktop.Notifications")
                         : m_bus.unregisterService("org.freedesktop.Notifications");
    }

    // The user clicks the notification.
    void open(uint id)
    {
        // ActionInvoked with the action key "default" is the signal for a click on the
        // notification itself. The app matches it to the id that Notify returned.
        QDBusMessage signal = QDBusMessage::createSignal("/org/freedesktop/Notifications",
                                                         "org.freedesktop.Notifications", "ActionInvoked");
        signal << id << QStringLiteral("default");
        m_bus.send(signal);
    }

public Q_SLOTS:
    uint Notify(const QString &appName, uint replacesId, const QString &icon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int timeout)
    {
        Q_UNUSED(appName);
        Q_UNUSED(replacesId);
        Q_UNUSED(icon);
        Q_UNUSED(timeout);
        // The count plus one gives ids 1, 2, 3 in call order and never 0.
        const uint id = uint(shown.size()) + 1;
        shown.append({id, summary, body, actions, hints});
        return id;
    }
    QStringList GetCapabilities() { return {QStringLiteral("actions"), QStringLiteral("body")}; }
    // Closing is accepted and ignored, so shown keeps every entry.
    void CloseNotification(uint) {}

private:
    QDBusConnection m_bus;
};

// The topmost open alert is the last one in openAlerts(), or null when none is open. Tests use
// this both to find an alert and to wait for all alerts to be gone.
AlertView *openAlert()
{
    const QList<AlertView *> alerts = AlertView::openAlerts();
    return alerts.isEmpty() ? nullptr : alerts.last();
}

// Titles are read in index order, which is the same index that tapButton uses.
QStringList buttonTitles(AlertView *alert)
{
    QStringList titles;
    for (int i = 0; i < alert->numberOfButtons(); ++i)
        titles << alert->buttonTitleAtIndex(i);
    return titles;
}

// Finds the button by its object name "alertButton<index>" and taps it as a user would. A missing
// button fails the test, but QVERIFY returns only from this helper.
void tapButton(AlertView *alert, int index)
{
    auto *button = UiTest::find<QPushButton>(alert, QStringLiteral("alertButton%1").arg(index));
    QVERIFY(button);
    UiTest::tap(button);
}

// An invalid type leaves the "type" key out entirely, which the "no type" row relies on. Any valid
// variant is stored as given, so the rows can pass an int, a double or a string.
QVariantMap payloadOfType(const QVariant &type)
{
    QVariantMap description{{"title", "工单通知"}};
    if (type.isValid())
        description.insert("type", type);
    return {{"description", description}, {"aps", QVariantMap{{"alert", "x"}}}};
}

} // namespace

class TestPush : public QObject
{
    Q_OBJECT

    TestBackend m_backend;
    // A single service lives for the whole test case. initTestCase claims its name only after the
    // launch.
    NotificationService m_service;

    // Home shown with a screen over its root, as when the user is somewhere inside.
    NavigationController *showHome()
    {
        // The home navigation is built from the "Home" scene registered in initTestCase, so its
        // root is a HomeStub.
        AppDelegate::instance()->loadHomeNavi();
        NavigationController *home = AppDelegate::instance()->navi();
        // Pushing DetailStub without animation makes a two-deep stack. The routing rows can then
        // show that "前往" pushes the target from the root and drops DetailStub.
        home->pushViewController(new DetailStub, false);
        return home;
    }

    // Binds the local channel (with an API key: the ids; without: none) and waits for the answer.
    bool bind(const QString &apiKey)
    {
        PushClient *client = PushClient::instance();
        // The spy is connected before bindChannel so that an answer arriving at once is still
        // counted.
        QSignalSpy answered(client, &PushClient::methodAnswered);
        client->registerChannel({}, apiKey, PushClient::Development, true);
        client->registerDeviceToken(client->localDeviceToken());
        client->bindChannel();
        // Waits up to 2 s, then requires that the first answered method is "bind". An earlier
        // answer to any other method would make this return false.
        return answered.wait(2000) && answered.first().first().toString() == QLatin1String("bind");
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_backend.start());
        m_backend.scriptEnvelope("pushManager/getAppInfo", 1, "推送绑定成功");
        // Scenes must be registered before the launch, because the launch and the later loads
        // build their screens from these names.
        Storyboard::registerScene("Home", "HomeNavi", [] { return new NavigationController(new HomeStub); });
        Storyboard::registerScene("MyTask", "MyTaskNavi", [] { return new MyTaskStub; });
        Storyboard::registerScene("TaskReturn", "TaskReturn", [] { return new TaskReturnStub; });
        Storyboard::registerScene("TreatyReturn", "TreatyReturn", [] { return new TreatyReturnStub; });
        Storyboard::registerScene("Login", "loginNavi", [] { return new NavigationController(new LoginStub); });
        Storyboard::registerScene("Login", "loginVc", [] { return new LoginStub; });
        // This spy is made before the launch because the launch itself binds. QTRY_VERIFY polls
        // until some recorded answer is "bind".
        QSignalSpy answered(PushClient::instance(), &PushClient::methodAnswered);
        QVERIFY(AppDelegate::instance()->didFinishLaunchingWithOptions({}));
        // The launch's own binding (no API key here) answers.
        QTRY_VERIFY(std::any_of(answered.cbegin(), answered.cend(),
                                [](const QList<QVariant> &call) { return call.first().toString() == "bind"; }));
        QVERIFY(m_service.setAvailable(true));
    }

    void init()
    {
        // Destroying the window, clearing navi and signing out give every test the state of no
        // screen and no sign-in.
        Window::destroyInstance();
        AppDelegate::instance()->setNavi(nullptr);
        Session::instance()->signOut();
        m_backend.clearRequests();
        m_service.shown.clear();
        Window::instance()->makeKeyAndVisible();
        Application::instance()->setStateForTesting(Application::State::Active);
        Application::instance()->setIconBadgeNumber(0);
        // This stored user feeds the registration query. "1100" is sent as orgCode, and "zhang
        // san&1" is sent escaped as zhang%20san%261.
        UserDefaults::standard().setObject(
            QVariantMap {{"userId", "u1"}, {"orgId", "1100"}, {"userAccount", "zhang san&1"}}, StoredKey::userInfo);
    }

    void cleanup()
    {
        // Closes every alert left open, topmost first and without animation, so that the next
        // test's openAlert() does not find a stale one.
        while (AlertView *alert = openAlert())
            alert->dismissWithClickedButtonIndex(0, false);
    }

    void routing_data()
    {
        QTest::addColumn<QVariant>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("opens"); // empty: nothing

        // Types 4, 8.0 and "13" each route to their scene, so the number is read whatever its
        // variant type. "4a", 99 and a missing type all fall back to "信息出问题了" and open nothing.
        QTest::newRow("4 new work order") << QVariant(4) << "接到新的待办工单" << "MyTaskStub";
        QTest::newRow("8 returned work order") << QVariant(8.0) << "有工单被退回了" << "TaskReturnStub";
        QTest::newRow("13 as text") << QVariant("13") << "有协议被退回了" << "TreatyReturnStub";
        QTest::newRow("no type") << QVariant() << "信息出问题了" << "";
        QTest::newRow("unknown type") << QVariant(99) << "信息出问题了" << "";
        QTest::newRow("type not a number") << QVariant("4a") << "信息出问题了" << "";
    }

    // In front and signed in: the alert, and "前往" opens the scene on home, from its root.
    void routing()
    {
        QFETCH(QVariant, type);
        QFETCH(QString, text);
        QFETCH(QString, opens);
        NavigationController *home = showHome();

        PushClient::instance()->deliverNotification(payloadOfType(type));
        AlertView *alert = openAlert();
        QVERIFY(alert);
        QCOMPARE(alert->title(), QStringLiteral("Morlind通知"));
        QCOMPARE(alert->message(), text);
        QCOMPARE(buttonTitles(alert), QStringList({"知道了", "前往"}));
        // While the app is in front, the alert is shown in the app and no desktop notification is
        // sent.
        QVERIFY(m_service.shown.isEmpty());
        if (QTest::currentDataTag() == QLatin1String("4 new work order"))
            UiTest::grab(Window::instance(), QStringLiteral("push_alert.png"));

        // Index 1 is "前往", following the title order checked above.
        tapButton(alert, 1);
        QTRY_VERIFY(!openAlert());
        // For row 8, the expected stack is HomeStub, TaskReturnStub. DetailStub is gone, which
        // proves the scene was pushed from the root. For the fallback rows, the stack stays as
        // showHome left it.
        const QStringList expected
            = opens.isEmpty() ? QStringList{"HomeStub", "DetailStub"} : QStringList{"HomeStub", opens};
        QCOMPARE(UiTest::navigationStack(home), expected);
    }

    void dismissLeavesEverythingAsItWas()
    {
        NavigationController *home = showHome();
        int fetchResult = -1;
        AppDelegate::instance()->didReceiveRemoteNotification(payloadOfType(8),
                                                              [&](int result) { fetchResult = result; });
        // Checked straight after the call, so the fetch completion must already have run, with 0,
        // before the alert is answered.
        QCOMPARE(fetchResult, 0);
        AlertView *alert = openAlert();
        QVERIFY(alert);
        // Index 0 is "知道了", which closes the alert without navigating.
        tapButton(alert, 0);
        QTRY_VERIFY(!openAlert());
        QCOMPARE(UiTest::navigationStack(home), QStringList({"HomeStub", "DetailStub"}));
    }

    // Not in front: a desktop notification with the text and badge 1; opening it brings up the
    // alert, and "前往" goes where the alert says.
    void inBackgroundTheDesktopNotifies()
    {
        NavigationController *home = showHome();
        Application::instance()->setStateForTesting(Application::State::Background);
        PushClient::instance()->deliverNotification(payloadOfType(4));
        // Notify arrives over D-Bus asynchronously, so the count is polled.
        QTRY_COMPARE(m_service.shown.size(), 1);
        const NotificationService::Shown shown = m_service.shown.first();
        QCOMPARE(shown.body, QStringLiteral("接到新的待办工单"));
        // The action key "default" is paired with the alert text as its label. open() later sends
        // back that same key.
        QCOMPARE(shown.actions, QStringList({"default", "接到新的待办工单"}));
        QVERIFY(shown.hints.contains("sound-name"));
        QCOMPARE(Application::instance()->iconBadgeNumber(), 1);
        // While the app is in the background, no in-app alert is opened until the notification is
        // clicked.
        QVERIFY(!openAlert());

        m_service.open(shown.id);
        QTRY_VERIFY(openAlert());
        QCOMPARE(openAlert()->message(), QStringLiteral("接到新的待办工单"));
        tapButton(openAlert(), 1);
        QTRY_COMPARE(UiTest::navigationStack(home), QStringList({"HomeStub", "MyTaskStub"}));
    }

    // With no notification service the message is not lost: it comes up when the app is back.
    void withoutNotificationServiceTheAlertWaits()
    {
        // Without the name, the app's Notify call has nobody to reach. The scope guard reclaims
        // the name even when a check below fails and returns early.
        QVERIFY(m_service.setAvailable(false));
        auto restore = qScopeGuard([this] { m_service.setAvailable(true); });
        // The log watch starts before the delivery so that the message logged for it cannot be
        // missed.
        LogWatch log;
        Application::instance()->setStateForTesting(Application::State::Background);
        PushClient::instance()->deliverNotification(payloadOfType(8));
        QVERIFY(log.waitFor(QStringLiteral("local notification not shown by the desktop")));
        QVERIFY(!openAlert());
        Application::instance()->setStateForTesting(Application::State::Active);
        // Checked without polling, so going back to Active must show the held alert at once.
        QVERIFY(openAlert());
        QCOMPARE(openAlert()->message(), QStringLiteral("有工单被退回了"));
    }

    void beforeSignInAsksToSignIn()
    {
        // init cleared navi, so the app has no signed-in home.
        QVERIFY(!AppDelegate::instance()->navi());
        PushClient::instance()->deliverNotification(payloadOfType(4));
        QVERIFY(openAlert());
        tapButton(openAlert(), 1);
        // An empty string stands in for "no alert", so this polls until the sign-in alert replaces
        // the push alert.
        QTRY_COMPARE(openAlert() ? openAlert()->message() : QString(), QStringLiteral("请先登陆"));
        AlertView *signIn = openAlert();
        QCOMPARE(signIn->title(), QStringLiteral("提示"));
        QCOMPARE(buttonTitles(signIn), QStringList{"知道了"});
        UiTest::grab(Window::instance(), QStringLiteral("push_sign_in_first.png"));
        tapButton(signIn, 0);
        QTRY_VERIFY(!openAlert());
        // Dismissing the sign-in prompt leaves navi null and loads no screen.
        QVERIFY(!AppDelegate::instance()->navi());
    }

    // A binding that answered before the sign-in is registered by the sign-in, with every value
    // escaped.
    void bindingBeforeSignInIsRegisteredAtSignIn()
    {
        // init signed out, so this binding stores the ids without registering them. The 200 ms
        // wait confirms that no registration was sent.
        QVERIFY(bind(QStringLiteral("test-push-key")));
        const QString channelId = AppDelegate::instance()->channelId();
        const QString userId = AppDelegate::instance()->userId();
        QVERIFY(!channelId.isEmpty());
        QVERIFY(!userId.isEmpty());
        QVERIFY(!AppDelegate::instance()->appId().isEmpty());
        QVERIFY(!m_backend.waitForRequest("pushManager/getAppInfo", 200));

        // Signing in sends the registration with the ids stored by the earlier binding.
        Session::instance()->begin();
        const auto request = m_backend.waitForRequest("pushManager/getAppInfo");
        QVERIFY(request);
        // The query has a fixed key order and a trailing "&". userType is always 2 here, and the
        // username is percent-escaped.
        QCOMPARE(request->query, QStringLiteral("userId=%1&orgCode=1100&userType=2&username=zhang%20san%261&channelId=%2&")
                                     .arg(userId, channelId));

        // The local channel keeps its ids: binding again gives the same ones (registered again,
        // the user being signed in).
        QVERIFY(bind(QStringLiteral("test-push-key")));
        QCOMPARE(AppDelegate::instance()->channelId(), channelId);
        QCOMPARE(AppDelegate::instance()->userId(), userId);
        QVERIFY(m_backend.waitForRequest("pushManager/getAppInfo"));
    }

    void lateBindingIsRegisteredWhileSignedIn()
    {
        // An empty API key gives a binding with no channel id, so the sign-in that follows has
        // nothing to register.
        QVERIFY(bind(QString())); // a binding without ids
        QVERIFY(AppDelegate::instance()->channelId().isEmpty());
        Session::instance()->begin();
        QVERIFY(!m_backend.waitForRequest("pushManager/getAppInfo", 200));

        // A binding that gets ids while the user is signed in is registered at once, without a new
        // sign-in.
        QVERIFY(bind(QStringLiteral("test-push-key")));
        const auto request = m_backend.waitForRequest("pushManager/getAppInfo", 2000);
        QVERIFY(request);
        QCOMPARE(request->queryValue("channelId"), AppDelegate::instance()->channelId());
        QCOMPARE(request->queryValue("userId"), AppDelegate::instance()->userId());
    }

    void bindingAfterLogOutWaitsForTheNextSignIn()
    {
        QVERIFY(bind(QString()));
        AppDelegate::instance()->loadHomeNavi();
        Session::instance()->begin();
        // Logging out ends the session, so the binding that follows only stores its ids.
        exitToLogin(AppDelegate::instance()->navi()->topViewController(), true);
        QVERIFY(bind(QStringLiteral("test-push-key")));
        QVERIFY(!m_backend.waitForRequest("pushManager/getAppInfo", 300));

        Session::instance()->begin();
        // The next sign-in registers the ids stored while the user was signed out.
        QVERIFY(m_backend.waitForRequest("pushManager/getAppInfo"));
    }
};

FIELDPAD_TEST_MAIN(TestPush)
#include "tst_push.moc"
