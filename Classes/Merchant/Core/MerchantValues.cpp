#include "MerchantValues.h"

#include "AnswerEnvelope.h"

#include <QRegularExpression>

namespace MerchantValues {

QString shownRate(const QVariant &value)
{
    double fraction = 0;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        fraction = value.toDouble();
        break;
    case QMetaType::QString: {
        static const QRegularExpression decimal(QStringLiteral("^\\d+(\\.\\d+)?$"));
        const QString text = value.toString().trimmed();
        if (!decimal.match(text).hasMatch())
            return value.toString();
        fraction = text.toDouble();
        break;
    }
    default:
        return AnswerEnvelope::textOf(value);
    }
    QString percent = AnswerEnvelope::textOf(fraction * 100);
    if (percent.isEmpty())
        return {};
    const qsizetype point = percent.indexOf(QLatin1Char('.'));
    if (point < 0)
        percent += QStringLiteral(".00");
    else if (percent.size() - point - 1 < 2)
        percent += QString(2 - (percent.size() - point - 1), QLatin1Char('0'));
    return percent + QLatin1Char('%');
}

QString shown(const QVariantMap &record, const QString &key)
{
    return AnswerEnvelope::textOf(record.value(key));
}

QString organisationName(const QVariantMap &orgDic, const QString &orgId)
{
    if (orgId.isEmpty())
        return {};
    return AnswerEnvelope::textOf(orgDic.value(orgId));
}

QVariantList terminals(const BranchInfo &branch)
{
    const QVariant list = branch.value(QStringLiteral("terminalInfo"));
    if (list.typeId() != QMetaType::QVariantList)
        return {};
    return list.toList();
}

} // namespace MerchantValues
