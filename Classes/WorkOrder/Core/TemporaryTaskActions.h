#pragma once

#include <QString>

class UserRecord;

// The back-end actions of the temporary work order, as the action path with its query. All
// values are escaped as one query component each, and the path is built once: nothing escapes
// it again on its way out.
namespace TemporaryTaskActions {

// The merchant, its sub-branches and their terminals, by merchant number ("merchantList").
QString merchantInfo(const UserRecord &user, const QString &merchantNo);
// The business types a temporary work order may have ("typeList").
QString occasionalTaskType(const UserRecord &user);
// The document types to photograph for a business type (its "id" and "branchTaskTypeId").
QString taskTempDocument(const UserRecord &user, const QString &taskTypeId, const QString &branchTaskTypeId);
// The info type of the photographs ("questionlist").
QString documentHostType(const UserRecord &user);
// The POST of the work order itself (its body is TemporaryTaskInfo).
QString temporaryTask(const UserRecord &user);

// A merchant number the user types: letters and digits only, at least one. Anything else is
// refused before it reaches a query.
bool isMerchantNumber(const QString &text);

} // namespace TemporaryTaskActions
