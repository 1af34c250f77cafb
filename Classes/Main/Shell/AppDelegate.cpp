/*
 * Runs the launch steps and routes platform and push events to the app. Launch clears stale
 * temporaries, connects the application's and push client's signals once, styles the navigation
 * bar, starts analytics and registers for notifications. A remote notification becomes an alert
 * while the app is active, or a local notification otherwise, whose opening leads to the same
 * alert. That alert's "前往" opens the message's scene on the home navigation held in m_navi. When
 * the session ends m_navi is cleared, so loadHomeNavi builds a fresh navigation for the next
 * sign-in.
 */
#include "AppDelegate.h"

#include "AlertView.h"
#include "Analytics.h"
#include "Application.h"
#include "AtomicFile.h"
#include "AttendanceClock.h"
#include "Config.h"
#include "Device.h"
#include "ExitToLogin.h"
#include "Log.h"
#include "NavigationController.h"
#include "Paths.h"
#include "PushClient.h"
#include "PushMessageType.h"
#include "PushRegistration.h"
#include "Session.h"
#include "Storyboard.h"
#include "SubmissionJob.h"
#include "Window.h"

#include <QCoreApplication>
#include <QJsonDocument>

namespace {

// The home navigation belongs to a session: once it has ended the next sign-in builds a fresh one.
// And whichever request hears that the sign-in has expired, the one expired sign-in action runs.
// Followed from the start of the program, before anything else asks for the delegate.
void followSession()
{
    // Only the pointer is dropped here; being a QPointer, m_navi also clears itself if the
    // navigation is destroyed.
    QObject::connect(Session::instance(), &Session::ended, AppDelegate::instance(),
                     [] { AppDelegate::instance()->setNavi(nullptr); });
    // Submissions the app did not finish (it was killed, or their screen was left after a
    // failure) go on as soon as somebody is signed in again.
    QObject::connect(Session::instance(), &Session::began, AppDelegate::instance(),
                     [] { SubmissionJob::resumePending(); });
    // The context is the object that heard of the expiry; when it is not a screen the cast yields
    // null and exitToLogin gets null.
    Session::instance()->setExpiredSignIn(
        [](QObject *context) { exitToLogin(qobject_cast<ViewController *>(context)); });
}
// Q_COREAPP_STARTUP_FUNCTION runs followSession when the QCoreApplication is constructed, so these
// connections exist before any launch step runs.
Q_COREAPP_STARTUP_FUNCTION(followSession)

} // namespace

AppDelegate *AppDelegate::instance()
{
    // Created on the first call and never deleted; as a function-local static it is initialised
    // only once.
    static AppDelegate *delegate = new AppDelegate;
    return delegate;
}

void AppDelegate::connectPlatform()
{
    // The flag makes a second call do nothing, so no signal is connected twice and no handler runs
    // twice per event.
    if (m_connected)
        return;
    m_connected = true;
    Application *app = Application::instance();
    connect(app, &Application::willResignActive, this, &AppDelegate::applicationWillResignActive);
    connect(app, &Application::didEnterBackground, this, &AppDelegate::applicationDidEnterBackground);
    connect(app, &Application::willEnterForeground, this, &AppDelegate::applicationWillEnterForeground);
    connect(app, &Application::didBecomeActive, this, &AppDelegate::applicationDidBecomeActive);
    connect(app, &Application::willTerminate, this, &AppDelegate::applicationWillTerminate);
    connect(app, &Application::didRegisterUserNotificationSettings, this,
            &AppDelegate::didRegisterUserNotificationSettings);
    connect(app, &Application::didRegisterForRemoteNotifications, this,
            &AppDelegate::didRegisterForRemoteNotificationsWithDeviceToken);
    connect(app, &Application::didFailToRegisterForRemoteNotifications, this,
            &AppDelegate::didFailToRegisterForRemoteNotificationsWithError);
    connect(PushClient::instance(), &PushClient::methodAnswered, this, &AppDelegate::onMethod);
    // Notifications heard while running go to the two-argument handler, with a completion handler
    // that ignores the fetch result.
    connect(PushClient::instance(), &PushClient::notificationReceived, this,
            [this](const QVariantMap &payload) { didReceiveRemoteNotification(payload, [](int) {}); });
    connect(app, &Application::didReceiveLocalNotification, this, &AppDelegate::didReceiveLocalNotification);
}

