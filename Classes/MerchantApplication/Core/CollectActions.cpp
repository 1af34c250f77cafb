/*
 * Builds the collection form's two action paths from the signed-in user's record and the
 * template's values, handing QueryString::format a template whose %@ slots take the listed values
 * in order.
 */
#include "CollectActions.h"

#include "QueryString.h"
#include "UserRecord.h"

namespace CollectActions {

QString initBusinessIndex(const UserRecord &user)
{
    return QueryString::format(QStringLiteral("businessManage/initBusinessIndex?userId=%@&orgId=%@&orgCode=%@"),
                               {user.userId(), user.orgId(), user.orgId()});
}

QString getMerDocument(const UserRecord &user, const QString &actionId, const QString &templetVersion)
{
    return QueryString::format(
        QStringLiteral("businessManage/getMerDocument?userId=%@&orgId=%@&actionId=%@&templetVersion=%@&orgCode=%@"),
        {user.userId(), user.orgId(), actionId, templetVersion, user.orgId()});
}

} // namespace CollectActions
