/*
 * Implements the open application's life cycle. The factory functions choose an OperatingFlag and
 * a record, and decide whether the draft starts locked, either from the stored status or from the
 * re-send journal. collect gathers the record from the sections, or for a locked draft from its
 * own dictionary. save and saveLater first ask saveRefusal, then run storeWrite now or on the
 * store's worker, and saved turns a kept draft into an Edit one. The journal is never cached:
 * journalRecord reads the file again for each question, so every answer follows the latest
 * re-send.
 */
#include "ApplicationDraft.h"

#include "AnswerEnvelope.h"
#include "Formats.h"
#include "Paths.h"
#include "PhotoFileName.h"
#include "TreatyResend.h"
#include "UserRecord.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

// The record's key under which missing() looks for a photograph list before checking it.
const QString MerPhotoListKey = QStringLiteral("merPhotoList");

// Maps the draft's flag to the photographs' mode; New, and any value the switch does not list,
// falls through to NewApplication.
ApplicationPhotos::Flag photoFlag(OperatingFlag flag)
{
    switch (flag) {
    case OperatingFlag::Edit:
        return ApplicationPhotos::EditStored;
    case OperatingFlag::Returned:
        return ApplicationPhotos::Returned;
    case OperatingFlag::New:
        break;
    }
    return ApplicationPhotos::NewApplication;
}

SubmissionRecord journalRecord(const QString &path)
{
    // An empty path, as every draft but a returned one with an id has, gives a default record
    // without opening any file.
    if (path.isEmpty())
        return {};
    FileSubmissionJournal journal(path);
    return journal.read();
}

// A stored application's text is the back end's once the bulk upload delivered it.
bool deliveredByUpload(const TreatyInfo &info)
{
    return treatyTextDelivered(info.statusCode());
}

} // namespace

// The photographs start from the list the record itself carries and take their mode from the flag.
ApplicationDraft::ApplicationDraft(OperatingFlag flag, const QString &recordId, const QVariantMap &merCollectDict)
    : m_flag(flag)
    , m_recordId(recordId)
    , m_merCollectDict(merCollectDict)
    , m_photos(photoFlag(flag), recordId, CollectRecord::photoList(merCollectDict))
{
}

ApplicationDraft ApplicationDraft::newApplication(const QString &recordId)
{
    // An empty id gets a fresh UUID; the record starts empty.
    return ApplicationDraft(OperatingFlag::New, recordId.isEmpty() ? Formats::newUuid() : recordId, {});
}

std::optional<ApplicationDraft> ApplicationDraft::openStored(const QString &recordId, StoreResult *result)
{
    // Only the signed-in user's: another user's application is not there for them.
    ApplicationStore store(CollectingUser::signedIn());
    // The store is asked for this id alone, yet its answer is still searched for a matching id.
    StoreContents contents = store.load({recordId});
    StoreResult found = contents.result;
    std::optional<ApplicationDraft> draft;
    if (found.ok()) {
        // Assumed absent until the loop meets the id; a failed load keeps the store's own error
        // instead.
        found.error = StoreError::NotFound;
        for (const StoredApplication &application : std::as_const(contents.applications)) {
            if (application.info.id() == recordId) {
                draft = stored(application.info);
                // An Edit draft has no journal path, so these names are the only way
                // photosToRetake learns what the upload server already holds for a stored
                // application.
                if (application.journal.stage == SubmissionRecord::Stage::Uploaded)
                    draft->m_uploadedBefore = application.journal.fileNames;
                found.error = StoreError::None;
                break;
            }
        }
    }
    // result may be null; such a caller learns only whether a draft came back.
    if (result)
        *result = found;
    return draft;
}

ApplicationDraft ApplicationDraft::stored(const TreatyInfo &stored)
{
    // Opened as an edit over the dictionary the list read; the lock comes from the status alone,
    // since an Edit draft never reads a journal.
    ApplicationDraft draft(OperatingFlag::Edit, stored.id(), stored.submitted());
    draft.m_locked = deliveredByUpload(stored);
    return draft;
}

ApplicationDraft ApplicationDraft::correction(const TreatyInfo &returned)
{
    ApplicationDraft draft(OperatingFlag::Returned, returned.id(), returned.submitted());
    // The journal is looked up by the returned id, and only an accepted text changes what the
    // draft holds.
    const SubmissionRecord record = journalRecord(draft.journalPath());
    if (record.textAccepted()) {
        // What the back end took is what the form shows and what is left to send: the returned
        // record as the list fetched it may predate it.
        const QVariantMap sent = record.textBody.toList().value(0).toMap();
        // When the body's first element is no map, the list's record stays, but the draft still
        // locks.
        if (!sent.isEmpty())
            draft = ApplicationDraft(OperatingFlag::Returned, returned.id(), sent);
        draft.m_locked = true;
    }
    return draft;
}

QString ApplicationDraft::journalPath() const
{
    // Only a returned draft with an id has a journal; any other answers empty, which journalRecord
    // reads as an empty record.
    if (m_flag != OperatingFlag::Returned || m_recordId.isEmpty())
        return {};
    return TreatyResend::journalPath(m_recordId);
}

