#pragma once

#include "TreatyInfo.h"
#include "TreatyStatus.h"
#include "SubmissionJournal.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

// Why a store operation did not do what it was asked. The screens turn these into the user's
// texts; the store only says what happened (and logs the details).
namespace StoreErrors {
Q_NAMESPACE

enum class StoreError {
    None,
    NotFound, // no stored application carries the id (none of the ids, for a group)
    NoRecordId, // the application handed in has no text "recordId" to be found by
    AlreadyStored, // append: an application with that id is stored already
    Unreadable, // the file is there but cannot be read (permissions, a folder in its place); untouched
    CorruptKeptAside, // the file was no store: kept aside as keptAsidePath, the store starts empty and
                      // the change asked for was not made
    WriteFailed, // the file could not be written (full disk, ...): the previous one stands
    PhotographMissing, // photographs the application names are not in Documents (missingPhotos)
    RecordInUpload, // the application is in a running upload: no edit and no deletion meanwhile
};
Q_ENUM_NS(StoreError)

} // namespace StoreErrors

using StoreError = StoreErrors::StoreError;

// What came of an operation. Ignoring it is a compiler warning: a failed save that nobody looks
// at is data the user believes stored.
struct [[nodiscard]] StoreResult
{
    StoreError error = StoreError::None;
    QStringList recordIds; // the applications changed (for RecordInUpload: the busy ones)
    qint64 treatyIndex = 0; // append: the number given to the new application
    QStringList missingPhotos; // PhotographMissing: the names without a file
    QString keptAsidePath; // CorruptKeptAside: where the old file went
    QString detail; // for the log, never for the user

    bool ok() const { return error == StoreError::None; }
};

struct StoredApplication
{
    TreatyInfo info;
    // How far its upload got (ApplicationStore::journal): Stage::None when none is under way.
    SubmissionRecord journal;
};

struct [[nodiscard]] StoreContents
{
    StoreResult result;
    QList<StoredApplication> applications; // in list order
};

// While it lives, its applications are in a running upload (see ApplicationStore::claimForUpload).
class UploadClaim
{
public:
    explicit UploadClaim(const QStringList &recordIds);
    ~UploadClaim();
    UploadClaim(const UploadClaim &) = delete;
    UploadClaim &operator=(const UploadClaim &) = delete;

    const QStringList &recordIds() const { return m_recordIds; }

private:
    QStringList m_recordIds;
};

// The local store of merchant applications, "TreatyInfo.plist" in Documents: an XML property list
// whose root is an array of TreatyInfo dictionaries in list order. Nothing else reads or writes
// that file or deletes an application's photographs.
//
// Every change reads the file afresh (a look at its identity when nothing else wrote it since),
// changes only the applications it names, found by "recordId" and never by position, and writes
// the whole file atomically, owner-only. Two screens, each with its own store object, therefore
// never undo each other's changes with an old copy.
//
// Photographs belong to their application. A change that drops photographs (an edit without them,
// a registration, a deletion) first records the names to delete in a small journal beside the
// store, DeletionJournalName (a property list: an array of the names), then writes the store once,
// then deletes the files and removes the journal. A kill in between leaves the journal, and the
// first use of the store after the next start deletes what it names; a damaged journal is kept
// aside and deletes nothing. A file that a stored application names is never deleted. A store
// written before there was a journal may still hold the names in an element of its own at the end
// of the array ({"photosToDelete": [...]}), which is no application and is never listed: they are
// moved into the journal and deleted at the first read.
//
// Each application keeps its upload's journal beside it, under "uploadJournal" (never inside what
// is uploaded), written in the same write as its status: a SubmissionRecord whose stage says how
// far the upload got. The bulk upload keeps no text in it (the application's submitDict is the
// text), and "uploaded" names the photographs the upload server confirmed with its entries for
// them. Statuses 3 and 4 and the journal always agree: a journal that says the back end has the
// text goes with 3 or 4, any other with neither. A journal kept the older way ({"textInDoubt",
// "textAccepted", "uploadedPhotos", "uploadReturnInfo"}), and a status 3 or 4 without one, read
// as the record they stand for.
//
// A file that cannot be read as an array of dictionaries is never overwritten: it is kept aside
// (AtomicFile::keepAside), the operation that found it says so once, and the store starts empty.
//
// GUI thread only. Every store object in the process shares what was last read, and each of them
// emits changed() after any of them changed the file.
class ApplicationStore : public QObject
{
    Q_OBJECT

public:
    static inline const QString FileName = QStringLiteral("TreatyInfo.plist");
    static inline const QString DeletionJournalName = QStringLiteral("PhotosToDelete.plist");
    static QString filePath();

    explicit ApplicationStore(QObject *parent = nullptr);
    ~ApplicationStore() override;

