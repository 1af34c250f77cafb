#pragma once

#include "TaskActions.h"
#include "UserRecord.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <QVariantMap>

// Some of the demo's users (users.json) as the actions take them, and what the sandbox tests read
// of its answers.
namespace SandboxUsers {
inline const UserRecord ZhangWei(QVariantMap {{"userId", "10231"}, {"orgId", "1100"}});
inline const UserRecord LiNa(QVariantMap {{"userId", "20517"}, {"orgId", "3100"}});
// The work-order actions' form of the first, and a colleague of his as they name him.
inline const TaskActions::Own ZhangWeiOwn {"10231", "1100", "BJ0231", "张伟"};
inline const TaskActions::Own ZhaoLei {"10388", "1100", "BJ0388", "赵磊"};
inline const QVariantMap ZhaoLeiColleague {{"userId", "10388"}, {"userName", "赵磊"}, {"branchUserId", "BJ0388"}};

// The ids of a work-order list's answer, in its order.
inline QStringList idsOf(const QJsonObject &answer)
{
    QStringList ids;
    for (const QJsonValue &row : answer.value("taskList").toArray())
        ids << row.toObject().value("id").toString();
    return ids;
}
} // namespace SandboxUsers
