#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

class AnswerEnvelope;

// What a merchant lookup ("businessManage/getMerchantInfo") found, as the temporary work order's
// form uses it: the merchant (the first of "merchantList"), its sub-branches in answer order and,
// per sub-branch, its terminals. Records keep the server's keys; the merchant's nulls are empty
// texts.
//
//   merchant    "merchantName", "contactperson", "mobtel", "merchantId", "sumberList"
//   sub-branch  "sumberName", "sumberId", "submerchantno", "sumberadress", "terminalList"
//   terminal    "terminalNo", "terminalId", "terTermodel"
//
// Sub-branches and terminals are told apart by their position, not by their shown name, so two
// sub-branches of one name still send their own records.
class TemporaryTaskMerchant
{
public:
    // The merchant of a status-1 answer; nothing when its "merchantList" is empty or holds no
    // record.
    static std::optional<TemporaryTaskMerchant> fromAnswer(const AnswerEnvelope &answer);

    const QVariantMap &merchant() const { return m_merchant; }
    QString merchantName() const;
    QString contactPerson() const;
    QString mobile() const;

    int subbranchCount() const { return int(m_subbranches.size()); }
    QVariantMap subbranch(int index) const { return m_subbranches.value(index); }
    // "sumberName" of each, in order (sumberNameArr).
    QStringList subbranchNames() const;
    static QString subbranchName(const QVariantMap &subbranch);
    static QString subbranchAddress(const QVariantMap &subbranch);

    // The terminals of one sub-branch (its "terminalList"), in order.
    QVariantList terminals(int subbranchIndex) const;
    // A terminal list row: "终端编号:<terminalNo> 终端型号:<terTermodel>" (terminalInfoArr).
    static QString terminalRow(const QVariantMap &terminal);
    static QString terminalNo(const QVariantMap &terminal);

private:
    QVariantMap m_merchant;
    QList<QVariantMap> m_subbranches;
};