    // The stored applications; none when the file is missing.
    StoreContents load();
    // Those of them with these ids, in list order.
    StoreContents load(const QStringList &recordIds);
    // All of them with what a list shows and the store's rules need: every field but submitDict,
    // which holds only its photographs' "filePath"s. Quick and small with many thousands stored;
    // load() gives the whole records.
    StoreContents list();

    // A new application, at the end of the list, numbered one more than the largest number
    // stored (numbers of deleted applications are never given again while a larger one stands).
    // Its status is the one it carries.
    StoreResult append(const TreatyInfo &application);
    // An edited application in place of the stored one with its id: it keeps its number and its
    // place in the list, its journal starts afresh, and the photographs only the old one named
    // are deleted.
    StoreResult replace(const TreatyInfo &application);

    // The status of the applications with these ids; ids that match nothing are passed over
    // (NotFound when none matches). Statuses 3 and 4 mean the back end has the text: the journal
    // says so in the same write. 0, 1 and 2 mean it has not: the journal is cleared.
    StoreResult setStatus(const QStringList &recordIds, TreatyStatus status);
    // The same for the applications named by the "id" of each entry of an answer's
    // "merChantList". Entries without a match are ignored; no match at all changes and writes
    // nothing (recordIds stays empty).
    StoreResult setStatusForAnswer(const QVariant &merChantList, TreatyStatus status);
    // The applications' texts are about to be sent (inDoubt true), or their answer has come
    // (false): written before the request leaves, so that a kill while it is out leaves them in
    // doubt instead of unsent. The status stays as it is. With a locationInfo, their submitDict
    // keeps it as the position they were last sent with.
    StoreResult setTextInDoubt(const QStringList &recordIds, bool inDoubt,
                               const std::optional<QVariantMap> &locationInfo = std::nullopt);
    // The answer to the texts of these applications has come: none of them is in doubt any more,
    // and the ones the answer named get namedStatus (3 keeps that the back end has the text, 1 that
    // it refused it), all in one write. Ids that match nothing are passed over.
    StoreResult settleTexts(const QStringList &posted, const QStringList &named,
                            std::optional<TreatyStatus> namedStatus);
    // The upload server confirmed photographs: each application's names with the server's entries
    // for them, all in one write.
    struct PhotosUploaded
    {
        QString recordId;
        QStringList fileNames;
        QVariantList uploadReturnInfo;
    };
    StoreResult recordPhotosUploaded(const QList<PhotosUploaded> &uploads);
    // The back end registered the applications' photographs: their journals say so, in one write
    // that drops nothing, before removeRegistered (which may fail on the photographs) runs. An
    // application whose journal is at Stage::Registered is only removed by the next batch, never
    // registered again. Ids without a journal that says the back end has their text are passed
    // over.
    StoreResult recordRegistered(const QStringList &recordIds);

    // The journal of one stored application, for a SubmissionJob: read() is the application's
    // journal (none once it is gone), write() keeps it with the status in one write, a record at
    // Stage::Registered removes the application and its photographs (deleted after the write), and
    // clear() ends the submission: a text the back end has and owed nothing more means the
    // application is done and goes; otherwise only the journal goes.
    static std::shared_ptr<SubmissionJournal> journal(const QString &recordId);
    // The journal an element of the file (an application's dictionary) keeps, as load() reads it.
    static SubmissionRecord journalIn(const QVariantMap &element);

    // The user deletes applications: they go, and so do their photograph files (nothing else
    // would ever delete them; Documents would only fill up with pictures of merchants' papers).
    StoreResult removeByUser(const QStringList &recordIds);
    // The back end registered the applications' photographs: the applications go, and so do
    // their photograph files.
    StoreResult removeRegistered(const QStringList &recordIds);

    // Marks applications as being uploaded for as long as the claim lives: meanwhile they can
    // be neither edited nor deleted by the user (RecordInUpload), while the upload's own status
    // changes and the removal after registration go through. No claim (RecordInUpload, with the
    // busy ids) while another upload holds one of them.
    struct [[nodiscard]] Claim
    {
        StoreResult result;
        std::shared_ptr<UploadClaim> claim;
    };
    static Claim claimForUpload(const QStringList &recordIds);
    // Every photograph name the stored applications hold, and those the store has still to
    // delete: a new photograph must take none of them, even where the file has gone.
    static QStringList photoNamesInUse();
    static bool inUpload(const QString &recordId);

Q_SIGNALS:
    // After the file changed: the ids of the applications changed, added or removed; empty when
    // the whole store changed (a kept-aside file).
    void changed(const QStringList &recordIds);
};

// The name of a StoreError for the log ("NotFound").
QString storeErrorName(StoreError error);
