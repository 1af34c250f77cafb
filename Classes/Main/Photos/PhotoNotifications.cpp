/*
 * Wraps the default NotificationCenter so that each photo observation moves one app-wide counter,
 * and converts notification payloads to and from buttons and images.
 */
#include "PhotoNotifications.h"

#include "Log.h"

#include <QAbstractButton>
#include <QPixmap>

namespace PhotoNotifications {

namespace {
// A plain int, moved only by the functions below.
int s_observations = 0;
}

int observationCount()
{
    return s_observations;
}

void startObserving(QObject *observer, const QString &name, NotificationCenter::Handler handler)
{
    NotificationCenter::defaultCenter().addObserver(observer, name, std::move(handler));
    ++s_observations;
}

void stopObserving(QObject *observer, const QString &name)
{
    NotificationCenter::defaultCenter().removeObserver(observer, name);
    observationEnded();
}

void observationEnded()
{
    --s_observations;
}

void logObservationCount()
{
    Log::system(QStringLiteral("监看总数：%1").arg(s_observations));
}

QVariant buttonPayload(QAbstractButton *button)
{
    // Wrapped as a QObject * so that buttonFrom can get it back with qobject_cast; any other
    // object comes back as a null button.
    return QVariant::fromValue<QObject *>(button);
}

QAbstractButton *buttonFrom(const QVariant &value)
{
    return qobject_cast<QAbstractButton *>(value.value<QObject *>());
}

QImage imageFrom(const QVariant &value)
{
    // A QPixmap payload goes through toImage(); every other payload is read as a QImage.
    if (value.metaType().id() == QMetaType::QPixmap)
        return value.value<QPixmap>().toImage();
    return value.value<QImage>();
}

} // namespace PhotoNotifications
