/*
 * Builds the temporary work order's back-end action paths with their queries through
 * QueryString::format, each placeholder filled from the value list that follows it, and checks a
 * merchant number the user types.
 */
#include "TemporaryTaskActions.h"

#include "QueryString.h"
#include "UserRecord.h"

#include <QRegularExpression>

namespace TemporaryTaskActions {

QString merchantInfo(const UserRecord &user, const QString &merchantNo)
{
    // orgId goes twice, once as orgId and once as orgCode; the list must keep the placeholders'
    // order in the path.
    return QueryString::format(
        QStringLiteral("businessManage/getMerchantInfo?orgId=%@&userId=%@&merchantNo=%@&orgCode=%@"),
        {user.orgId(), user.userId(), merchantNo, user.orgId()});
}

QString occasionalTaskType(const UserRecord &user)
{
    return QueryString::format(QStringLiteral("taskManage/getOccasionalTaskType?orgId=%@&userId=%@&orgCode=%@"),
                               {user.orgId(), user.userId(), user.orgId()});
}

QString taskTempDocument(const UserRecord &user, const QString &taskTypeId, const QString &branchTaskTypeId)
{
    // This path starts with userId, unlike merchantInfo's, so its list starts with userId too.
    return QueryString::format(QStringLiteral("taskManage/getTaskTempDocument?userId=%@&orgId=%@&orgCode=%@"
                                              "&taskTypeId=%@&branchTaskTypeId=%@"),
                               {user.userId(), user.orgId(), user.orgId(), taskTypeId, branchTaskTypeId});
}

QString documentHostType(const UserRecord &user)
{
    return QueryString::format(QStringLiteral("taskManage/getDocumentHostType?userId=%@&orgCode=%@"),
                               {user.userId(), user.orgId()});
}

QString temporaryTask(const UserRecord &user)
{
    return QueryString::format(QStringLiteral("taskManage/temporaryTask?userId=%@&orgCode=%@"),
                               {user.userId(), user.orgId()});
}

bool isMerchantNumber(const QString &text)
{
    // Static, so the pattern is compiled once; the anchors and + refuse an empty text, so "AB12"
    // passes while "AB 12", "" and non-ASCII letters do not.
    static const QRegularExpression rule(QStringLiteral("^[A-Za-z0-9]+$"));
    return rule.match(text).hasMatch();
}

} // namespace TemporaryTaskActions
