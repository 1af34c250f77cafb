#pragma once

// The applications a bulk-upload test stores and uploads, and a batch run to its end, shared by
// the batch tests and the child process of the kill trial (which has no widgets).

#include "BatchUpload.h"
#include "StoreTrial.h"
#include "StoredKeys.h"
#include "UserDefaults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <memory>
#include <optional>

namespace BatchTrial {

inline QVariantMap userInfo(const QString &uploadUrl)
{
    return {{QStringLiteral("userId"), QStringLiteral("10231")},
            {QStringLiteral("orgId"), QStringLiteral("1100")},
            {QStringLiteral("empName"), QStringLiteral("张伟")},
            {QStringLiteral("serverUrl"), uploadUrl},
            {QStringLiteral("interServerUrl"), uploadUrl}};
}

// The signed-in user's stored record gains the upload addresses of the test back end's upload
// server; false when it could not be stored.
inline bool storeUploadAddresses(const QString &uploadUrl)
{
    UserDefaults &defaults = UserDefaults::standard();
    QVariantMap user = defaults.objectForKey(StoredKey::userInfo).toMap();
    user.insert(userInfo(uploadUrl));
    return defaults.setObject(user, StoredKey::userInfo) && defaults.synchronize();
}

// Two photographs per application, their names led by a prefix of the caller's (a trial's
// children share one upload server).
inline QStringList photosOf(const QString &id, const QString &prefix = {})
{
    return {prefix + id + QStringLiteral("-0.jpg"), prefix + id + QStringLiteral("-1.jpg")};
}

// Stores the application with its photograph files; false when either could not be written.
inline bool store(ApplicationStore &store, const QString &id, TreatyStatus status = TreatyStatus::Untreated,
                  const QString &prefix = {})
{
    const QStringList photos = photosOf(id, prefix);
    for (const QString &name : photos)
        if (!StoreTrial::writePhoto(name))
            return false;
    return store.append(StoreTrial::application(id, photos, 0, status)).ok();
}

struct Run
{
    std::optional<BatchUpload::Result> result;
    QStringList texts;
};

inline BatchUpload::Callbacks recordInto(const std::shared_ptr<Run> &run)
{
    return {[run](const QString &text, double) { run->texts << text; },
            [run](const BatchUpload::Result &result) { run->result = result; }};
}

// Starts a batch of these applications on the intranet and waits for its end.
inline std::shared_ptr<Run> upload(const QStringList &ids, const QVariantMap &user, bool resendInDoubt = false,
                                   int timeoutMs = 20000)
{
    BatchUpload::Order order;
    order.recordIds = ids;
    order.userInfo = user;
    order.resendInDoubt = resendInDoubt;
    order.locationInfo = {{QStringLiteral("latitude"), QStringLiteral("31.23040")},
                          {QStringLiteral("longitude"), QStringLiteral("121.47370")}};
    auto run = std::make_shared<Run>();
    BatchUpload::start(order, nullptr, recordInto(run));
    (void)QTest::qWaitFor([&] { return run->result.has_value(); }, timeoutMs);
    return run;
}

// The stored applications by id: their status, or nothing when removed.
inline QHash<QString, int> statuses()
{
    ApplicationStore store;
    QHash<QString, int> out;
    for (const StoredApplication &application : store.load().applications)
        out.insert(application.info.id(), application.info.statusCode().value_or(-99));
    return out;
}

// The record ids of a text upload's body as it went over the wire.
inline QStringList postedIds(const QByteArray &body)
{
    QStringList ids;
    for (const QJsonValue &value : QJsonDocument::fromJson(body).array())
        ids << value.toObject().value(QStringLiteral("merInfo")).toObject().value(QStringLiteral("recordId")).toString();
    return ids;
}

} // namespace BatchTrial
