#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>

class QObject;

// What the sign-in keeps of the user: the record ("userInfo" in the user defaults; screens read
// it through UserRecord), the user name as typed and the password (the keychain item "userPwd").
namespace UserInfo {

// The user name typed at the last sign-in ("userName"); empty when there was none.
QString userName();

// The name to greet the user by: the record's "empName", else the stored user name.
QString displayName();

// Stores the record of a sign-in answer as "userInfo", every null (nested ones too) made the
// empty text, and returns what was stored. Not synchronised: the caller writes its other keys
// first.
QVariantMap storeRecord(const QVariantMap &answerRecord);

// Reads the stored password; done gets the empty text when there is none or the secret store
// cannot answer (logged). done does not run when context is destroyed first.
void readPassword(QObject *context, std::function<void(const QString &password)> done);

// Replaces the stored password (account: the user name as typed). When the secret store refuses,
// the old item is removed rather than left behind: a password of another user or an older one
// would otherwise be sent by the next gesture sign-in (done(false) does not wait for that removal).
// done(true) once the new one is stored.
// A plain copy in the user defaults (an older version's) is removed first.
void storePassword(const QString &userName, const QString &password, QObject *context,
                   std::function<void(bool stored)> done = {});

} // namespace UserInfo
