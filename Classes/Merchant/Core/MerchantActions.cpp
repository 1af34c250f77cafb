/*
 * Builds the merchant lookup's action paths with their queries. Each one fills the %@ placeholders
 * of a fixed path through QueryString::format, taking the values in order. The search's optional
 * parts come from part(), which adds a key only when its value is non-empty.
 */
#include "MerchantActions.h"

#include "QueryString.h"
#include "UserRecord.h"

namespace MerchantActions {

namespace {

// "&key=value" for a filled field, nothing for an empty one.
QString part(const char *key, const QString &value)
{
    if (value.isEmpty())
        return {};
    // The fixed key goes in through arg, so only the typed value passes through
    // QueryString::format.
    return QueryString::format(QStringLiteral("&%1=%@").arg(QLatin1String(key)), {value});
}

} // namespace

QString stockMerchants(const UserRecord &user, const Search &search)
{
    // With only a name typed, the query runs userId, orgCode, merchantName, then pageSize and
    // pageNo; merchantNo and terminNo are left out.
    return QueryString::format(QStringLiteral("businessManage/getStockMerchantInfo?userId=%@&orgCode=%@"),
                               {user.userId(), user.orgId()})
        + part("merchantName", search.name) + part("merchantNo", search.merchantNo)
        + part("terminNo", search.terminalNo) + QStringLiteral("&pageSize=100&pageNo=1");
}

QString branches(const UserRecord &user, const QString &merchantId)
{
    // Only two values fill the placeholders here: the user's orgId, then merchantId.
    return QueryString::format(QStringLiteral("businessManage/getStockMerchantSubmerInfo?userId=&orgCode=%@"
                                              "&merchantId=%@&pageSize=100&pageNo=1"),
                               {user.orgId(), merchantId});
}

QString applications(const UserRecord &user, const QString &orgCode, const QString &merchantId)
{
    // orgCode is the caller's argument, not the user's own orgId.
    return QueryString::format(QStringLiteral("businessManage/getStockMerchantMultAppInfo?userId=%@&orgCode=%@"
                                              "&merchantId=%@&pageSize=100&pageNo=1"),
                               {user.userId(), orgCode, merchantId});
}

QString saveMaterialChange(const UserRecord &user)
{
    // The user's orgId goes as orgCode; the change itself travels in the POST body.
    return QueryString::format(QStringLiteral("/businessManage/saveMerchantInfoBaseChange?userId=%@&orgCode=%@"),
                               {user.userId(), user.orgId()});
}

} // namespace MerchantActions
