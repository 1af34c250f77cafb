/*
 * Builds the search's opening filter and its choice lists, with both date conversions going
 * through the one Formats day pattern so shown and parsed dates agree.
 */
#include "TaskSearchFilter.h"

#include "Formats.h"

#include <QRegularExpression>
#include <QVariantMap>

namespace {

const QString AllTitle = QStringLiteral("全部");

} // namespace

namespace TaskSearchFilter {

TaskActions::Search opened(const QDate &today)
{
    TaskActions::Search filter;
    // Both ends are today, so the first query covers a single day.
    filter.startTime = dateText(today);
    filter.endTime = dateText(today);
    filter.state = TaskInfo::TaskStateCode::Todo;
    filter.scope = TaskInfo::PersonScope::Everybody;
    return filter;
}

bool isTaskNoAccepted(const QString &taskNo)
{
    // Anchored, so the whole number must match: 9 letters or digits pass, 8 fail, and so does a
    // hyphen anywhere. Compiled once, as a static.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9]{9,15}")));
    // An empty number is accepted: the search then has no number to filter by.
    return taskNo.isEmpty() || pattern.match(taskNo).hasMatch();
}

QString dateText(const QDate &date)
{
    return Formats::day(date);
}

QDate date(const QString &text)
{
    // A text not in the day pattern gives an invalid QDate.
    return QDate::fromString(text, Formats::Day);
}

QList<StateChoice> stateChoices()
{
    using TaskInfo::TaskStateCode;
    QList<StateChoice> out;
    // The list order is the order the choices are offered in.
    for (TaskStateCode state : {TaskStateCode::Todo, TaskStateCode::Doing, TaskStateCode::Done, TaskStateCode::All})
        out.append({TaskInfo::stateName(state), state});
    return out;
}

QList<ScopeChoice> scopeChoices()
{
    using TaskInfo::PersonScope;
    return {{AllTitle, PersonScope::Everybody},
            {QStringLiteral("本人"), PersonScope::Own},
            {QStringLiteral("其他人"), PersonScope::Others}};
}

QList<GroupChoice> groupChoices(const QVariantList &groupList)
{
    // "全部" comes first with a null group id, meaning no group filter.
    QList<GroupChoice> out {{AllTitle, QString()}};
    for (const QVariant &group : groupList) {
        const QVariantMap record = group.toMap();
        out.append({TaskInfo::text(record, QStringLiteral("groupName")), TaskInfo::text(record, QStringLiteral("groupId"))});
    }
    return out;
}

} // namespace TaskSearchFilter
