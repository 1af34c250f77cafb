/*
 * Builds the request paths for the work-order list, search, detail and hand-over actions through
 * QueryString::format, which fills each fixed path-and-query template's %@ markers in order. The
 * values come from the signed-in user (Own) and from records the back end sent earlier.
 * Own::signedIn reads the stored user record afresh on each call. The functions share no state;
 * the row and colleague records they take come from earlier list and lookup answers.
 */
#include "TaskActions.h"

#include "QueryString.h"
#include "UserRecord.h"

namespace TaskActions {

namespace {

// Decimal text of an enum's integer value, e.g. TaskStateCode::Done gives "3" and PersonScope::Own
// gives "1".
QString number(int value)
{
    return QString::number(value);
}

} // namespace

Own Own::signedIn()
{
    // Read on each call, so a change of the stored user shows in the next request built.
    const UserRecord user = UserRecord::stored();
    return {user.userId(), user.orgId(), user.branchUserId(), user.empName()};
}

QString myTaskList(const Own &own, TaskInfo::TaskStateCode state)
{
    // taskNo is always empty and fakeUserId always "0" here; the organisation id fills both orgId
    // and orgCode.
    return QueryString::format(QStringLiteral("taskManage/getTaskEssentialsInfo?taskNo=%@&perStatus=%@&fakeUserId=%@"
                                              "&pageSize=1000&pageNo=1&orgId=%@&userId=%@&taskStatus=%@&orgCode=%@"),
                               {QString(), number(int(TaskInfo::PersonScope::Own)), QStringLiteral("0"), own.orgId,
                                own.userId, number(int(state)), own.orgId});
}

QString searchList(const Own &own, const Search &search)
{
    // Unlike myTaskList, the user's own id fills fakeUserId as well as userId, and perStatus comes
    // from the search's scope, so Everybody sends "0".
    return QueryString::format(QStringLiteral("taskManage/getTaskEssentialsInfo?groupId=%@&orgId=%@&taskNo=%@"
                                              "&startTime=%@&endTime=%@&userId=%@&fakeUserId=%@&taskStatus=%@"
                                              "&perStatus=%@&pageSize=100&pageNo=1&orgCode=%@"),
                               {search.groupId, own.orgId, search.taskNo, search.startTime, search.endTime, own.userId,
                                own.userId, number(int(search.state)), number(int(search.scope)), own.orgId});
}

QString groups(const Own &own)
{
    return QueryString::format(QStringLiteral("taskManage/getGroup?userId=%@&orgId=%@&orgCode=%@"),
                               {own.userId, own.orgId, own.orgId});
}

QString returnedList(const Own &own)
{
    // The query begins with "?&", as the back end has always been asked.
    return QueryString::format(
        QStringLiteral("taskManage/getRejectTaskEssentialsInfo?&orgId=%@&userId=%@&pageSize=1000&pageNo=1&orgCode=%@"),
        {own.orgId, own.userId, own.orgId});
}

QString detail(const QString &userId, const QString &taskId, const Own &own)
{
    return QueryString::format(QStringLiteral("taskManage/getTaskInfo?userId=%@&taskId=%@&orgCode=%@"),
                               {userId, taskId, own.orgId});
}

QString receive(const Own &own, const QVariantMap &row)
{
    // The work order's id and its current holder's userId come from the list row; TaskInfo::text
    // turns a number into text, so a numeric id 42 is sent as "42", and a missing key is sent
    // empty.
    return QueryString::format(QStringLiteral("taskManage/taskChanage?chanageType=getTask&userId=%@&branchUserId=%@"
                                              "&userName=%@&taskIds=%@&orgId=%@&orgCode=%@&orgUserId=%@"),
                               {own.userId, own.branchUserId, own.empName, TaskInfo::text(row, QStringLiteral("id")),
                                own.orgId, own.orgId, TaskInfo::text(row, QStringLiteral("userId"))});
}

QString forward(const Own &own, const QVariantMap &colleague, const QString &taskId, const QString &reason)
{
    // The receiver's branchUserId, userId and userName come from the colleague record; the
    // sender's own userId follows taskIds.
    return QueryString::format(
        QStringLiteral("taskManage/taskChanage?chanageType=sendTask&orgId=%@&branchUserId=%@&userRevcId=%@"
                       "&userName=%@&taskIds=%@&userId=%@&orgCode=%@&changeReason=%@&orgUserId="),
        {own.orgId, TaskInfo::text(colleague, QStringLiteral("branchUserId")),
         TaskInfo::text(colleague, QStringLiteral("userId")), TaskInfo::text(colleague, QStringLiteral("userName")),
         taskId, own.userId, own.orgId, reason});
}

QString returnTask(const Own &own, const QString &taskId, const QString &reason)
{
    return QueryString::format(QStringLiteral("taskManage/taskChanage?chanageType=returnTask?&orgId=%@&userId=%@"
                                              "&userName=%@&branchUserId=%@&taskIds=%@&returnInfo=%@&orgCode=%@"
                                              "&orgUserId="),
                               {own.orgId, own.userId, own.empName, own.branchUserId, taskId, reason, own.orgId});
}

QString colleagues(const Own &own, const QString &searchText)
{
    // An empty searchText leaves "userName=" with nothing after it.
    return QueryString::format(QStringLiteral("taskManage/getPersonnerInfo?orgId=%@&userId=%@&userName=%@&orgCode=%@"),
                               {own.orgId, own.userId, searchText, own.orgId});
}

QString deleteTasks(const Own &own, const QStringList &taskIds)
{
    // Each id escaped on its own: the commas between them are the list's, an id cannot add one.
    QStringList ids;
    ids.reserve(taskIds.size());
    for (const QString &id : taskIds)
        ids << QueryString::escape(id);
    // Only the two leading values go through format; the escaped ids are appended after "taskId=",
    // e.g. "a" and "b" end the path in "taskId=a,b", and an empty list leaves "taskId=" bare.
    return QueryString::format(QStringLiteral("taskManage/deleteTask?userId=%@&orgCode=%@&taskId="),
                               {own.userId, own.orgId})
        + ids.join(QLatin1Char(','));
}

} // namespace TaskActions
