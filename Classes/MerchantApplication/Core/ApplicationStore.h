#pragma once

#include "CollectingUser.h"
#include "DeletionJournal.h"
#include "OffThread.h"
#include "SubmissionJournal.h"
#include "TreatyInfo.h"
#include "TreatyStatus.h"
#include "UploadClaim.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

class QThreadPool;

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

// The local store of merchant applications, "TreatyInfo.plist" in Documents: an XML property list
// whose root is an array of TreatyInfo dictionaries in list order (StoreFile). Nothing else reads
// or writes that file or deletes an application's photographs.
//
// Every change reads the file afresh (a look at its identity when nothing else wrote it since),
// changes only the applications it names, found by "recordId" and never by position, and writes
// the whole file atomically, owner-only. Two screens, each with its own store object, therefore
// never undo each other's changes with an old copy. A damaged file may hold an id twice: the store
// serves the first of them only, and the later one stays in the file as it is, photographs and
// all, until the first has gone.
//
// Photographs belong to their application. A change that drops photographs (an edit without them,
// a registration, a deletion) records them in the deletion journal first (DeletionJournal), then
// writes the store once, then deletes the files. A file that a stored application names is never
// deleted.
//
// Each application keeps its upload's journal beside it, under "uploadJournal" (never inside what
// is uploaded), written in the same write as its status: a SubmissionRecord whose stage says how
// far the upload got. The bulk upload keeps no text in it (the application's submitDict is the
// text), and "uploaded" names the photographs the upload server confirmed with its entries for
// them. Statuses 3 and 4 and the journal always agree: a journal that says the back end has the
// text goes with 3 or 4, any other with neither. A text the back end has is never in doubt again.
// A journal kept the older way ({"textInDoubt", "textAccepted", "uploadedPhotos",
// "uploadReturnInfo"}), and a status 3 or 4 without one, read as the record they stand for.
//
// A file that cannot be read as an array of dictionaries is never overwritten: it is kept aside
// (AtomicFile::keepAside), the operation that found it says so once, and the store starts empty.
//
// Every operation is safe on any thread, one at a time; what a large store makes slow (the list
// read, a deletion, the bulk upload's stages) runs on the store's worker through later(). Every
// store object made on the GUI thread emits changed() there after any of them changed the file.
// A store object made for a user (CollectingUser) sees and changes only that user's applications;
// one made without sees all of them.
class ApplicationStore : public QObject
{
    Q_OBJECT

public:
    static inline const QString FileName = QStringLiteral("TreatyInfo.plist");
    static inline const QString DeletionJournalName = DeletionJournal::FileName;
    static QString filePath();

    explicit ApplicationStore(QObject *parent = nullptr);
    explicit ApplicationStore(const CollectingUser &user, QObject *parent = nullptr);
    ~ApplicationStore() override;

    // The stored applications; none when the file is missing.
    StoreContents load();
    // Those of them with these ids, in list order.
    StoreContents load(const QStringList &recordIds);
    // All of them with what a list shows and the store's rules need: every field but submitDict,
    // which holds only its photographs' "filePath"s and who collected it. Quick and small with
    // many thousands stored, and what it read serves the next operations: load() of a few of
    // them reads only those whole.
    StoreContents list();

    // A new application, at the end of the list, numbered one more than the largest number
    // stored (numbers of deleted applications are never given again while a larger one stands;
    // past the largest number there is, the smallest one not in use). Its status is the one it
    // carries. A store object of a user marks it as theirs.
    StoreResult append(const TreatyInfo &application);
    // An edited application in place of the stored one with its id: it keeps its number, its
    // place in the list and who collected it, its journal starts afresh unless its text is in
    // doubt (the back end may have the text it replaces: the next upload asks before sending the
    // new one), and the photographs only the old one named are deleted.
    StoreResult replace(const TreatyInfo &application);

