#pragma once

#include <QString>

class UserRecord;

// The back-end actions of the collection form, as the action path with its query. Both are GETs
// with an empty parameter dictionary; every value is escaped as one query component.
namespace CollectActions {

// The collection template: the sections of the form, in order.
QString initBusinessIndex(const UserRecord &user);

// The document types of the photo section, for the template entry's "actionId" and
// "templetVersion" as the template gave them.
QString getMerDocument(const UserRecord &user, const QString &actionId, const QString &templetVersion);

} // namespace CollectActions
