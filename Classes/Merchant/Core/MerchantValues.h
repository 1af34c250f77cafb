#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

// How the merchant screens read the records the back end answers (a merchant row, a branch, a
// terminal, an application), kept under the server's own field names.
namespace MerchantValues {

// A record's value as the user reads it: texts unchanged, numbers in plain decimal form (0.0055,
// 1000000: no exponent, no ".0", no binary noise such as 0.30000000000000004), anything else
// (missing, null, a list) as the empty text.
QString shown(const QVariantMap &record, const QString &key);
QString shownValue(const QVariant &value);
// A number in plain decimal form, to 15 significant digits.
QString plainNumber(double number);

// The organisation's name in the stored id-to-name dictionary of the sign-in's organisation list;
// empty when the dictionary or the id is not there.
QString organisationName(const QVariantMap &orgDic, const QString &orgId);

// A branch's terminals ("terminalInfo"), in the order sent; none when it is missing or no list.
QVariantList terminals(const QVariantMap &branch);

} // namespace MerchantValues
