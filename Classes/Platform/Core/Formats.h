#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// The text forms of ids and dates that the back end and the stored files expect, in one place so
// that no screen spells them again.
namespace Formats {

// Days in search forms, the collection form and its stored dates.
inline const QString Day = QStringLiteral("yyyy/MM/dd");
// Days in feedback forms and the returned-applications list.
inline const QString DashedDay = QStringLiteral("yyyy-MM-dd");
// Times of stored applications ("compareTime", "recordTime"); 24-hour clock.
inline const QString SlashedTime = QStringLiteral("yyyy/MM/dd HH:mm:ss");
// Times of the construction feedback and the change of material; 24-hour clock.
inline const QString DashedTime = QStringLiteral("yyyy-MM-dd HH:mm:ss");
// A time as digits only, in batch ids and the names of files kept aside; 24-hour clock.
inline const QString Stamp = QStringLiteral("yyyyMMddHHmmss");
// The home screen's date under the day of the month, in Chinese ("2026年12月 星期二").
inline const QString MonthAndWeekday = QStringLiteral("yyyy年M月 dddd");

// A new UUID in its 36-character text form: upper-case hexadecimal digits and hyphens, no braces.
QString newUuid();

QString day(const QDate &date);
QString slashedTime(const QDateTime &time);

// A back-end time in milliseconds since 1970 as "yyyy/MM/dd", the day it was on this device's
// clock (its time zone). Empty for a value that is not a number.
QString dayFromMilliseconds(const QVariant &milliseconds);

} // namespace Formats