bool AppDelegate::didFinishLaunchingWithOptions(const QVariantMap &launchOptions)
{
    // What a crash cut off during an earlier run goes first.
    for (const QString &folder : {Paths::library(), Paths::preferences(), Paths::documents()})
        AtomicFile::removeStaleTemporaries(folder);
    // Connected before the registrations below, so their answers (settings, token or failure) are
    // already heard.
    connectPlatform();
    customNavi();

    Analytics::startWithAppkey(Config::instance().analyticsKey(), 1, QString());
    Analytics::setAppVersion(Device::appVersion());

    Application *app = Application::instance();
    app->setIconBadgeNumber(0);

    // The major version comes from the version text: "8.4" gives 8, so settings are asked for
    // first and remote registration follows in didRegisterUserNotificationSettings; "7.1" gives 7
    // and registers directly.
    if (Device::systemVersion().section(QLatin1Char('.'), 0, 0).toInt() >= 8)
        app->registerUserNotificationSettings(); // remote registration follows the answer
    else
        app->registerForRemoteNotifications();

    PushClient::instance()->registerChannel(launchOptions, Config::instance().pushApiKey(), PushClient::Development,
                                            true);

    // A launch from a notification carries its payload under "remoteNotification"; it is logged as
    // compact JSON and handled like one received while running.
    const QVariant remote = launchOptions.value(QStringLiteral("remoteNotification"));
    if (remote.isValid()) {
        Log::system(QStringLiteral("从消息启动:%1")
                        .arg(QString::fromUtf8(QJsonDocument::fromVariant(remote).toJson(QJsonDocument::Compact))));
        PushClient::instance()->handleNotification(remote.toMap());
    }
    return true;
}

void AppDelegate::customNavi()
{
    // appearance() returns a reference, so these assignments change the shared appearance itself,
    // not a copy.
    NavigationBar::Appearance &bar = NavigationBar::appearance();
    bar.backgroundImage = QStringLiteral("navi_bg_image.png");
    bar.tintColor = Qt::white;
    bar.titleColor = QColor::fromRgbF(0.9f, 0.9f, 0.9f, 1.0f);
    QFont title(QStringLiteral("Arial"));
    title.setBold(true);
    title.setPixelSize(14);
    bar.titleFont = title;
}

void AppDelegate::loadHomeNavi()
{
    // An existing navigation is reused; only when none is held is the HomeNavi scene built.
    if (!m_navi) {
        ViewController *scene = Storyboard::instantiate(QStringLiteral("Home"), QStringLiteral("HomeNavi"));
        m_navi = qobject_cast<NavigationController *>(scene);
        // A scene of another type is discarded. With no navigation at all the window's root stays
        // as it is.
        if (scene && !m_navi) {
            qCWarning(lcApp).noquote() << "the scene HomeNavi is not a navigation controller";
            scene->discard();
        }
        if (!m_navi)
            return;
    }
    Window::instance()->setRootViewController(m_navi);
}

void AppDelegate::setNavi(NavigationController *navi)
{
    m_navi = navi;
}

void AppDelegate::applicationWillResignActive()
{
    Log::system(QStringLiteral("1"));
}

void AppDelegate::applicationDidEnterBackground()
{
    // The closure handed to the background task only writes a log line.
    Application::instance()->beginBackgroundTask([] { Log::system(QStringLiteral("程序关闭")); });
}

void AppDelegate::applicationWillEnterForeground() {}

void AppDelegate::applicationDidBecomeActive() {}

void AppDelegate::applicationWillTerminate()
{
    // Stopping the attendance timer also advances its session count, so an interval answer still
    // out cannot restart it.
    AttendanceClock::stop();
}

void AppDelegate::didRegisterUserNotificationSettings()
{
    Application::instance()->registerForRemoteNotifications();
}

void AppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray &deviceToken)
{
    Log::system(QStringLiteral("test:%1").arg(QString::fromLatin1(deviceToken.toHex())));
    // The token is registered first and the channel bound after it; the binding's answer comes
    // back later through onMethod as "bind".
    PushClient::instance()->registerDeviceToken(deviceToken);
    PushClient::instance()->bindChannel();
}

