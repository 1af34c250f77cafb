/*
 * Ties platform lifecycle and push-notification signals to the app's responses. connectPlatform
 * wires the Application and PushClient signals once. didFinishLaunchingWithOptions runs that
 * wiring, styles the navigation bar, starts analytics, asks for notification permission and
 * registers the push channel. The slots then log, hand the device token to PushClient or store the
 * bind ids. The delegate also keeps the home navigation controller, built on demand from the
 * storyboard and cleared through setNavi.
 */
#include "AppDelegate.h"

#include "Analytics.h"
#include "Application.h"
#include "AttendanceClock.h"
#include "Config.h"
#include "Device.h"
#include "Log.h"
#include "NavigationController.h"
#include "PushClient.h"
#include "Storyboard.h"
#include "Window.h"

#include <QJsonDocument>

AppDelegate *AppDelegate::instance()
{
    // Created on the first call and kept in a function static; this function never frees it, so
    // every caller gets the same object.
    static AppDelegate *delegate = new AppDelegate;
    return delegate;
}

void AppDelegate::connectPlatform()
{
    // Without this guard a second call would connect every signal again, and each slot would then
    // run twice per event.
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
    // Answers to PushClient methods, such as bind, reach onMethod through this connection.
    connect(PushClient::instance(), &PushClient::methodAnswered, this, &AppDelegate::onMethod);
}

bool AppDelegate::didFinishLaunchingWithOptions(const QVariantMap &launchOptions)
{
    connectPlatform();
    customNavi();

    Analytics::startWithAppkey(Config::instance().analyticsKey(), 1, QString());
    Analytics::setAppVersion(Device::appVersion());

    Application *app = Application::instance();
    app->setIconBadgeNumber(0);

    // The major version is the part before the first dot, so "8.4" gives 8. From 8 on, permission
    // for notification settings is asked first, and didRegisterUserNotificationSettings asks for
    // remote registration afterwards. Older systems ask for remote registration directly.
    if (Device::systemVersion().section(QLatin1Char('.'), 0, 0).toInt() >= 8)
        app->registerUserNotificationSettings(); // remote registration follows the answer
    else
        app->registerForRemoteNotifications();

    PushClient::instance()->registerChannel(launchOptions, Config::instance().pushApiKey(), PushClient::Development,
                                            true);

    // When the app is launched from a push message, the payload is logged as compact JSON and then
    // handed to PushClient the same way as a message received while running.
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
    // The navigation is built once and reused on later calls. A HomeNavi scene that is not a
    // NavigationController is discarded and leaves m_navi empty, so the method returns without
    // setting a root.
    if (!m_navi) {
        ViewController *scene = Storyboard::instantiate(QStringLiteral("Home"), QStringLiteral("HomeNavi"));
        m_navi = qobject_cast<NavigationController *>(scene);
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
    // Passing nullptr makes the next loadHomeNavi build a fresh navigation from the storyboard.
    m_navi = navi;
}

void AppDelegate::applicationWillResignActive()
{
    Log::system(QStringLiteral("1"));
}

void AppDelegate::applicationDidEnterBackground()
{
    // The log line is the handler given to the background task; when it runs is decided inside
    // Application.
    Application::instance()->beginBackgroundTask([] { Log::system(QStringLiteral("程序关闭")); });
}

void AppDelegate::applicationWillEnterForeground() {}

void AppDelegate::applicationDidBecomeActive() {}

void AppDelegate::applicationWillTerminate()
{
    // Ending the app stops the process-wide attendance timer.
    AttendanceClock::stop();
}

void AppDelegate::didRegisterUserNotificationSettings()
{
    // This is the second step of the order chosen at launch: on newer systems, remote registration
    // waits for the settings answer.
    Application::instance()->registerForRemoteNotifications();
}

void AppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray &deviceToken)
{
    Log::system(QStringLiteral("test:%1").arg(QString::fromLatin1(deviceToken.toHex())));
    // The token is passed to PushClient before the channel is bound, in this order.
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
    // Only the bind answer is stored. Its app, channel and user ids replace the previous ones, and
    // a missing key gives an empty string.
    if (method == QLatin1String("bind")) {
        m_appId = response.value(QStringLiteral("app_id")).toString();
        m_channelId = response.value(QStringLiteral("channel_id")).toString();
        m_userId = response.value(QStringLiteral("user_id")).toString();
    }
}
