#pragma once

#include "RemoteListModel.h"
#include "TaskInfo.h"

#include <functional>
#include <optional>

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

    // The rows of an answer by their "taskState", each in answer order: every row, and those to
    // do, in progress and done. A returned work order (7, 8) or any other state stands among all
    // only.
    struct ByState
    {
        QVariantList all;
        QVariantList todo;
        QVariantList doing;
        QVariantList done;

        // The rows of Todo, Doing, Done or All; none for another state.
        QVariantList rows(TaskInfo::TaskStateCode state) const;
    };
    static ByState sortedByState(const QVariantList &rows);

    // The state whose rows an answer shows, asked when the answer comes: Todo, Doing, Done or
    // All; none keeps the rows shown as they are.
    using ShownState = std::function<std::optional<TaskInfo::TaskStateCode>()>;

    // From now on every answer is read as sent and sorted by state on the worker, so that tens of
    // thousands of rows do not stop the screen; the list then shows the rows of the state that
    // shown names (all of them when it names none).
    void sortByState(ShownState shown);
    // The last answer by state (empty before the first, or without sortByState).
    const ByState &byState() const { return m_byState; }
    // An answer sorted already, taken as if it had just come.
    void takeSorted(ByState sorted);

protected:
    void takeReading(Reading reading) override;

private:
    ByState m_byState;
    ShownState m_shownState;
};

Q_DECLARE_METATYPE(MyTaskListModel::ByState)