void AppDelegate::didFailToRegisterForRemoteNotificationsWithError(const QString &error)
{
    Log::system(QStringLiteral("DeviceToken 获取失败，原因：%1").arg(error));
}

void AppDelegate::didReceiveRemoteNotification(const QVariantMap &payload)
{
    PushClient::instance()->handleNotification(payload);
}

void AppDelegate::onMethod(const QString &method, const QVariantMap &response)
{
    Log::system(QStringLiteral("Method: %1\n%2")
                    .arg(method, QString::fromUtf8(QJsonDocument::fromVariant(response).toJson(QJsonDocument::Compact))));
    // Only the "bind" answer carries the ids; other methods are only logged, and keys missing from
    // the answer leave empty strings.
    if (method == QLatin1String("bind")) {
        m_appId = response.value(QStringLiteral("app_id")).toString();
        m_channelId = response.value(QStringLiteral("channel_id")).toString();
        m_userId = response.value(QStringLiteral("user_id")).toString();
        PushRegistration::bindingAnswered();
    }
}

namespace {

QString compactJson(const QVariant &value)
{
    return QString::fromUtf8(QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact));
}

} // namespace

void AppDelegate::didReceiveRemoteNotification(const QVariantMap &payload,
                                               const std::function<void(int)> &completionHandler)
{
    Log::system(payload.keys().join(QStringLiteral(", ")));
    Log::system(compactJson(payload));
    Log::system(QStringLiteral("消息内容：%1").arg(compactJson(payload.value(QStringLiteral("description")))));
    // The message type chooses the text shown; that same text later drives sceneFor when "前往" is
    // tapped.
    const int type = PushMessageType::typeOf(payload);
    Log::system(QString::number(type));
    const QString text = PushMessageType::textFor(type);

    // In any state other than Active the text becomes a local notification firing now with badge
    // 1; opening it comes back through didReceiveLocalNotification to the same alert.
    if (Application::instance()->state() != Application::State::Active) {
        LocalNotification notification;
        notification.fireDate = QDateTime::currentDateTime();
        notification.alertBody = text;
        notification.alertAction = text;
        notification.soundName = LocalNotification::DefaultSoundName;
        notification.applicationIconBadgeNumber = 1;
        Application::instance()->scheduleLocalNotification(notification);
    } else {
        showPushAlert(text);
    }
    // The handler is optional, and the fetch result passed is always 0.
    if (completionHandler)
        completionHandler(0);
}

void AppDelegate::didReceiveLocalNotification(const LocalNotification &notification)
{
    Log::system(QStringLiteral("收到本地通知"));
    showPushAlert(notification.alertBody);
}

void AppDelegate::showPushAlert(const QString &message)
{
    // "知道了" is button 0 and "前往" follows it; alertView tells them apart by index.
    auto *alert = new AlertView(QStringLiteral("Morlind通知"), message, QStringLiteral("知道了"),
                                {QStringLiteral("前往")});
    connect(alert, &AlertView::clickedButtonAtIndex, this, [this, alert](int index) { alertView(alert, index); });
    alert->show();
}

void AppDelegate::alertView(AlertView *alertView, int buttonIndex)
{
    if (buttonIndex == 0) {
        Log::system(QStringLiteral("知道了"));
        return;
    }
    Log::system(QStringLiteral("前往"));
    QString storyboard;
    QString scene;
    // The scene is looked up from the alert's message text, not from the payload; text with no
    // known scene does nothing.
    if (!PushMessageType::sceneFor(alertView->message(), &storyboard, &scene))
        return;
    // With no home navigation there is nowhere to push. This alert's only button is index 0, so
    // routing it back through alertView only logs.
    if (!m_navi) {
        auto *signIn = new AlertView(QStringLiteral("提示"), QStringLiteral("请先登陆"), QStringLiteral("知道了"));
        connect(signIn, &AlertView::clickedButtonAtIndex, this,
                [this, signIn](int index) { this->alertView(signIn, index); });
        signIn->show();
        return;
    }
    // The scene first: when it cannot be made the user keeps the screen they are on.
    ViewController *destination = Storyboard::instantiate(storyboard, scene);
    if (!destination)
        return;
    // The destination goes on top of the root, so going back from it returns to home.
    m_navi->popToRootViewController(false);
    m_navi->pushViewController(destination, true);
}
