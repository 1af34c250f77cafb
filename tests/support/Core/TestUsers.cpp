/*
 * Reproduces on the device what a password sign-in stores, for demo users whose records come from
 * the sandbox's users.json. signIn stores the record through UserInfo::storeRecord, then writes
 * the user defaults and the keychain password, marks the user signed in on a back end if one is
 * given, and begins the session last. startSignedIn pairs this with a freshly started TestBackend.
 * nobodySignedIn undoes it: it ends the session, empties the defaults and removes both keychain
 * items.
 */
#include "TestUsers.h"

#include "AnswerEnvelope.h"
#include "Keychain.h"
#include "SandboxServer.h"
#include "Session.h"
#include "StoredKeys.h"
#include "TestBackend.h"
#include "UserDefaults.h"
#include "UserInfo.h"
#include "UserRecord.h"

#include <QJsonArray>
#include <QJsonObject>

namespace TestUsers {

QVariantMap answerRecord(const DemoUser &user)
{
    // Users are matched by userName and the first match wins; with no match the result is an empty
    // map, which signIn treats as a failure.
    for (const QJsonValue &entry : SandboxServer::dataFile(QStringLiteral("users.json")).object().value("users").toArray())
        if (entry.toObject().value("userName").toString() == user.userName)
            return entry.toObject().value("record").toObject().toVariantMap();
    return {};
}

QVariantMap storedRecord(const DemoUser &user)
{
    return AnswerEnvelope::replacingNulls(answerRecord(user));
}

bool signIn(const DemoUser &user, TestBackend *backend)
{
    const QVariantMap record = answerRecord(user);
    if (record.isEmpty())
        return false;
    UserDefaults &defaults = UserDefaults::standard();
    // The record is read back from what storeRecord returns, so the organisation name and id match
    // what was stored.
    const UserRecord stored(UserInfo::storeRecord(record));
    defaults.setString(user.userName, StoredKey::userName);
    defaults.setString(stored.orgName(), StoredKey::userOrgName);
    defaults.setString(stored.orgId(), StoredKey::userOrgId);
    defaults.setInteger(0, StoredKey::autoLogin);
    // The defaults are written before the keychain; when either step fails, false is returned and
    // the steps before it stay stored.
    if (!defaults.synchronize()) {
        qWarning("sign-in: the user defaults were not written");
        return false;
    }
    const Keychain::Result written = Keychain::writeBlocking(StoredKey::userPwd, KeychainItem {user.userName, user.password},
                                                             SecretStoreWaitMs);
    if (!written.ok()) {
        qWarning("sign-in: the password was not kept: %s", qPrintable(written.errorText));
        return false;
    }
    // A null backend leaves the server's sign-in state alone.
    if (backend)
        (*backend)->setSignedIn(user.userId, true);
    Session::instance()->begin();
    return true;
}

std::unique_ptr<TestBackend> startSignedIn(const DemoUser &user)
{
    auto backend = std::make_unique<TestBackend>();
    // On failure the back end is destroyed here, and its destructor removes the config.json it
    // wrote.
    if (!backend->start() || !signIn(user, backend.get()))
        return nullptr;
    return backend;
}

bool nobodySignedIn()
{
    // First: the end of a session writes "autoLogin".
    Session::instance()->signOut();
    clearUserDefaults();
    // The && stops at the first failure: if the password cannot be removed, the gesture item is
    // not tried.
    return Keychain::removeBlocking(StoredKey::userPwd, SecretStoreWaitMs).ok()
        && Keychain::removeBlocking(StoredKey::gesture, SecretStoreWaitMs).ok();
}

void clearUserDefaults()
{
    UserDefaults &defaults = UserDefaults::standard();
    // keys() returns a copy of the list, so removing entries while looping over it is fine.
    for (const QString &key : defaults.dictionaryRepresentation().keys())
        defaults.removeObjectForKey(key);
    defaults.synchronize();
}

} // namespace TestUsers
