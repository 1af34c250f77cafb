#pragma once

#include "RemoteListModel.h"
#include "TaskInfo.h"

// The rows of a work-order list: the list rows of the back end's answer ("taskList"), as they
// came, each shown by its merchant's name; fetched by refresh.
class MyTaskListModel : public RemoteListModel
{
    Q_OBJECT

public:
    explicit MyTaskListModel(QObject *parent = nullptr);

    // The signed-in user's own work orders in a state: the list of "我的工单" and the detail's look
    // at a work order's current state ask it alike.
    static RemoteCall::Request myTasks(TaskInfo::TaskStateCode state);
    // The rows of that answer as they came, nulls kept (the list shows them as "null").
    static QVariantList rowsAsSent(const AnswerEnvelope &answer);
};
