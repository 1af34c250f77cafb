#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

// The records of the merchant lookup stay as the back end sent them, under its own field names:
// a merchant row of the search, a merchant's branch (with its "terminalInfo"), an application.
using StockMerchantInfo = QVariantMap;
using BranchInfo = QVariantMap;
using MerchantAppInfo = QVariantMap;

// How the merchant screens read the records the back end answers (a merchant row, a branch, a
// terminal, an application), kept under the server's own field names.
namespace MerchantValues {

// A record's value as the user reads it (AnswerEnvelope::textOf): texts unchanged, numbers in
// plain decimal form, anything else (missing, null, a list) as the empty text.
QString shown(const QVariantMap &record, const QString &key);

// The organisation's name in the stored id-to-name dictionary of the sign-in's organisation list;
// empty when the dictionary or the id is not there.
QString organisationName(const QVariantMap &orgDic, const QString &orgId);

// A branch's terminals ("terminalInfo"), in the order sent; none when it is missing or no list.
QVariantList terminals(const BranchInfo &branch);

} // namespace MerchantValues
