/*
 * Parses a back-end answer as a JSON object and gives typed access to its fields. decode reads the
 * text once and picks out a numeric status, and the other readers look up keys in the kept object.
 * replacingNulls turns JSON nulls in a record into empty strings, so screens can read every field
 * as text.
 */
#include "AnswerEnvelope.h"

#include <QJsonDocument>
#include <QVariantList>

AnswerEnvelope AnswerEnvelope::decode(const QString &responseString)
{
    AnswerEnvelope envelope;
    const QJsonDocument doc = QJsonDocument::fromJson(responseString.toUtf8());
    // An array, a scalar or unparsable text returns before the object flag, the object and the
    // status are set.
    if (!doc.isObject())
        return envelope;
    envelope.m_isObject = true;
    envelope.m_object = doc.object();
    envelope.m_status = statusOf(envelope.m_object.value(QStringLiteral("status")));
    return envelope;
}

int AnswerEnvelope::statusOf(const QJsonValue &value)
{
    if (value.isDouble()) {
        const double d = value.toDouble();
        // A number outside the int range gives 0 rather than wrapping. Inside the range the cast
        // truncates toward zero, so 200.9 becomes 200.
        if (d >= -2147483648.0 && d <= 2147483647.0)
            return int(d);
        return 0;
    }
    if (value.isString()) {
        bool ok = false;
        // Text such as " 404 " is trimmed and read as 404. Anything toInt rejects gives 0, and so
        // does any other JSON type.
        const int status = value.toString().trimmed().toInt(&ok);
        return ok ? status : 0;
    }
    return 0;
}

QString AnswerEnvelope::statusInfo(const QString &key) const
{
    const QJsonValue v = m_object.value(key);
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble());
    return {};
}

QJsonArray AnswerEnvelope::list(const QString &key) const
{
    return m_object.value(key).toArray();
}

QVariantMap AnswerEnvelope::firstRecord(const QString &key) const
{
    const QJsonArray items = list(key);
    // A missing key, an empty array or a first item that is not an object all give an empty map.
    if (items.isEmpty() || !items.first().isObject())
        return {};
    return items.first().toObject().toVariantMap();
}

namespace {

QVariant withoutNulls(const QVariant &value)
{
    // Nulls become empty strings at any depth: maps recurse through replacingNulls, and lists are
    // cleaned item by item.
    if (value.isNull() || value.typeId() == QMetaType::Nullptr)
        return QStringLiteral("");
    if (value.typeId() == QMetaType::QVariantMap)
        return AnswerEnvelope::replacingNulls(value.toMap());
    if (value.typeId() == QMetaType::QVariantList) {
        QVariantList list = value.toList();
        for (QVariant &item : list)
            item = withoutNulls(item);
        return list;
    }
    return value;
}

} // namespace

QVariantMap AnswerEnvelope::replacingNulls(const QVariantMap &record)
{
    QVariantMap copy = record;
    for (auto it = copy.begin(); it != copy.end(); ++it)
        it.value() = withoutNulls(it.value());
    return copy;
}