bool ApplicationDraft::refreshLock()
{
    // A lock is never undone: a locked draft answers true without reading the file.
    if (m_locked)
        return true;
    const SubmissionRecord record = journalRecord(journalPath());
    // Still not accepted: the draft stays open and its record unchanged.
    if (!record.textAccepted())
        return false;
    // From now on the record is the text the back end took.
    const QVariantMap sent = record.textBody.toList().value(0).toMap();
    if (!sent.isEmpty())
        m_merCollectDict = sent;
    m_locked = true;
    return true;
}

QStringList ApplicationDraft::photosToRetake() const
{
    // Delivered names come from two places: those noted when a stored application was opened, and
    // those a returned draft's journal lists at stage Uploaded.
    QStringList uploaded = m_uploadedBefore;
    if (const SubmissionRecord record = journalRecord(journalPath()); record.stage == SubmissionRecord::Stage::Uploaded)
        uploaded << record.fileNames;
    QStringList gone;
    for (const QString &name : m_photos.fileNames()) {
        // Only a photograph's own name is ever written: a damaged record's word writes no other file.
        if (uploaded.contains(name) || gone.contains(name) || !PhotoFileName::isPhotograph(name))
            continue;
        const QString path = Paths::documentFile(name);
        // A name counts as gone only when Documents gives it a path and nothing is there; a broken
        // symbolic link counts as present, and a name with no path is never reported.
        if (!path.isEmpty() && !QFileInfo(path).exists() && !QFileInfo(path).isSymLink())
            gone << name;
    }
    return gone;
}

QString ApplicationDraft::retakeName(const QVariantMap &documentType) const
{
    // Each call scans the files again through photosToRetake.
    const QStringList gone = photosToRetake();
    if (gone.isEmpty())
        return {};
    // Ids compare as text: the server sends numbers in one place and strings in another.
    const QString typeId = AnswerEnvelope::textOf(documentType.value(QStringLiteral("documentTypeId")));
    for (const QVariant &photo : m_photos.merPhotoList()) {
        const QVariantMap record = photo.toMap();
        const QString name = record.value(QStringLiteral("filePath")).toString();
        // The first photograph in record order that is gone and of this type wins; once its file
        // is back, the next call yields the following one of that type.
        if (gone.contains(name) && AnswerEnvelope::textOf(record.value(QStringLiteral("typeId"))) == typeId)
            return name;
    }
    return {};
}

bool ApplicationDraft::journalNames(const QString &fileName) const
{
    const SubmissionRecord record = journalRecord(journalPath());
    // A journal at stage None names nothing, even if its list is not empty.
    return record.stage != SubmissionRecord::Stage::None && record.fileNames.contains(fileName);
}

QVariantMap ApplicationDraft::shown(CollectSection section) const
{
    return CollectRecord::shown(section, m_merCollectDict, m_flag);
}

CollectRecord::Collected ApplicationDraft::collect(const Sections &sections, const MerInfo::Collector &user,
                                                   const QDateTime &now)
{
    CollectRecord::Values values;
    values.flag = m_flag;
    values.recordId = m_recordId;
    values.merCollectDict = m_merCollectDict;
    if (m_locked) {
        // Nothing the sections hold can change what the back end took: the record is collected
        // as it stands, only to say what it lacks.
        values.base = sections.base ? std::optional(shown(CollectSection::Base)) : std::nullopt;
        values.apply = sections.apply ? std::optional(shown(CollectSection::Apply)) : std::nullopt;
        values.terminal = sections.terminal ? std::optional(shown(CollectSection::Terminal)) : std::nullopt;
        if (sections.photos)
            values.merPhotoList = CollectRecord::photoList(m_merCollectDict);
        // Whatever CollectRecord rebuilds, the caller gets the locked text itself, and the draft's
        // dictionary is left as it was.
        CollectRecord::Collected collected = CollectRecord::collect(values, user, now);
        collected.merCollectDict = m_merCollectDict;
        return collected;
    }
    // Unlocked, the sections' values are taken as given, and the collected dictionary becomes the
    // draft's own.
    values.base = sections.base;
    values.apply = sections.apply;
    values.terminal = sections.terminal;
    if (sections.photos)
        values.merPhotoList = m_photos.merPhotoList();
    CollectRecord::Collected collected = CollectRecord::collect(values, user, now);
    m_merCollectDict = collected.merCollectDict;
    if (m_flag == OperatingFlag::Returned) {
        // A correction is judged by what it carries: the merchant's record. Its application
        // choices and photographs are the back office's already, and a photograph taken now only
        // replaces one of its kind there.
        collected.missing = collected.missing.filter(QRegularExpression(QStringLiteral("^merInfo\\.")));
    }
    return collected;
}

