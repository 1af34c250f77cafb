/*
 * Keeps each stored application's upload journal inside its map under "uploadJournal" and keeps
 * its "status" in step with it. of() turns the map back into a SubmissionRecord, reading either a
 * full record or a shorter form of flags and photograph names, and treats a delivered status as an
 * accepted text. put() writes a record and recomputes the status, setStatus() goes the other way,
 * and apply() runs them in that order before patching the location. StoredJournal exposes one
 * application's journal to a SubmissionJob, reading and writing the store by record id on every
 * call.
 */
#include "ApplicationJournal.h"

#include "ApplicationStore.h"

#include "Log.h"
#include "PropertyList.h"
#include "RecordFields.h"
#include "TreatyInfo.h"

#include <QJsonObject>

namespace {

const QString UploadJournalKey = QStringLiteral("uploadJournal");
const QString StatusKey = QStringLiteral("status");

using Stage = SubmissionRecord::Stage;

bool deliveredStatus(const QVariant &status)
{
    return treatyTextDelivered(wholeNumber(status));
}

// The record as the file keeps it: what a bulk upload leaves empty stays out.
QVariant storedJournal(const SubmissionRecord &record)
{
    // An empty text path, empty record id, null body, upload type 0 and empty return info are
    // dropped; put() treats an invalid normalized result as a failure.
    QVariantMap map = record.toJson().toVariantMap();
    for (const char *key : {"textPath", "recordId"})
        if (map.value(QLatin1String(key)).toString().isEmpty())
            map.remove(QLatin1String(key));
    if (!record.textBody.isValid() || record.textBody.isNull())
        map.remove(QStringLiteral("textBody"));
    if (record.uploadType == 0)
        map.remove(QStringLiteral("uploadType"));
    if (record.uploadReturnInfo.isEmpty())
        map.remove(QStringLiteral("uploadReturnInfo"));
    return PropertyList::normalized(map);
}

} // namespace

namespace ApplicationJournal {

SubmissionRecord of(const QVariantMap &application)
{
    SubmissionRecord record;
    QVariantMap kept;
    // A journal that is not a map leaves the record empty, and only the status below can still
    // make it Accepted.
    if (RecordFields::asMap(application.value(UploadJournalKey), &kept)) {
        // With a "stage" the map is a full record; one that fails to parse is logged and left at
        // None, so the status decides.
        if (kept.contains(QStringLiteral("stage"))) {
            if (std::unique_ptr<SubmissionRecord> read = SubmissionRecord::fromJson(QJsonObject::fromVariantMap(kept)))
                record = *read;
            else
                qCWarning(lcStore).noquote() << "an application's upload journal is no record; its status stands for it:"
                                             << application.value(QStringLiteral("recordId")).toString();
        } else {
            // Only a real boolean true counts: a string or a number does not.
            const auto flag = [&kept](const char *key) {
                const QVariant value = kept.value(QLatin1String(key));
                return value.typeId() == QMetaType::Bool && value.toBool();
            };
            QStringList uploaded;
            // Entries that are not strings are skipped.
            for (const QVariant &name : kept.value(QStringLiteral("uploadedPhotos")).toList())
                if (name.typeId() == QMetaType::QString)
                    uploaded << name.toString();
            // Accepted text with uploaded names means Uploaded; accepted alone means Accepted; in
            // doubt alone means Posting; no flag leaves None.
            if (flag("textAccepted") && !uploaded.isEmpty()) {
                record.stage = Stage::Uploaded;
                record.fileNames = uploaded;
                record.uploadReturnInfo = kept.value(QStringLiteral("uploadReturnInfo")).toList();
            } else if (flag("textAccepted")) {
                record.stage = Stage::Accepted;
            } else if (flag("textInDoubt")) {
                record.stage = Stage::Posting;
            }
        }
    }
    // A status that says the back end has the text, written before there was a journal, is one.
    if (!record.textAccepted() && deliveredStatus(application.value(StatusKey))) {
        // The replacing record keeps nothing from the journal, not even its file names.
        record = SubmissionRecord();
        record.stage = Stage::Accepted;
    }
    return record;
}

bool put(StoreFile::Element &element, const SubmissionRecord &record, QString *error)
{
    // The element is made whole before any key is read or written; when that fails, nothing
    // changes.
    if (!element.makeWhole(error))
        return false;
    // A Posting record never overwrites one whose text is accepted: the call reports success and
    // leaves journal and status untouched.
    if (record.stage == Stage::Posting && of(element.map).textAccepted())
        return true;
    if (record.stage == Stage::None) {
        // Stage None removes the key rather than storing an empty record.
        element.map.remove(UploadJournalKey);
    } else {
        const QVariant kept = storedJournal(record);
        if (!kept.isValid()) {
            if (error)
                *error = QStringLiteral("the upload journal cannot be stored");
            return false;
        }
        element.map.insert(UploadJournalKey, kept);
    }
    const std::optional<qint64> status = wholeNumber(element.map.value(StatusKey));
    // The status is rewritten only when treatyStatusWithJournal gives a value other than the
    // stored one, but both keys are marked changed either way.
    if (const std::optional<qint64> next = treatyStatusWithJournal(record.stage, status); next != status)
        element.map.insert(StatusKey, qlonglong(*next));
    element.changedKeys << UploadJournalKey << StatusKey;
    return true;
}

bool setStatus(StoreFile::Element &element, TreatyStatus status, QString *error)
{
    if (!element.makeWhole(error))
        return false;
    SubmissionRecord journal = of(element.map);
    // A delivered status keeps an accepted journal with its names or starts a bare Accepted one;
    // any other status clears the journal, which put() then removes.
    if (treatyTextDelivered(qint64(status))) {
        if (!journal.textAccepted()) {
            journal = SubmissionRecord();
            journal.stage = Stage::Accepted;
        }
    } else {
        journal = SubmissionRecord();
    }
    // Inserted before put(), which may change it again to suit the journal's stage.
    element.map.insert(StatusKey, qlonglong(status));
    return put(element, journal, error);
}

bool apply(StoreFile::Element &element, const std::optional<SubmissionRecord> &record,
           const std::optional<TreatyStatus> &status, const QVariant &locationInfo, QString *error)
{
    // Record first, then status: setStatus() reads, and may replace, what put() just wrote.
    if (record && !put(element, *record, error))
        return false;
    if (status && !setStatus(element, *status, error))
        return false;
    if (locationInfo.isValid()) {
        const QString submitKey = QStringLiteral("submitDict");
        QVariantMap submitDict;
        if (!element.makeWhole(error))
            return false;
        // The location goes only into an existing submitDict map; an application without one, or
        // with a non-map there, gets none and still reports success.
        if (RecordFields::asMap(element.map.value(submitKey), &submitDict)) {
            submitDict.insert(QStringLiteral("locationInfo"), locationInfo);
            element.map.insert(submitKey, submitDict);
            element.changedKeys << submitKey;
        }
    }
    return true;
}

} // namespace ApplicationJournal

