#pragma once

#include <QString>

class UserRecord;

// The back-end actions of the progress lookup, as the action path with its query. Both are GETs
// with an empty parameter dictionary; every value is escaped as one query component, so a name
// with "&" or "=" stays one name, while the dates keep their slashes ("2025/03/01").
namespace ScheduleActions {

// The applications whose progress can be followed: the first 100 matching the name and the dates
// ("yyyy/MM/dd", as the fields show them; an end before the start goes as picked).
struct Search
{
    QString merchantName;
    QString startTime;
    QString endTime;
};
constexpr int PageSize = 100;
QString search(const UserRecord &user, const Search &search);

// Where one application stands: its status, terminals installed and its two node lists.
QString scheduleStatus(const UserRecord &user, const QString &protocolId);

} // namespace ScheduleActions
