/*
 * Fetches the signed-in user's work orders. By default the base model reads each answer. After
 * sortByState, a reader splits each answer into all rows plus per-state lists and carries that
 * split as the reading's kept value. takeReading recognises the split and hands it to takeSorted,
 * which stores it and shows the rows of whatever state the shown callback names at that moment.
 */
#include "MyTaskListModel.h"

#include "OffThread.h"
#include "TaskActions.h"

#include <utility>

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
    // toVariantList keeps null rows as they came.
    return answer.list(QStringLiteral("taskList")).toVariantList();
}

QVariantList MyTaskListModel::ByState::rows(TaskInfo::TaskStateCode state) const
{
    switch (state) {
    case TaskInfo::TaskStateCode::Todo:
        return todo;
    case TaskInfo::TaskStateCode::Doing:
        return doing;
    case TaskInfo::TaskStateCode::Done:
        return done;
    case TaskInfo::TaskStateCode::All:
        return all;
    // Any other state, such as a returned work order, gets an empty list.
    default:
        return {};
    }
}

MyTaskListModel::ByState MyTaskListModel::sortedByState(const QVariantList &rows)
{
    ByState sorted;
    sorted.all = rows;
    for (const QVariant &row : rows) {
        // Rows whose state matches none of the three cases land only in all.
        switch (TaskInfo::TaskStateCode(TaskInfo::state(row.toMap()))) {
        case TaskInfo::TaskStateCode::Todo:
            sorted.todo.append(row);
            break;
        case TaskInfo::TaskStateCode::Doing:
            sorted.doing.append(row);
            break;
        case TaskInfo::TaskStateCode::Done:
            sorted.done.append(row);
            break;
        default:
            break;
        }
    }
    return sorted;
}

void MyTaskListModel::sortByState(ShownState shown)
{
    m_shownState = std::move(shown);
    // The reader captures nothing and calls only static functions, so it touches no model state.
    // The full split travels in the kept value, and all is passed separately as the rows.
    setReader([](const AnswerEnvelope &answer) {
        ByState sorted = sortedByState(rowsAsSent(answer));
        QVariantList all = sorted.all;
        return Reading {std::move(all), QVariant::fromValue(std::move(sorted))};
    });
}

void MyTaskListModel::takeSorted(ByState sorted)
{
    // The lists replaced hold tens of thousands of rows: they are freed on a worker.
    OffThread::dispose(std::exchange(m_byState, std::move(sorted)));
    const std::optional<TaskInfo::TaskStateCode> state
        = m_shownState ? m_shownState() : std::optional(TaskInfo::TaskStateCode::All);
    if (state)
        setRows(m_byState.rows(*state));
}

void MyTaskListModel::takeReading(Reading reading)
{
    // A reading without a ByState, for example one read before sortByState was set, goes to the
    // base handling.
    if (!reading.kept.canConvert<ByState>()) {
        RemoteListModel::takeReading(std::move(reading));
        return;
    }
    takeSorted(reading.kept.value<ByState>());
}
