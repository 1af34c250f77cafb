/*
 * Builds the perform screen's request paths from the signed-in user and the work order's detail
 * record. Each record value is read as text through TaskInfo::text, so a missing key is sent as an
 * empty value. The functions share no state.
 */
#include "TaskPerformActions.h"

#include "QueryString.h"
#include "TaskInfo.h"

namespace TaskPerformActions {

namespace {

QString value(const QVariantMap &task, const char *key)
{
    // key is a plain Latin-1 literal at every call site here.
    return TaskInfo::text(task, QLatin1String(key));
}

} // namespace

QString templet(const TaskActions::Own &own, const QVariantMap &task)
{
    return QueryString::format(
        QStringLiteral("taskManage/getTaskTemplet?userId=%@&templetVersion=%@&taskTypeId=%@&taskId=%@&orgCode=%@"),
        {own.userId, value(task, "templetVersion"), value(task, "taskTypeId"), value(task, "taskId"), own.orgId});
}

QString document(const TaskActions::Own &own, const QVariantMap &task)
{
    // actionId is fixed at "2", the photograph step's code in TaskAction.
    return QueryString::format(QStringLiteral("taskManage/getTaskDocument?userId=%@&orgId=%@&templetVersion=%@"
                                              "&taskTypeId=%@&actionId=%@&orgCode=%@"),
                               {own.userId, own.orgId, value(task, "templetVersion"), value(task, "taskTypeId"),
                                QStringLiteral("2"), own.orgId});
}

QString defineElements(const TaskActions::Own &own, const QVariantMap &task)
{
    return QueryString::format(QStringLiteral("taskManage/getEleInfo?taskTypeId=%@&taskId=%@&orgCode=%@&userId=%@"),
                               {value(task, "taskTypeId"), value(task, "taskId"), own.orgId, own.userId});
}

QString faultInfo(const TaskActions::Own &own)
{
    return QueryString::format(QStringLiteral("taskManage/initFaultInfo?userId=%@&orgCode=%@"),
                               {own.userId, own.orgId});
}

QString saveOrUpdate(const TaskActions::Own &own)
{
    return QueryString::format(QStringLiteral("taskManage/saveOrUpdateTaskInfo?userId=%@&orgCode=%@"),
                               {own.userId, own.orgId});
}

} // namespace TaskPerformActions
