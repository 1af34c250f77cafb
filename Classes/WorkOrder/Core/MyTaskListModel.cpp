#include "MyTaskListModel.h"

#include "TaskActions.h"

MyTaskListModel::MyTaskListModel(QObject *parent)
    : RemoteListModel(QStringLiteral("merchantName"), QStringLiteral("taskList"), parent)
{
}

RemoteCall::Request MyTaskListModel::myTasks(TaskInfo::TaskStateCode state)
{
    RemoteCall::Request request;
    request.path = TaskActions::myTaskList(TaskActions::Own::signedIn(), state);
    request.successLogPrefix = QStringLiteral("Yes");
    request.listWithoutStatus = QStringLiteral("taskList");
    return request;
}

QVariantList MyTaskListModel::rowsAsSent(const AnswerEnvelope &answer)
{
    return answer.list(QStringLiteral("taskList")).toVariantList();
}
