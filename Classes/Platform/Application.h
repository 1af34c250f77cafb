#pragma once

#include "LocalNotification.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>

class DesktopNotifications;

// What the app asks of its host platform as a whole: the application states, the icon badge,
// notification permission and remote-notification registration, local notifications, and
// background time. On a desktop there is no remote-notification service: registration answers
// with the device token of the local push channel (PushClient), which is all that can reach the
// app here.
class Application : public QObject
{
    Q_OBJECT

public:
    enum class State { Active, Inactive, Background };

    static Application *instance();

    State state() const { return m_state; }

    int iconBadgeNumber() const { return m_badge; }
    void setIconBadgeNumber(int number);

    // Alert, badge and sound. didRegisterUserNotificationSettings follows when the platform has
    // answered (at once here: the desktop asks nobody).
    void registerUserNotificationSettings();
    void registerForRemoteNotifications();

    // Fires the notification at its date. While the app is active it goes straight to
    // didReceiveLocalNotification; otherwise the desktop shows it, and opening it hands it to
    // didReceiveLocalNotification. One the desktop cannot show is handed over when the app is
    // next active, so that its message is not lost.
    void scheduleLocalNotification(const LocalNotification &notification);

    // Background execution time on entering the background; the expiry handler runs when the
    // platform takes it back (never, where the platform does not suspend the app).
    void beginBackgroundTask(std::function<void()> expirationHandler);

    // Tests drive the state changes.
    void setStateForTesting(State state) { changeState(state); }

Q_SIGNALS:
    void willResignActive();
    void didEnterBackground();
    void willEnterForeground();
    void didBecomeActive();
    void willTerminate();
    void didRegisterUserNotificationSettings();
    void didRegisterForRemoteNotifications(const QByteArray &deviceToken);
    void didFailToRegisterForRemoteNotifications(const QString &error);
    void didReceiveLocalNotification(const LocalNotification &notification);

private:
    Application();
    void changeState(State next);
    void fireLocalNotification(const LocalNotification &notification);
    void bringToFront();

    State m_state = State::Inactive;
    int m_badge = 0;
    std::function<void()> m_backgroundExpiry;
    DesktopNotifications *m_desktop = nullptr;
    QList<LocalNotification> m_undelivered;
};
