#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>

class QObject;

// The signed-in user's record ("userInfo" in the user defaults) and the stored password (the
// keychain item "userPwd"), as the sign-in screens keep them.
namespace UserInfo {

// The record of a sign-in answer as it is stored: every null becomes the empty text. Nested
// containers get the same treatment, since the user defaults cannot carry a null at any depth and
// would otherwise refuse the whole record.
QVariantMap storableRecord(const QVariantMap &record);

// Replaces the stored password (account: the user name as typed). When the secret store refuses,
// the old item is removed rather than left behind: a password of another user or an older one
// would otherwise be sent by the next gesture sign-in. done(true) once the new one is stored.
void storePassword(const QString &userName, const QString &password, QObject *context,
                   std::function<void(bool stored)> done = {});

} // namespace UserInfo
