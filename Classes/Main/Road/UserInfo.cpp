/*
 * Keeps what the sign-in stores about the user: the typed name and the user record in the user
 * defaults, and the password in the keychain. Keychain reads and writes are asynchronous, and
 * their results arrive in callbacks tied to a context object.
 */
#include "UserInfo.h"

#include "AnswerEnvelope.h"
#include "Keychain.h"
#include "Log.h"
#include "UserDefaults.h"
#include "UserRecord.h"

namespace UserInfo {

QString userName()
{
    return UserDefaults::standard().stringForKey(StoredKey::userName);
}

QString displayName()
{
    const QString name = UserRecord::stored().empName();
    // Falls back to the typed user name when the record has no employee name, for example when no
    // record has been stored yet.
    return name.isEmpty() ? userName() : name;
}

QVariantMap storeRecord(const QVariantMap &answerRecord)
{
    const QVariantMap record = AnswerEnvelope::replacingNulls(answerRecord);
    // A failed write is only logged, and the cleaned record is returned either way, so the caller
    // can use it while the stored copy stays the earlier one.
    if (!UserDefaults::standard().setObject(record, StoredKey::userInfo))
        qCWarning(lcStore).noquote() << "the user record could not be stored; the stored one stays";
    return record;
}

void readPassword(QObject *context, std::function<void(const QString &password)> done)
{
    Keychain::read(StoredKey::userPwd, context, [done = std::move(done)](const Keychain::Result &result) {
        // A missing item is normal before the first sign-in, so only other errors are logged; on
        // any failure done gets the empty text.
        if (!result.ok() && result.error != Keychain::Error::NotFound)
            qCWarning(lcStore).noquote() << "stored password not readable:" << result.errorText;
        done(result.ok() ? result.item.value : QString());
    });
}

void storePassword(const QString &userName, const QString &password, QObject *context,
                   std::function<void(bool stored)> done)
{
    // One name serves both the old user-defaults copy and the keychain item.
    const QString item = StoredKey::userPwd;
    // Only the keychain keeps the password: a plain copy an older version left goes.
    UserDefaults &defaults = UserDefaults::standard();
    // The defaults are synchronised only when a copy was really removed.
    if (defaults.contains(item)) {
        defaults.removeObjectForKey(item);
        defaults.synchronize();
    }
    Keychain::write(item, KeychainItem {userName, password}, context,
                    [item, context, done = std::move(done)](const Keychain::Result &result) {
                        if (result.ok()) {
                            // done defaults to empty, so it is tested before each call.
                            if (done)
                                done(true);
                            return;
                        }
                        qCWarning(lcStore).noquote() << "the password could not be stored; forgetting the old one";
                        // Not waited for: a store that refused the write may never answer the
                        // removal either, and the sign-in must not hang on it.
                        Keychain::remove(item, context, [](const Keychain::Result &removed) {
                            // Failure of the removal is only logged; nothing else depends on it.
                            if (!removed.ok())
                                qCWarning(lcStore).noquote() << "the old password could not be removed either";
                        });
                        // done(false) runs at once, before the removal has answered.
                        if (done)
                            done(false);
                    });
}

} // namespace UserInfo
