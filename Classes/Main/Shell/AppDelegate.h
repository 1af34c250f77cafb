#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include "LocalNotification.h"
#include "NavigationController.h"

#include <functional>

class AlertView;

// The application delegate: runs the launch steps, keeps the home navigation and the push
// service's ids, and reacts to the application's state changes. It builds no window and signs
// nobody in: the launch scene decides.
class AppDelegate : public QObject
{
    Q_OBJECT

public:
    static AppDelegate *instance();

    bool didFinishLaunchingWithOptions(const QVariantMap &launchOptions);
    // The look of every navigation bar; set once, before any screen shows.
    static void customNavi();

    // Makes the home navigation the window's root, building it when there is none.
    void loadHomeNavi();
    NavigationController *navi() const { return m_navi; }
    void setNavi(NavigationController *navi);

    QString appId() const { return m_appId; }
    QString channelId() const { return m_channelId; }
    QString userId() const { return m_userId; }

    // The platform's state callbacks.
    void applicationWillResignActive();
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    void applicationDidBecomeActive();
    void applicationWillTerminate();

    void didRegisterUserNotificationSettings();
    void didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray &deviceToken);
    void didFailToRegisterForRemoteNotificationsWithError(const QString &error);
    void didReceiveRemoteNotification(const QVariantMap &payload);
    // Shows a notification: an alert while the app is active, a local notification otherwise.
    // The handler gets the fetch result (0: new data).
    void didReceiveRemoteNotification(const QVariantMap &payload, const std::function<void(int)> &completionHandler);
    // A local notification the user opened: the same alert with its text.
    void didReceiveLocalNotification(const LocalNotification &notification);
    // The buttons of the push alerts: "知道了" (0) does nothing, "前往" opens the scene of the
    // alert's text on the home navigation, or asks to sign in first.
    void alertView(AlertView *alertView, int buttonIndex);
    // The push client's answer to one of its calls.
    void onMethod(const QString &method, const QVariantMap &response);

private:
    AppDelegate() = default;
    void connectPlatform();
    void showPushAlert(const QString &message);

    QPointer<NavigationController> m_navi;
    QString m_appId;
    QString m_channelId;
    QString m_userId;
    bool m_connected = false;
};
