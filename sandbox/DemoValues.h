#pragma once

#include "SandboxServer.h"

#include <QDate>
#include <QJsonObject>
#include <QString>

// What the demo's actions share in reading the records they keep and in answering.
namespace DemoValues {

// A record's text value; empty where the key is missing or not a text.
inline QString text(const QJsonObject &object, const char *key)
{
    return object.value(QLatin1String(key)).toString();
}

// The answer as the back end writes it: only the keys it sends, no envelope added.
inline SandboxServer::ScriptedAnswer answer(const QJsonObject &object)
{
    return SandboxServer::json(object);
}

// Every value of the query, decoded (the first where a key comes twice).
inline QJsonObject queryObject(const SandboxServer::RecordedRequest &request)
{
    QJsonObject object;
    for (const QString &item : request.query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const QString key = item.section(QLatin1Char('='), 0, 0);
        if (!object.contains(key))
            object.insert(key, request.queryValue(key));
    }
    return object;
}

// Whether a day lies within the dates of a search, "yyyy/MM/dd" as the app sends them: an empty or
// unreadable date limits nothing, and a day that cannot be read is outside any limit.
inline bool withinDates(const QDate &day, const QString &from, const QString &to)
{
    const QDate start = QDate::fromString(from, QStringLiteral("yyyy/MM/dd"));
    const QDate end = QDate::fromString(to, QStringLiteral("yyyy/MM/dd"));
    return (!start.isValid() || (day.isValid() && day >= start)) && (!end.isValid() || (day.isValid() && day <= end));
}

} // namespace DemoValues
