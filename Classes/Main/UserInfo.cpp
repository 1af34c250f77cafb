/*
 * Turns sign-in records into a storable form and keeps the password in the keychain.
 * storableRecord copies a map key by key through withoutNulls. withoutNulls calls storableRecord
 * again for nested maps and recurses on lists, so nulls are replaced at every depth. storePassword
 * writes the keychain item; if the write fails, it removes the item before it reports.
 */
#include "UserInfo.h"

#include "Keychain.h"
#include "Log.h"

#include <QVariantList>

namespace UserInfo {

namespace {

QVariant withoutNulls(const QVariant &value)
{
    // Both an invalid or null variant and one holding nullptr count as null. Example: {"a": null,
    // "b": [1, null, {"c": null}]} becomes {"a": "", "b": [1, "", {"c": ""}]}.
    if (value.isNull() || value.typeId() == QMetaType::Nullptr)
        return QStringLiteral("");
    if (value.typeId() == QMetaType::QVariantMap)
        return storableRecord(value.toMap());
    if (value.typeId() == QMetaType::QVariantList) {
        QVariantList list = value.toList();
        for (QVariant &item : list)
            item = withoutNulls(item);
        return list;
    }
    return value;
}

} // namespace

QVariantMap storableRecord(const QVariantMap &record)
{
    QVariantMap copy;
    for (auto it = record.cbegin(); it != record.cend(); ++it)
        copy.insert(it.key(), withoutNulls(it.value()));
    return copy;
}

void storePassword(const QString &userName, const QString &password, QObject *context,
                   std::function<void(bool stored)> done)
{
    const QString item = QStringLiteral("userPwd");
    Keychain::write(item, KeychainItem {userName, password}, context,
                    [item, context, done = std::move(done)](const Keychain::Result &result) {
                        if (result.ok()) {
                            if (done)
                                done(true);
                            return;
                        }
                        qCWarning(lcStore).noquote() << "the password could not be stored; forgetting the old one";
                        // done(false) follows the removal whatever the removal's own result.
                        Keychain::remove(item, context, [done](const Keychain::Result &) {
                            if (done)
                                done(false);
                        });
                    });
}

} // namespace UserInfo
