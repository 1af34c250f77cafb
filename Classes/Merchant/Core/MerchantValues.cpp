#include "MerchantValues.h"

#include "AnswerEnvelope.h"

#include <QRegularExpression>

#include <cmath>

namespace MerchantValues {

QString plainNumber(double number)
{
    if (!std::isfinite(number))
        return {};
    // Fifteen significant digits drop the noise of the binary form; a result in exponent form is
    // written out with as many decimals as those digits need.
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

QString shownValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return plainNumber(value.toDouble());
    default:
        return AnswerEnvelope::textOf(value);
    }
}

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
        return shownValue(value);
    }
    QString percent = plainNumber(fraction * 100);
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
    return shownValue(record.value(key));
}

QString organisationName(const QVariantMap &orgDic, const QString &orgId)
{
    if (orgId.isEmpty())
        return {};
    return shownValue(orgDic.value(orgId));
}

QVariantList terminals(const BranchInfo &branch)
{
    const QVariant list = branch.value(QStringLiteral("terminalInfo"));
    if (list.typeId() != QMetaType::QVariantList)
        return {};
    return list.toList();
}

} // namespace MerchantValues
