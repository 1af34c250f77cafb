#pragma once

#include "TaskInfo.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

// The back-end actions on work orders, as the action path with its query. Every work-order
// screen builds its requests here and nowhere else. All are GETs with an empty parameter
// dictionary; every value is escaped as one query component, the literal parts stay exactly as
// the back end expects them (its "taskChanage", "chanageType", "userRevcId", "returnTask?&" and
// the trailing "orgUserId=" included).
namespace TaskActions {

// The signed-in user's values the actions send, from the stored user record.
struct Own
{
    QString userId;
    QString orgId; // sent as "orgId" and as "orgCode"
    QString branchUserId;
    QString empName; // the name the user is shown by

    static Own signedIn();
};

// My work orders in one state: page 1 of 1,000 rows, the user's own ("perStatus" 1).
QString myTaskList(const Own &own, TaskInfo::TaskStateCode state);

// The search over the work orders of the user's groups (dates as shown, "yyyy/MM/dd").
struct Search
{
    QString groupId;
    QString taskNo;
    QString startTime;
    QString endTime;
    TaskInfo::TaskStateCode state = TaskInfo::TaskStateCode::All;
    TaskInfo::PersonScope scope = TaskInfo::PersonScope::Everybody;
};
QString searchList(const Own &own, const Search &search);

// The groups of the user's organisation the search chooses from ("groupList").
QString groups(const Own &own);

// The user's work orders the back office returned: page 1 of 1,000 rows.
QString returnedList(const Own &own);

// One work order's detail record, asked for as userId (who asks depends on the screen).
QString detail(const QString &userId, const QString &taskId, const Own &own);

// Takes over another member's pending work order; row is the list row ("id", "userId").
QString receive(const Own &own, const QVariantMap &row);

// Hands one's own work order to a colleague (an element of the colleague lookup's "jsonData":
// "userId", "userName", "branchUserId").
QString forward(const Own &own, const QVariantMap &colleague, const QString &taskId, const QString &reason);

// Gives one's own work order back.
QString returnTask(const Own &own, const QString &taskId, const QString &reason);

// The colleagues a work order can be forwarded to, by name (an empty text finds all).
QString colleagues(const Own &own, const QString &searchText);

// Deletes returned work orders; their ids in list order, joined by ",".
QString deleteTasks(const Own &own, const QStringList &taskIds);

} // namespace TaskActions
