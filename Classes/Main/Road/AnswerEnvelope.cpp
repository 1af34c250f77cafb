#include "AnswerEnvelope.h"

#include <QJsonDocument>
#include <QVariantList>

#include <cmath>

AnswerEnvelope AnswerEnvelope::decode(const QString &responseString, const QString &unstatedText)
{
    return decode(QJsonDocument::fromJson(responseString.toUtf8()), unstatedText);
}

AnswerEnvelope AnswerEnvelope::decode(const QJsonDocument &doc, const QString &unstatedText)
{
    AnswerEnvelope envelope;
    envelope.m_unstatedText = unstatedText;
    if (!doc.isObject())
        return envelope;
    envelope.m_isObject = true;
    envelope.m_object = doc.object();
    const std::optional<int> status = readStatus(envelope.m_object.value(QStringLiteral("status")));
    envelope.m_hasStatus = status.has_value();
    envelope.m_status = status.value_or(0);
    return envelope;
}

std::optional<int> AnswerEnvelope::readStatus(const QJsonValue &value)
{
    if (value.isDouble()) {
        // 1.5 is no status, rather than a success.
        const double d = value.toDouble();
        if (d >= -2147483648.0 && d <= 2147483647.0 && std::trunc(d) == d)
            return int(d);
        return std::nullopt;
    }
    if (value.isString()) {
        bool ok = false;
        const int status = value.toString().trimmed().toInt(&ok);
        if (ok)
            return status;
    }
    return std::nullopt;
}

QString AnswerEnvelope::failureText(const QString &fallback, const QString &key) const
{
    const QString text = serverText(key);
    return m_hasStatus && !succeeded() && !text.isEmpty() ? text : fallback;
}

QString AnswerEnvelope::statusInfo(const QString &key) const
{
    if (!m_hasStatus)
        return m_unstatedText;
    const QString text = serverText(key);
    // A refusal without a word would be an empty box.
    return text.isEmpty() && !succeeded() ? m_unstatedText : text;
}

AnswerEnvelope AnswerEnvelope::acceptedWithoutStatus() const
{
    AnswerEnvelope accepted = *this;
    accepted.m_hasStatus = true;
    accepted.m_status = StatusSuccess;
    return accepted;
}

QString AnswerEnvelope::serverText(const QString &key) const
{
    const QJsonValue v = m_object.value(key);
    if (v.isString())
        return v.toString();
    // An integer the JSON carries exactly (a long number as a text) keeps every digit.
    if (v.isDouble())
        return textOf(v.toVariant());
    return {};
}

QJsonArray AnswerEnvelope::list(const QString &key) const
{
    return m_object.value(key).toArray();
}

QVariantMap AnswerEnvelope::firstRecord(const QString &key) const
{
    const QJsonArray items = list(key);
    if (items.isEmpty() || !items.first().isObject())
        return {};
    return items.first().toObject().toVariantMap();
}

namespace {

QVariant withoutNulls(const QVariant &value)
{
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

namespace {

// A number in plain decimal form: fifteen significant digits drop the noise of the binary form
// (0.30000000000000004 reads 0.3), and what that writes with an exponent is written out with as
// many decimals as those digits need (1e-07 reads 0.0000001, 1e+20 its 21 digits).
QString decimalText(double number)
{
    if (!std::isfinite(number))
        return {};
    // Ids the back end sends as JSON numbers: no ".0", and exact to the last digit.
    if (number == std::trunc(number) && std::fabs(number) < 1e15)
        return QString::number(qint64(number));
    const QString general = QString::number(number, 'g', 15);
    const qsizetype e = general.indexOf(QLatin1Char('e'));
    if (e < 0)
        return general;
    const QString mantissa = general.left(e);
    const int exponent = general.mid(e + 1).toInt();
    const qsizetype point = mantissa.indexOf(QLatin1Char('.'));
    const int mantissaDecimals = point < 0 ? 0 : int(mantissa.size() - point - 1);
    return QString::number(number, 'f', qMax(0, mantissaDecimals - exponent));
}

} // namespace

QString AnswerEnvelope::textOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Double:
    case QMetaType::Float:
        return decimalText(value.toDouble());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return value.toString();
    default:
        return {};
    }
}
