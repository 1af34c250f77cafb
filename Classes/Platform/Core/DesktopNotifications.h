#pragma once

#include "LocalNotification.h"

#include <QHash>
#include <QObject>

#include <functional>

// Local notifications on a Linux desktop: the freedesktop notification service on the session
// bus ("org.freedesktop.Notifications"). A notification the user opens comes back through
// activated.
class DesktopNotifications : public QObject
{
    Q_OBJECT

public:
    explicit DesktopNotifications(QObject *parent = nullptr);

    // Shows the notification; failed runs with the reason when the desktop cannot show it (no
    // session bus, no notification service).
    void show(const LocalNotification &notification, std::function<void(const QString &reason)> failed);

Q_SIGNALS:
    void activated(const LocalNotification &notification);

private Q_SLOTS:
    void onActionInvoked(uint id, const QString &actionKey);
    void onNotificationClosed(uint id, uint reason);

private:
    void listen();

    QHash<uint, LocalNotification> m_shown;
    bool m_listening = false;
};