namespace {

// One stored application's journal for a SubmissionJob (ApplicationStore::journal).
class StoredJournal : public SubmissionJournal
{
public:
    explicit StoredJournal(const QString &recordId) : m_recordId(recordId) { }

    // The store file's path, '#', then the record id, so applications sharing one file have
    // distinct identities.
    QString identity() const override { return ApplicationStore::filePath() + QLatin1Char('#') + m_recordId; }

    SubmissionRecord read() override
    {
        // Each read loads the store afresh; an application no longer there reads as an empty
        // record.
        ApplicationStore store;
        const StoreContents contents = store.load({m_recordId});
        return contents.applications.isEmpty() ? SubmissionRecord() : contents.applications.first().journal;
    }

    bool write(const SubmissionRecord &record, QString *errorText) override
    {
        ApplicationStore store;
        StoreResult result = store.writeJournals({{m_recordId, record, {}, {}}});
        // Registered: the application is done, and goes with its photographs.
        if (result.ok() && record.stage == SubmissionRecord::Stage::Registered)
            result = store.removeRegistered({m_recordId});
        // The error text is the error's name and the store's detail joined by ": ".
        if (!result.ok() && errorText)
            *errorText = storeErrorName(result.error) + QStringLiteral(": ") + result.detail;
        return result.ok();
    }

    void clear() override
    {
        const SubmissionRecord record = read();
        // An application with no journal is left alone.
        if (record.stage == Stage::None)
            return;
        // Nothing more owed for a text the back end has: the submission is done, and so is the
        // application.
        ApplicationStore store;
        // An accepted text removes the application, while an earlier stage is written back as an
        // empty journal; a failure is only logged, since clear() returns nothing.
        const StoreResult result = record.textAccepted()
            ? store.removeRegistered({m_recordId})
            : store.writeJournals({{m_recordId, SubmissionRecord(), {}, {}}});
        if (!result.ok())
            qCWarning(lcStore).noquote() << "an application's upload journal not cleared:" << m_recordId
                                         << storeErrorName(result.error) << result.detail;
    }

private:
    QString m_recordId;
};

} // namespace

std::shared_ptr<SubmissionJournal> ApplicationStore::journal(const QString &recordId)
{
    // A new object per call that holds only the id and reads the store on each use.
    return std::make_shared<StoredJournal>(recordId);
}

SubmissionRecord ApplicationStore::journalIn(const QVariantMap &element)
{
    // The same reading of an application map as ApplicationJournal::of, the status fallback
    // included.
    return ApplicationJournal::of(element);
}


