#pragma once

// Applications as the collection form saves them, and the fixed run of store changes that the kill
// trial makes in a child process and replays in the test to know every state the file may be in.

#include "ApplicationStore.h"
#include "CollectRecord.h"
#include "MerApply.h"
#include "MerInfo.h"
#include "MerPhoto.h"
#include "Paths.h"
#include "StoredKeys.h"
#include "TestUsers.h"
#include "UserDefaults.h"

#include <QDateTime>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace StoreTrial {

// The document type of the trial's photographs: 营业执照.
inline const QVariantMap Licence {{QStringLiteral("documentTypeId"), QStringLiteral("12")},
                                  {QStringLiteral("documentTypeName"), QStringLiteral("营业执照")},
                                  {QStringLiteral("branchDocumentTypeId"), QStringLiteral("3")}};

// Whether a photograph of that name is in Documents.
inline bool inDocuments(const QString &name)
{
    return QFile::exists(Paths::documentFile(name));
}

inline MerPhoto::Owner owner()
{
    return {QStringLiteral("1100"), QStringLiteral("10231"), QStringLiteral("https://upload.example/up")};
}

// Every field the form fills, with texts of the length people type; revision tells edits apart.
inline TreatyInfo application(const QString &id, const QStringList &photos, int revision = 0,
                              TreatyStatus status = TreatyStatus::Untreated)
{
    QVariantMap controls;
    for (const QString &field : CollectFields::keys(QStringLiteral("merInfo")))
        controls.insert(field, QStringLiteral("%1 %2 第%3版").arg(field, id).arg(revision));
    const QDateTime savedAt(QDate(2026, 12, 14), QTime(9, 0).addSecs(revision));
    const MerInfo merInfo = CollectRecord::collectedMerInfo(
        controls, {QStringLiteral("10231"), QStringLiteral("BU-7"), QStringLiteral("G-3"), QStringLiteral("1100")}, id,
        savedAt);
    MerApply apply;
    apply.name = QStringLiteral("标准收单");
    apply.equipmentTypeId = QStringLiteral("2");
    apply.MMCBig = QStringLiteral("5");
    apply.MerCess = QStringLiteral("0.38%");
    QVariantList photoList;
    for (const QString &name : photos)
        photoList << MerPhoto::taken(id, Licence, owner(), name).toDictionary();
    const QVariantMap submitDict {{QStringLiteral("merInfo"), merInfo.toDictionary()},
                                  {QStringLiteral("merApply"), apply.toDictionary()},
                                  {QStringLiteral("merPhotoList"), photoList}};
    return TreatyInfo::collected(id, submitDict, status, savedAt);
}

// The same application as another user collected it: its merInfo names that "userId" and
// organisation ("branchOrgCode"); empty ones are left out, as a form without a base section
// leaves them.
inline TreatyInfo collectedBy(TreatyInfo application, const QString &userId, const QString &orgId)
{
    QVariantMap submitDict = application.submitted();
    QVariantMap merInfo = submitDict.value(QStringLiteral("merInfo")).toMap();
    merInfo.remove(QStringLiteral("userId"));
    merInfo.remove(QStringLiteral("branchOrgCode"));
    if (!userId.isEmpty())
        merInfo.insert(QStringLiteral("userId"), userId);
    if (!orgId.isEmpty())
        merInfo.insert(QStringLiteral("branchOrgCode"), orgId);
    submitDict.insert(QStringLiteral("merInfo"), merInfo);
    application.submitDict = submitDict;
    return application;
}

// The user signed in as the sign-in leaves the user defaults (for what reads only the record): by
// default the one who collected the applications above.
inline void signIn(const TestUsers::DemoUser &user = TestUsers::ZhangWei)
{
    UserDefaults::standard().setObject(TestUsers::storedRecord(user), StoredKey::userInfo);
}

// A photograph file in Documents, as the camera would have left it.
inline bool writePhoto(const QString &name)
{
    QFile file(Paths::documentFile(name));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(QByteArray("\xFF\xD8\xFF\xE0 photograph ") + name.toUtf8()) > 0;
}

// The bulk upload's stages as it keeps them in the store (ApplicationStore::writeJournals): these
// applications' journals at a stage.
inline StoreResult atStage(ApplicationStore &store, const QStringList &recordIds, SubmissionRecord::Stage stage)
{
    SubmissionRecord record;
    record.stage = stage;
    QList<ApplicationStore::JournalEntry> entries;
    for (const QString &id : recordIds)
        entries.append({id, record, std::nullopt, std::nullopt});
    return store.writeJournals(entries);
}

