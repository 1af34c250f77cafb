/*
 * Builds the action paths with their queries for the returned applications: each function fills
 * the user's "userId" and "orgId" (sent as "orgCode") into a fixed path, and the caller sends the
 * result.
 */
#include "TreatyReturnActions.h"

#include "QueryString.h"
#include "UserRecord.h"

namespace TreatyReturnActions {

QString list(const UserRecord &user)
{
    return QueryString::format(
        QStringLiteral("businessManage/getRejectMerchs?userId=%@&orgCode=%@&pageNo=1&pageSize=10000"),
        {user.userId(), user.orgId()});
}

QString deleteMerchants(const UserRecord &user, const QStringList &protocolIds)
{
    // Each identifier is escaped on its own before the join, so the bare "," stays the only
    // separator and a "," inside an identifier cannot split it.
    QStringList escaped;
    for (const QString &id : protocolIds)
        escaped << QueryString::escape(id);
    return QStringLiteral("businessManage/deleteMerchant?protocolIds=") + escaped.join(QLatin1Char(','))
        + QueryString::format(QStringLiteral("&userId=%@&orgCode=%@"), {user.userId(), user.orgId()});
}

QString detail(const UserRecord &user, const QString &protocolId)
{
    return QueryString::format(QStringLiteral("businessManage/getRejectMerchById?protocolId=%@&userId=%@&orgCode=%@"),
                               {protocolId, user.userId(), user.orgId()});
}

QString updateMerchantInfo(const UserRecord &user)
{
    return QueryString::format(QStringLiteral("/businessManage/updateMerchantInfo?userId=%@&orgCode=%@"),
                               {user.userId(), user.orgId()});
}

} // namespace TreatyReturnActions
