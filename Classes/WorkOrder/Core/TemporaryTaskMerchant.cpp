/*
 * Reads a merchant lookup's answer into the merchant record and its sub-branch records, and gives
 * the form the texts it shows for them. fromAnswer keeps the first entry of merchantList with its
 * nulls replaced and picks out the sub-branches that are maps; the accessors then read keys from
 * those records through AnswerEnvelope::textOf. Terminals are not stored apart: they are read from
 * a sub-branch's terminalList each time they are asked for.
 */
#include "TemporaryTaskMerchant.h"

#include "AnswerEnvelope.h"

namespace {

QString text(const QVariantMap &record, const char *key)
{
    return AnswerEnvelope::textOf(record.value(QLatin1String(key)));
}

} // namespace

std::optional<TemporaryTaskMerchant> TemporaryTaskMerchant::fromAnswer(const AnswerEnvelope &answer)
{
    const QJsonArray list = answer.list(QStringLiteral("merchantList"));
    // A list whose first entry is not an object gives nothing, even when a later entry is one.
    if (list.isEmpty() || !list.first().isObject())
        return std::nullopt;
    TemporaryTaskMerchant found;
    found.m_merchant = AnswerEnvelope::replacingNulls(list.first().toObject().toVariantMap());
    // Entries of sumberList that are not maps are dropped, so a sub-branch index counts only map
    // entries.
    for (const QVariant &subbranch : found.m_merchant.value(QStringLiteral("sumberList")).toList())
        if (subbranch.typeId() == QMetaType::QVariantMap)
            found.m_subbranches << subbranch.toMap();
    return found;
}

QString TemporaryTaskMerchant::merchantName() const
{
    return text(m_merchant, "merchantName");
}

QString TemporaryTaskMerchant::contactPerson() const
{
    return text(m_merchant, "contactperson");
}

QString TemporaryTaskMerchant::mobile() const
{
    return text(m_merchant, "mobtel");
}

QStringList TemporaryTaskMerchant::subbranchNames() const
{
    QStringList names;
    for (const QVariantMap &subbranch : m_subbranches)
        names << subbranchName(subbranch);
    return names;
}

QString TemporaryTaskMerchant::subbranchName(const QVariantMap &subbranch)
{
    return text(subbranch, "sumberName");
}

QString TemporaryTaskMerchant::subbranchAddress(const QVariantMap &subbranch)
{
    return text(subbranch, "sumberadress");
}

QVariantList TemporaryTaskMerchant::terminals(int subbranchIndex) const
{
    QVariantList out;
    // subbranch() gives an empty map for an index out of range, so an unknown index gives no
    // terminals; non-map entries are skipped here too.
    for (const QVariant &terminal : subbranch(subbranchIndex).value(QStringLiteral("terminalList")).toList())
        if (terminal.typeId() == QMetaType::QVariantMap)
            out << terminal;
    return out;
}

QString TemporaryTaskMerchant::terminalRow(const QVariantMap &terminal)
{
    return QStringLiteral("终端编号:%1 终端型号:%2").arg(terminalNo(terminal), text(terminal, "terTermodel"));
}

QString TemporaryTaskMerchant::terminalNo(const QVariantMap &terminal)
{
    return text(terminal, "terminalNo");
}
