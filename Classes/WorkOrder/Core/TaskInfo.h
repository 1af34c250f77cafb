#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// A work order as the back end sends it: a key/value record under the back end's own names,
// either a list row (an element of "taskList") or the detail record (the first element of the
// detail answer's "jsonData"). Nothing here owns a work order; these are the names and readings
// every work-order screen shares.
namespace TaskInfo {

// The state of "taskState" in a record and of "taskStatus" in the list query.
enum class TaskStateCode {
    Todo = 1, // "待办": execute, forward, return; another member may receive it
    Doing = 2, // "办理中": continue on the perform screen
    Done = 3, // "已办": nothing more to do
    All = 4, // "全部": a query value only, no record carries it
    Returned = 7, // sent back by the back office, not started again
    ReturnedDoing = 8, // sent back, in progress again
};

// The person scope "perStatus" of the list query: "0" everybody, "1" the signed-in user,
// "2" the others.
enum class PersonScope { Everybody = 0, Own = 1, Others = 2 };

// The name of a state in the search's state choice ("待办", "办理中", "已办", "全部"); empty for the
// returned states, which have none there.
QString stateName(TaskStateCode state);

// A value as a text to show or send: texts as they are, numbers without a decimal tail
// (30001, not 30001.0 or 3e4), JSON null, lists and records as the empty text.
QString text(const QVariant &value);
inline QString text(const QVariantMap &record, const QString &key)
{
    return text(record.value(key));
}

// "taskState" read as an integer; 0 when it is missing or not a number.
int state(const QVariantMap &record);

// One field of the detail screen: its label and the key it shows.
struct DetailField
{
    const char16_t *label;
    const char *key;
};

// The 22 fields of a work order's detail, in the order the detail screen shows them.
const QList<DetailField> &detailFields();

} // namespace TaskInfo
