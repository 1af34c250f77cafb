#pragma once

#include "MerInfo.h"
#include "TreatyInfo.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QTimeZone>
#include <QVariant>
#include <QVariantMap>

// An application the back office returned, as the returned-applications list shows it and as the
// collection form reopens it. The back end keeps such an application under names of its own;
// reopening fills a MerInfo from them through one fixed table, and wraps it in a TreatyInfo that
// the form receives without anything being stored on the device.
namespace ReturnedTreaty {

// The detail's "merchantInfo" key and the MerInfo field it fills, in order: 45 pairs. The names
// cross ("accountNo" fills fBankCount, "protocolId" recordId). The three serial numbers of the
// terminal section come back under the names they were sent with ("terminalSN", "depositSN",
// "terminalServiceSN") where the back end gives them: without them a returned application would
// ask the user to type again numbers the back office holds and never questioned.
const QList<QPair<QString, QString>> &RejectMerchKeyMap();

// MerInfo from the detail's "merchantInfo": each pair's field takes the value under its key as it
// came (a text stays a text, a number a number); a null becomes "", a missing key leaves the
// field unset.
MerInfo merInfoOf(const QVariantMap &merchantInfo);

// What the form receives: submitDict {"merInfo": merInfoOf(...) as a dictionary, "merPhotoList":
// []} and recordId = the "protocolId" as received; every other field unset.
TreatyInfo treatyInfoOf(const QVariantMap &merchantInfo);

// The list's date of a row's "collectTime": milliseconds since 1970 (a number or numeric text)
// read as a whole number, divided by 1000, the day it was in zone as "yyyy-MM-dd". A null, an
// empty or a non-numeric text reads 0: 1970-01-01 in zones at or east of UTC.
QString collectDate(const QVariant &collectTime, const QTimeZone &zone = QTimeZone::systemTimeZone());

// A row's "protocolId" as a text (a number without a decimal tail); empty when it has none.
QString protocolIdOf(const QVariantMap &row);

} // namespace ReturnedTreaty
