#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>

// What the app asks of its host platform as a whole: the application states, the icon badge,
// notification permission and remote-notification registration, and background time.
// On a desktop there is no remote-notification service; registration reports that as a failure
// instead of pretending to succeed.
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

private:
    Application();
    void changeState(State next);

    State m_state = State::Inactive;
    int m_badge = 0;
    std::function<void()> m_backgroundExpiry;
};
