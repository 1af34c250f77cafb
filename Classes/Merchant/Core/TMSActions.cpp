/*
 * Builds the action paths of the three terminal-management requests. Each hands a fixed path
 * template and its values to QueryString::format, and the stored user record supplies the user and
 * organisation codes.
 */
#include "TMSActions.h"

#include "QueryString.h"
#include "UserRecord.h"

namespace TMSActions {

QString list(const UserRecord &user, const Filter &filter)
{
    // The values fill the %@ slots from left to right, so this list must follow the template's
    // order: orgId goes last here, although the user id comes first.
    return QueryString::format(
        QStringLiteral("taskManage/getTMS?pageSize=1000&pageNo=1&userId=%@&merNo=%@"
                       "&startTime=%@&endTime=%@&status=%@&orgCode=%@"),
        {user.userId(), filter.merchantNo, filter.startTime, filter.endTime, filter.status, user.orgId()});
}

QString retransmit(const UserRecord &user, const QString &id)
{
    return QueryString::format(QStringLiteral("taskManage/updateTMS?&userId=%@&id=%@&orgCode=%@"),
                               {user.userId(), id, user.orgId()});
}

QString save(const UserRecord &user, const NewRequest &request)
{
    return QueryString::format(
        QStringLiteral("taskManage/saveTMS?merchNo=%@&termNo=%@&serialNo=%@&userId=%@&orgCode=%@"),
        {request.merchNo, request.termNo, request.serialNo, user.userId(), user.orgId()});
}

} // namespace TMSActions
