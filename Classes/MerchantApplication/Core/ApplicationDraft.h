#pragma once

#include "ApplicationPhotos.h"
#include "ApplicationStore.h"
#include "CollectRecord.h"
#include "SubmissionJob.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

class UserRecord;

// The application the collection form has open: a new one, a stored one being edited or one the
// back office returned being corrected. It holds the record as it was opened (or last collected),
// its photographs and what the back end already has of it, and does what the form asks of it:
// the record collected from the sections with what it lacks, saved into the store, or sent back
// as the re-send's order.
//
// Locked once the back end has it: a returned application whose re-send journal says the text was
// accepted, or a stored one whose text the bulk upload has delivered (statuses 3 and 4), refuses
// every change of a field or photograph (LockedText). Its record and photographs are then what
// the back end took, the next re-send finishes only what the journal still owes, and a stored one
// is never written again from the form (a write would start its upload afresh). Leaving never
// deletes a file that the journal or the store names.
//
//     ApplicationDraft draft = ApplicationDraft::correction(returned);
//     if (draft.isLocked()) ... show the fields read-only ...
//     const CollectRecord::Collected collected = draft.collect(sections, collector, now);
//     TreatyResend::start(draft.resendOrder(collected, uploadType, user), ...);
class ApplicationDraft
{
public:
    static inline const QString LockedText = QStringLiteral("进件已提交，不能再修改");

    // What the sections show when the form collects, under their fields' keys (CollectFields); a
    // section the form does not show is none.
    struct Sections
    {
        std::optional<QVariantMap> base;
        std::optional<QVariantMap> apply;
        std::optional<QVariantMap> terminal;
        bool photos = false;
    };

    // A new application under a new upper-case UUID.
    static ApplicationDraft newApplication(const QString &recordId = QString());
    // The stored application with that id as the store holds it now; none, with the store's
    // reason in result, when the store cannot be read or no longer holds it.
    static std::optional<ApplicationDraft> openStored(const QString &recordId, StoreResult *result = nullptr);
    // A stored application as the list read it (the store's reading of it).
    static ApplicationDraft stored(const TreatyInfo &stored);
    // A returned application ("protocolId" as its recordId). When its re-send journal says the
    // back end took the text, the draft holds that text and its photographs, locked.
    static ApplicationDraft correction(const TreatyInfo &returned);

    OperatingFlag flag() const { return m_flag; }
    QString recordId() const { return m_recordId; }
    // As opened, then as last collected.
    QVariantMap merCollectDict() const { return m_merCollectDict; }
    // What the returned application was sent back for; empty for the others.
    QString returnReason() const { return m_returnReason; }
    void setReturnReason(const QString &reason) { m_returnReason = reason; }

    // What a section shows of the record.
    QVariantMap shown(CollectSection section) const;

    const ApplicationPhotos &photos() const { return m_photos; }
    // The photographs to change; none once the draft is locked (the owner asks before it writes).
    ApplicationPhotos *editablePhotos() { return m_locked ? nullptr : &m_photos; }
    // Reads every photograph name the store holds on the store's worker, for the photographs'
    // listsFile (ApplicationPhotos::setStoreNames): with many thousands stored, a scan of the
    // store where a photograph is taken would stop the screen. The draft outlives owner.
    void readStoreNamesLater(QObject *owner);

    // The photographs the record names whose files have gone from Documents while the back end
    // still waits for them (one the upload server stored already is not), in the record's order.
    // Each is taken again under its own name, so the record, the journal and the text the back
    // end took need no change: the one slot of a locked draft that is still open.
    QStringList photosToRetake() const;
    // The name a photograph taken now for that document type is written under: the first of
    // photosToRetake of its type; none (a new name) when its type has none.
    QString retakeName(const QVariantMap &documentType) const;

    bool isLocked() const { return m_locked; }
    // Reads the journal again (after a re-send ended or had its text accepted): true when the
    // draft is locked now. A lock is never undone while the draft lives.
    bool refreshLock();
    // The re-send's journal of a returned application; empty for the others.
    QString journalPath() const;

    // The record as the sections give it, with what it lacks ("merInfo.fProvinceID", ...); the
    // draft keeps its dictionary. A returned application lacks only what its merchant record
    // ("merInfo") lacks: the back office holds its application choices and photographs. A
    // locked draft gives its record as it is, whatever the sections hold.
    CollectRecord::Collected collect(const Sections &sections, const MerInfo::Collector &user, const QDateTime &now);

    // What the record lacks as it stands, over the sections it has (CollectRecord keys).
    QStringList missing() const;
    // The stored applications among recordIds that were saved incomplete, each as its merchant
    // name (or id) with the captions of what it lacks: "京味轩餐饮（终端序列号、押金单号）".
    static QStringList incompleteStored(const QStringList &recordIds);

    // Stores a new or edited application (flags 0 and 1). Afterwards the draft is the stored
    // one (flag 1) and its photographs are the store's. A locked draft writes nothing and says
    // so (RecordInUpload): its text is the back end's.
    StoreResult save(const CollectRecord::Collected &collected, const QDateTime &savedAt);
    // The same save with the store's write on its worker (a large store takes seconds to write):
    // then learns on the GUI thread, while owner lives, whether the application was kept, and
    // only then is the draft the stored one. The write is made whether or not owner still lives.
    // A locked draft's refusal reaches then at once. The draft outlives owner.
    void saveLater(QObject *owner, const CollectRecord::Collected &collected, const QDateTime &savedAt,
                   std::function<void(const StoreResult &result)> then);

    // The re-send's order for a returned application: the collected record, or for a locked
    // draft what the journal still owes (the job reads the text's fate from the journal).
    SubmissionJob::Order resendOrder(const CollectRecord::Collected &collected, int uploadType,
                                     const UserRecord &user) const;

    // The form is left without saving: the photographs taken since it opened are deleted, but
    // never one the store or the journal names. The names deleted.
    QStringList abandon();

    // Whether a file is named by the journal (a text on its way or taken names its photographs).
    bool journalNames(const QString &fileName) const;

private:
    ApplicationDraft(OperatingFlag flag, const QString &recordId, const QVariantMap &merCollectDict);

    // Why the draft writes nothing: the back end has its text, or it is a returned one.
    std::optional<StoreResult> saveRefusal() const;
    // The store's write of a save, to be run on any thread.
    std::function<StoreResult()> storeWrite(const CollectRecord::Collected &collected, const QDateTime &savedAt) const;
    // The save's write came back: kept, the draft is the stored one.
    void saved(const StoreResult &result, const CollectRecord::Collected &collected);

    OperatingFlag m_flag;
    QString m_recordId;
    QVariantMap m_merCollectDict;
    QString m_returnReason;
    ApplicationPhotos m_photos;
    bool m_locked = false;
    // A stored application's photographs the upload server confirmed (its journal "uploaded").
    QStringList m_uploadedBefore;
};