QStringList ApplicationDraft::missing() const
{
    // Judges the stored dictionary alone: a section is checked only when the record has it, with
    // no collector and a null time.
    CollectRecord::Values values;
    values.flag = m_flag;
    values.recordId = m_recordId;
    values.merCollectDict = m_merCollectDict;
    const QVariantMap merInfo = m_merCollectDict.value(QStringLiteral("merInfo")).toMap();
    if (!merInfo.isEmpty())
        values.base = shown(CollectSection::Base);
    // Only a form with a terminal section writes the serial numbers.
    if (merInfo.contains(QStringLiteral("terminalSN")))
        values.terminal = shown(CollectSection::Terminal);
    if (m_merCollectDict.contains(QStringLiteral("merApply")))
        values.apply = shown(CollectSection::Apply);
    if (m_merCollectDict.contains(MerPhotoListKey))
        values.merPhotoList = CollectRecord::photoList(m_merCollectDict);
    return CollectRecord::collect(values, {}, QDateTime()).missing;
}

QStringList ApplicationDraft::incompleteStored(const QStringList &recordIds)
{
    ApplicationStore store(CollectingUser::signedIn());
    const StoreContents contents = store.load(recordIds);
    QStringList incomplete;
    // Ids the load returns beyond those asked for are skipped, and only applications whose status
    // is Incomplete are listed.
    for (const StoredApplication &application : contents.applications) {
        if (!recordIds.contains(application.info.id())
            || application.info.statusCode() != int(TreatyStatus::Incomplete))
            continue;
        const QString name = application.info.merName.toString();
        const QString lacks = CollectFields::captions(stored(application.info).missing());
        // A record with no merchant name is shown by its id; one whose lacks give no captions gets
        // no brackets.
        incomplete << (name.isEmpty() ? application.info.id() : name)
                + (lacks.isEmpty() ? QString() : QStringLiteral("（%1）").arg(lacks));
    }
    return incomplete;
}

std::optional<StoreResult> ApplicationDraft::saveRefusal() const
{
    // Only an unlocked New or Edit draft may write; a returned draft is refused even before any
    // text is accepted.
    if (!m_locked && m_flag != OperatingFlag::Returned)
        return std::nullopt;
    StoreResult refused;
    refused.error = StoreError::RecordInUpload;
    refused.recordIds = {m_recordId};
    refused.detail = QStringLiteral("the back end has the application's text; the form writes nothing");
    return refused;
}

std::function<StoreResult()> ApplicationDraft::storeWrite(const CollectRecord::Collected &collected,
                                                          const QDateTime &savedAt) const
{
    // Stored as the signed-in user's, and an edit only of theirs: who that is, is read here.
    return [info = CollectRecord::treatyInfo(m_recordId, collected, savedAt), adding = m_flag == OperatingFlag::New,
            user = CollectingUser::signedIn()] {
        ApplicationStore store(user);
        // A New draft appends; every other flag replaces.
        return adding ? store.append(info) : store.replace(info);
    };
}

void ApplicationDraft::saved(const StoreResult &result, const CollectRecord::Collected &collected)
{
    // A failed write leaves flag, dictionary and photographs as they were, so a retry of a new
    // draft appends again.
    if (!result.ok())
        return;
    // Stored: a later save replaces it rather than adding another, and the photographs are the
    // store's now.
    m_flag = OperatingFlag::Edit;
    m_merCollectDict = collected.merCollectDict;
    m_photos.saved();
}

StoreResult ApplicationDraft::save(const CollectRecord::Collected &collected, const QDateTime &savedAt)
{
    if (const std::optional<StoreResult> refused = saveRefusal())
        return *refused;
    // The same write as saveLater's, run on this thread.
    const StoreResult result = storeWrite(collected, savedAt)();
    saved(result, collected);
    return result;
}

void ApplicationDraft::saveLater(QObject *owner, const CollectRecord::Collected &collected, const QDateTime &savedAt,
                                 std::function<void(const StoreResult &result)> then)
{
    if (const std::optional<StoreResult> refused = saveRefusal()) {
        // A refusal reaches then before saveLater returns, without a trip through the store's
        // worker.
        then(*refused);
        return;
    }
    ApplicationStore::later(owner, storeWrite(collected, savedAt),
                            [this, collected, then = std::move(then)](const StoreResult &result) {
                                saved(result, collected);
                                then(result);
                            });
}

void ApplicationDraft::readStoreNamesLater(QObject *owner)
{
    // The names are read on the worker and handed to the photographs in the completion, which also
    // uses this.
    ApplicationStore::later(
        owner, [] { return ApplicationStore::photoNamesInUse(); },
        [this](const QSet<QString> &names) { m_photos.setStoreNames(names); });
}

SubmissionJob::Order ApplicationDraft::resendOrder(const CollectRecord::Collected &collected, int uploadType,
                                                   const UserRecord &user) const
{
    // A locked draft re-sends its kept text and ignores what was collected now.
    const QVariantMap text = m_locked ? m_merCollectDict : collected.merCollectDict;
    return TreatyResend::order(text, m_recordId, uploadType, user);
}

QStringList ApplicationDraft::abandon()
{
    const SubmissionRecord record = journalRecord(journalPath());
    // Names in a journal at stage None are not spared; only a live journal's names go to the
    // photographs as files to keep.
    const QStringList named = record.stage != SubmissionRecord::Stage::None ? record.fileNames : QStringList();
    return m_photos.abandon(named);
}
