#pragma once

#include "TaskActions.h"
#include "UserRecord.h"

#include <QVariantMap>

// Two of the demo's users (users.json) as the actions take them.
namespace SandboxUsers {
inline const UserRecord ZhangWei(QVariantMap {{"userId", "10231"}, {"orgId", "1100"}});
inline const UserRecord LiNa(QVariantMap {{"userId", "20517"}, {"orgId", "3100"}});
// The work-order actions' form of the first.
inline const TaskActions::Own ZhangWeiOwn {"10231", "1100", "BJ0231", "张伟"};
} // namespace SandboxUsers
