/*
 * Shows local notifications through the freedesktop notification service on the session bus and
 * reports the ones the user opens. show first makes sure listen has hooked the service's
 * ActionInvoked and NotificationClosed signals, then sends Notify asynchronously. When the reply
 * arrives, the id it carries is recorded in m_shown with a copy of the notification. An action on
 * a recorded id removes the entry and emits activated; a close only removes it.
 */
#include "DesktopNotifications.h"

#include "Log.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace {

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
const QString Interface = QStringLiteral("org.freedesktop.Notifications");
// The action a desktop invokes when the notification itself is clicked.
const QString DefaultAction = QStringLiteral("default");

} // namespace

DesktopNotifications::DesktopNotifications(QObject *parent) : QObject(parent)
{
}

void DesktopNotifications::listen()
{
    if (m_listening)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // m_listening stays false unless both signals connect, so the next show calls listen again.
    m_listening = bus.connect(Service, Path, Interface, QStringLiteral("ActionInvoked"), this,
                              SLOT(onActionInvoked(uint, QString)))
        && bus.connect(Service, Path, Interface, QStringLiteral("NotificationClosed"), this,
                       SLOT(onNotificationClosed(uint, uint)));
}

void DesktopNotifications::show(const LocalNotification &notification,
                                std::function<void(const QString &reason)> failed)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        failed(QStringLiteral("no session bus: %1").arg(bus.lastError().message()));
        return;
    }
    listen();

    QVariantMap hints;
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue<uchar>(1));
    if (!notification.soundName.isEmpty())
        hints.insert(QStringLiteral("sound-name"),
                     notification.soundName == LocalNotification::DefaultSoundName
                         ? QStringLiteral("message-new-instant")
                         : notification.soundName);
    QStringList actions;
    if (!notification.alertAction.isEmpty())
        actions << DefaultAction << notification.alertAction;

    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("Notify"));
    // The arguments in the order Notify takes them: application name, replaces-id 0 (a new
    // notification), no icon, the application name again as summary, the body, the actions, the
    // hints, and expire timeout -1 (the server's default).
    call << QCoreApplication::applicationName() << uint(0) << QString() << QCoreApplication::applicationName()
         << notification.alertBody << actions << hints << int(-1);
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, notification, failed](QDBusPendingCallWatcher *w) {
                w->deleteLater();
                const QDBusPendingReply<uint> reply = *w;
                if (reply.isError()) {
                    failed(reply.error().message());
                    return;
                }
                // Only a successful reply carries the server's id, and only then is the
                // notification kept, so the signal handlers can find it.
                m_shown.insert(reply.value(), notification);
            });
}

void DesktopNotifications::onActionInvoked(uint id, const QString &actionKey)
{
    const auto it = m_shown.constFind(id);
    if (it == m_shown.constEnd())
        return;
    const LocalNotification notification = *it;
    // Erased before the signal is emitted, so a second action on the same id finds nothing and
    // does nothing.
    m_shown.erase(it);
    qCInfo(lcApp).noquote() << "notification opened by the user (" << actionKey << ")";
    Q_EMIT activated(notification);
}

void DesktopNotifications::onNotificationClosed(uint id, uint reason)
{
    Q_UNUSED(reason);
    m_shown.remove(id);
}
