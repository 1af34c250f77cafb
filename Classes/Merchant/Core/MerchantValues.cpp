/*
 * Reads back-end records for display. shown renders a key's value through AnswerEnvelope::textOf.
 * organisationName gives empty for an empty id, and otherwise looks the id up in the dictionary.
 * terminals returns "terminalInfo" only when it is a list.
 */
#include "MerchantValues.h"

#include "AnswerEnvelope.h"

namespace MerchantValues {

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
