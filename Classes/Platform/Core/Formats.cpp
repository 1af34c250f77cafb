#include "Formats.h"

#include <QUuid>
#include <QVariant>

#include <cmath>

namespace Formats {

QString newUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QString day(const QDate &date)
{
    return date.toString(Day);
}

QString slashedTime(const QDateTime &time)
{
    return time.toString(SlashedTime);
}

QString dayFromMilliseconds(const QVariant &milliseconds)
{
    // JSON numbers arrive as doubles, stored ones as integers; a text is not taken for a number.
    switch (milliseconds.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return day(QDateTime::fromMSecsSinceEpoch(milliseconds.toLongLong(), Qt::LocalTime).date());
    case QMetaType::Double: {
        const double value = milliseconds.toDouble();
        // Beyond what a date can be (and NaN) gives no day rather than a wrapped one.
        if (!std::isfinite(value) || std::fabs(value) > 8.64e15)
            return {};
        return day(QDateTime::fromMSecsSinceEpoch(qint64(std::floor(value)), Qt::LocalTime).date());
    }
    default:
        return {};
    }
}

} // namespace Formats