    // The status of the applications with these ids; ids that match nothing are passed over
    // (NotFound when none matches). Statuses 3 and 4 mean the back end has the text: the journal
    // says so in the same write. 0, 1 and 2 mean it has not: the journal is cleared.
    StoreResult setStatus(const QStringList &recordIds, TreatyStatus status);
    // The same for the applications named by the "id" of each entry of an answer's
    // "merChantList". Entries without a match are ignored; no match at all changes and writes
    // nothing (recordIds stays empty).
    StoreResult setStatusForAnswer(const QVariant &merChantList, TreatyStatus status);

    // A change of the upload journals of stored applications (the bulk upload's stages); every
    // entry of one call goes in one write. Entries of applications no longer stored are passed
    // over (NotFound when none is stored).
    struct JournalEntry
    {
        QString recordId;
        // The journal as it is to be (none: as it is). Stage::Posting leaves a text the back end
        // has as it is; Stage::Registered only marks the journal of one the back end has the
        // text of (what it holds stays), and is passed over for any other.
        std::optional<SubmissionRecord> record;
        // A status besides: as setStatus() (none: the one the journal goes with).
        std::optional<TreatyStatus> status;
        // The position its text went with, kept in its submitDict as "locationInfo".
        std::optional<QVariantMap> locationInfo;
    };
    StoreResult writeJournals(const QList<JournalEntry> &entries);
    // The back end registered the applications' photographs: they go, and so do their
    // photograph files. Their journals say so first (a journal entry at Stage::Registered, in a
    // write that drops nothing), so that a removal that fails (a full disk) leaves them to be
    // removed, never registered again.
    StoreResult removeRegistered(const QStringList &recordIds);

    // The journal of one stored application, for a SubmissionJob: read() is the application's
    // journal (none once it is gone), write() is writeJournals() of it (and removeRegistered() at
    // Stage::Registered), and clear() ends the submission: a text the back end has and owed
    // nothing more means the application is done and goes; otherwise only the journal goes.
    static std::shared_ptr<SubmissionJournal> journal(const QString &recordId);
    // The journal an element of the file (an application's dictionary) keeps, as load() reads it.
    static SubmissionRecord journalIn(const QVariantMap &element);

    // The user deletes applications: they go, and so do their photograph files (nothing else
    // would ever delete them; Documents would only fill up with pictures of merchants' papers).
    StoreResult removeByUser(const QStringList &recordIds);

    // Marks applications as being uploaded for as long as the claim lives: meanwhile they can
    // be neither edited nor deleted by the user (RecordInUpload), while the upload's own journal
    // changes go through. No claim (RecordInUpload, with the busy ids) while another upload holds
    // one of them.
    struct [[nodiscard]] Claim
    {
        StoreResult result;
        std::shared_ptr<UploadClaim> claim;
    };
    static Claim claimForUpload(const QStringList &recordIds);
    static bool inUpload(const QString &recordId);
    // Every photograph name the stored applications hold, and those the store has still to
    // delete: a new photograph must take none of them, even where the file has gone. A scan of
    // every application: with many thousands stored, a screen asks it through later().
    static QSet<QString> photoNamesInUse();
    // Those of the names that more than one stored application names (any user's): such a
    // photograph is no one application's to send or delete.
    static QStringList sharedPhotos(const QStringList &names);

    // Runs work (store operations, on store objects it makes) on the store's worker, one at a time
    // in the order asked, and hands its result to then on the GUI thread while owner lives. The
    // work is done whether or not owner still lives: a change asked for is made.
    template <typename Work, typename Then>
    static void later(QObject *owner, Work work, Then then)
    {
        OffThread::run(worker(), owner, std::move(work), std::move(then));
    }

Q_SIGNALS:
    // After the file changed: the ids of the applications changed, added or removed; empty when
    // the whole store changed (a kept-aside file).
    void changed(const QStringList &recordIds);

private:
    static QThreadPool *worker();

    std::optional<CollectingUser> m_user;
};

// The name of a StoreError for the log ("NotFound").
QString storeErrorName(StoreError error);
