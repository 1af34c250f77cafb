#pragma once

#include "TaskActions.h"
#include "TaskInfo.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

// The filters of the work-order search are kept as a value, the action's own TaskActions::Search:
// each choice as the code it was chosen as, the dates as the query sends them. The query is made
// from that value, never from what the search box shows, so two groups of one name still send
// their own ids. Here: the value the search opens with, the choices that change it, and its rule.
namespace TaskSearchFilter {

// From today to today, "待办", every holder, every group (no group id).
TaskActions::Search opened(const QDate &today);

// A work-order number the search takes: none, or 9 to 15 ASCII letters and digits.
bool isTaskNoAccepted(const QString &taskNo);

// How a date shows in its field and goes in the query, "yyyy/MM/dd"; and back.
QString dateText(const QDate &date);
QDate date(const QString &text);

// The entries of the choice lists, in the order they are offered: what each shows and the code it
// puts into the filter.
struct StateChoice
{
    QString title;
    TaskInfo::TaskStateCode state;
};
struct ScopeChoice
{
    QString title;
    TaskInfo::PersonScope scope;
};
struct GroupChoice
{
    QString title;
    QString groupId;
};
// "待办" 1, "办理中" 2, "已办" 3, "全部" 4.
QList<StateChoice> stateChoices();
// "全部" 0, "本人" 1, "其他人" 2.
QList<ScopeChoice> scopeChoices();
// "全部" (every group, no id) first, then each of the answer's "groupList" records in order, its
// "groupName" with its own "groupId".
QList<GroupChoice> groupChoices(const QVariantList &groupList);

template<typename Choice> QStringList titles(const QList<Choice> &choices)
{
    QStringList out;
    for (const Choice &choice : choices)
        out << choice.title;
    return out;
}

} // namespace TaskSearchFilter
