/*
 * Builds the progress lookup's two query paths from the signed-in user's userId and orgId plus the
 * caller's values, with QueryString::format filling each %@ placeholder in order.
 */
#include "ScheduleActions.h"

#include "QueryString.h"
#include "UserRecord.h"

namespace ScheduleActions {

QString search(const UserRecord &user, const Search &search)
{
    // pageNo is always 1: only the first page is ever asked for.
    return QueryString::format(QStringLiteral("taskManage/getMerchantInfo?userId=%@&merchantName=%@&startTime=%@"
                                              "&endTime=%@&pageSize=%@&pageNo=1&orgCode=%@"),
                               {user.userId(), search.merchantName, search.startTime, search.endTime,
                                QString::number(PageSize), user.orgId()});
}

QString scheduleStatus(const UserRecord &user, const QString &protocolId)
{
    return QueryString::format(
        QStringLiteral("merchant/getScheduleStatus?orgCode=%@&merchantProtocolId=%@&userId=%@"),
        {user.orgId(), protocolId, user.userId()});
}

} // namespace ScheduleActions
