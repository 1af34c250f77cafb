#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QTimeZone>
#include <QVariantMap>

// A notification the app schedules for itself, shown by the desktop when it fires while the app
// is not in front (Application::scheduleLocalNotification).
struct LocalNotification
{
    QDateTime fireDate; // invalid or past: at once
    QTimeZone timeZone = QTimeZone::systemTimeZone();
    int repeatInterval = 0; // no repetition
    QString alertBody;
    QString alertAction; // the label of the notification's action
    QString soundName; // empty: silent; DefaultSoundName: the desktop's usual sound
    int applicationIconBadgeNumber = 0; // the icon badge once it has fired
    QVariantMap userInfo;

    static inline const QString DefaultSoundName = QStringLiteral("default");
};
Q_DECLARE_METATYPE(LocalNotification)