inline StoreResult textsPosted(ApplicationStore &store, const QStringList &recordIds)
{
    return atStage(store, recordIds, SubmissionRecord::Stage::Posting);
}

// Registered: the journals say so (those the back end has the text of), then the applications go.
inline StoreResult registered(ApplicationStore &store, const QStringList &recordIds)
{
    const StoreResult marked = atStage(store, recordIds, SubmissionRecord::Stage::Registered);
    if (!marked.ok() && marked.error != StoreError::NotFound)
        return marked;
    return store.removeRegistered(recordIds);
}

// The upload server's entries for photographs, as it confirms them.
inline QVariantList uploadEntries(const QStringList &names)
{
    QVariantList entries;
    for (const QString &name : names)
        entries << QVariantMap {{QStringLiteral("UploadFileName"), name},
                                {QStringLiteral("FilePath"), QString(QStringLiteral("/up/") + name)},
                                {QStringLiteral("FileSize"), QStringLiteral("20")}};
    return entries;
}

inline StoreResult photosUploaded(ApplicationStore &store, const QString &recordId, const QStringList &names,
                                  const QVariantList &entries)
{
    SubmissionRecord uploaded;
    uploaded.stage = SubmissionRecord::Stage::Uploaded;
    uploaded.fileNames = names;
    uploaded.uploadReturnInfo = entries;
    return store.writeJournals({{recordId, uploaded, std::nullopt, std::nullopt}});
}

struct Step
{
    QString what;
    QStringList newPhotos; // written before the change
    std::function<StoreResult(ApplicationStore &)> run;
};

inline QString seedId(int n)
{
    return QStringLiteral("A%1").arg(n, 2, 10, QLatin1Char('0'));
}

inline QStringList seedPhotos(int n)
{
    return {seedId(n) + QStringLiteral("-0.jpg"), seedId(n) + QStringLiteral("-1.jpg"),
            seedId(n) + QStringLiteral("-2.jpg")};
}

// Thirty applications saved, then rounds of what the screens do: an edit that drops a
// photograph and takes a new one, a bulk upload's status and journal, a registration recorded and
// then its removal that deletes photographs, a user's deletion that deletes them too, and a new
// application.
inline QList<Step> steps()
{
    constexpr int Seeded = 30;
    constexpr int Rounds = 10;
    QList<Step> list;
    for (int n = 0; n < Seeded; ++n)
        list << Step {QStringLiteral("append %1").arg(seedId(n)), seedPhotos(n),
                      [n](ApplicationStore &store) { return store.append(application(seedId(n), seedPhotos(n))); }};
    for (int r = 0; r < Rounds; ++r) {
        const QString edited = seedId(3 * r);
        const QString uploaded = seedId(3 * r + 1);
        const QString dropped = seedId(3 * r + 2);
        const QString retaken = edited + QStringLiteral("-new.jpg");
        const QStringList editedPhotos {seedPhotos(3 * r).at(1), seedPhotos(3 * r).at(2), retaken};
        const QString added = QStringLiteral("B%1").arg(r);
        const QStringList addedPhotos {added + QStringLiteral("-0.jpg"), added + QStringLiteral("-1.jpg")};
        list << Step {QStringLiteral("edit %1").arg(edited), {retaken}, [=](ApplicationStore &store) {
                          return store.replace(application(edited, editedPhotos, r + 1));
                      }};
        list << Step {QStringLiteral("text accepted %1 %2").arg(uploaded, dropped), {}, [=](ApplicationStore &store) {
                          return store.setStatus({uploaded, dropped}, TreatyStatus::PhotosNotUploaded);
                      }};
        list << Step {QStringLiteral("photographs uploaded %1").arg(uploaded), {}, [=](ApplicationStore &store) {
                          return photosUploaded(store, uploaded, seedPhotos(3 * r + 1),
                                                uploadEntries(seedPhotos(3 * r + 1)));
                      }};
        // The registration as the bulk upload keeps it: recorded, then the application removed.
        list << Step {QStringLiteral("registration recorded %1").arg(uploaded), {}, [=](ApplicationStore &store) {
                          return atStage(store, {uploaded}, SubmissionRecord::Stage::Registered);
                      }};
        list << Step {QStringLiteral("registered %1").arg(uploaded), {},
                      [=](ApplicationStore &store) { return store.removeRegistered({uploaded}); }};
        list << Step {QStringLiteral("deleted by the user %1").arg(dropped), {},
                      [=](ApplicationStore &store) { return store.removeByUser({dropped}); }};
        list << Step {QStringLiteral("append %1").arg(added), addedPhotos,
                      [=](ApplicationStore &store) { return store.append(application(added, addedPhotos)); }};
    }
    return list;
}

} // namespace StoreTrial
