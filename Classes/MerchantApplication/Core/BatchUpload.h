#pragma once

#include "ApplicationStore.h"
#include "PhotoUploadJob.h"
#include "RemoteCall.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class QGeoCoordinate;

// The bulk upload of stored applications, in three stages: their texts in one POST to
// "businessManage/saveOrUpdateMerchantInfo", all their photographs in one upload, and the
// registration of those photographs (PhotoUploadJob does the last two). It acts on the record ids
// it was started with, whatever the list shows meanwhile, and holds them claimed in the store for as
// long as it runs: they can be neither edited nor deleted, nor taken by another batch, while
// everything else the store does (a new application saved) goes on beside it.
//
// How far each application got is kept in its journal in the store (ApplicationStore::
// writeJournals), one write per stage for the whole batch on the store's worker, so that the next
// batch after a kill goes on from there:
//   - a text the back end accepted is not posted again (status 3 or 4, the journal "accepted");
//   - a text whose answer was lost (the app ended while it was out, a time-out, a cut or
//     unreadable answer, a server error) is in doubt (the journal "posting") and is not posted
//     again unless the user says so (Order::resendInDoubt): the back end may have it already;
//   - photographs the upload server confirmed are not uploaded again (the journal "uploaded");
//     the registration names them.
//
// What the store is left with, for the batch's applications:
//   text refused                the ones the answer names get 1, the others keep theirs
//   text failed                 the posted ones stay in doubt: sent again only when the user says so
//   text never sent             nothing changes (no network, host not found, refused): the next
//                               batch sends them once; texts in doubt before stay in doubt
//   sign-in expired             nothing changes
//   upload refused or failed    the accepted ones get 3
//   registration refused/failed the accepted ones get 4 (-1 is the expired sign-in)
//   registered                  the accepted ones go, with their photographs; their journals say
//                               so first, so that a removal that fails leaves them to the next
//                               batch to remove, never to register again
// An application the back end did not name in its acceptance keeps its status and stays. One
// whose photograph files are missing, or that names a file which is not its own photograph, is
// not sent at all: it keeps its status, and the result names it. Only the applications the user of
// the order collected are taken (CollectingUser); the others' stay as they are.
//
// The job touches no screen: it tells its caller the overlay texts and how it ended. It runs on
// the GUI thread and deletes itself once it has ended; its ending never comes before start() has
// returned, and its store changes are made whether or not the caller is still there.
class BatchUpload : public QObject
{
    Q_OBJECT

public:
    static inline const QString IncompleteText = QStringLiteral("信息不完整,不能上传");
    static inline const QString TextUploadingText = QStringLiteral("文字上传中");

    struct Order
    {
        // The ticked applications; the batch takes them in the store's list order.
        QStringList recordIds;
        int uploadType = 0; // 0 intranet, 1 extranet
        // The device's last position; every application of the batch carries it as
        // "locationInfo" (an empty one without a fix).
        QVariantMap locationInfo;
        // The user has said to send again the texts that were out when the app ended.
        bool resendInDoubt = false;
        // The signed-in user's record; the stored "userInfo" when left empty.
        QVariantMap userInfo;
    };

    enum class Outcome {
        NothingTicked, // no stored application among the ids: nothing sent, nothing to say
        Incomplete, // an application has status 2: nothing sent
        Busy, // another batch holds one of them: nothing sent
        StoreProblem, // the store could not be read or written: nothing (more) sent
        NothingToSend, // every application was held back (missing photographs, texts in doubt)
        TextRefused, // another status: the named ones got 1
        TextFailed, // no readable answer: the texts stay in doubt (inDoubt names them)
        TextNotSent, // the texts never left (RemoteCall's neverSent): nothing changed
        NoneAccepted, // status 1, but none of the batch was named and none was accepted before
        // -1 in an answer or a failure's text: the session has been told (its expired sign-in
        // has run); the caller only stops.
        SignInExpired,
        UploadRefused, // the accepted ones got 3
        UploadFailed,
        RegistrationRefused, // the accepted ones got 4
        RegistrationFailed,
        Registered, // the accepted ones are removed with their photographs
    };

    struct Result
    {
        Outcome outcome = Outcome::NothingTicked;
        QString statusInfo; // the text answer that ended it, as shown
        QStringList batch; // the applications found, in list order
        QStringList posted; // whose texts this batch posted
        QStringList accepted; // whom the back end has the text of (now or from before)
        QStringList removed; // registered and removed
        // Held back and left as they were: applications with missing photograph files,
        // applications naming a file that is not theirs to send (a store, another file of
        // Documents, another application's photograph: a damaged record), and applications whose
        // text is in doubt (sent again only when the user says so).
        QStringList missingPhotos;
        QStringList foreignFiles;
        QStringList inDoubt;
        // The merchant names of the held-back ones, by record id, for the user's message.
        QVariantMap names;
        StoreError storeError = StoreError::None;
        PhotoUploadJob::Result photos; // once the photo stages ran
    };

    using ShowText = PhotoUploadJob::ShowText;
    using Finished = std::function<void(const Result &)>;

    struct Callbacks
    {
        ShowText showText;
        Finished finished;
    };

    static BatchUpload *start(const Order &order, QObject *context, Callbacks callbacks);

    // {"latitude", "longitude"} as texts with five decimals; empty without a position.
    static QVariantMap locationInfo(const std::optional<QGeoCoordinate> &position);
    // "/businessManage/saveOrUpdateMerchantInfo?userId=..&orgCode=.." (the leading "/" as the
    // back end has always been asked).
    static QString textPath(const QVariantMap &userInfo);
    // What the photo stages of the batch are: the merchant applications' kind, with -1 in the
    // registration's answer as the expired sign-in like everywhere else in the batch.
    static UploadKind photoCaller();

private:
    BatchUpload(const Order &order, QObject *context, Callbacks callbacks);

    // What the batch reads of the store at its start: its applications whole, and which of their
    // photographs another application names too.
    struct Found
    {
        StoreContents batch;
        QStringList sharedPhotos;
    };

    void run();
    void prepare(const Found &found);
    // On with the texts, or with the photographs where the back end has them all.
    void send();
    // Removes applications the back end registered, with their photographs; then goes on with
    // whether it could.
    void removeRegistered(const QStringList &ids, std::function<void(bool removed)> then);
    void postTexts();
    void sendTexts(const QVariantList &body);
    void textAnswered(const RemoteCall::Result &answer);
    void sendPhotos();
    // Records the upload in the store, then says whether it could (the batch stops when not).
    void photosUploaded(const QVariantList &entries, const PhotoUploadJob::Callbacks::Kept &kept);
    void photosEnded(const PhotoUploadJob::Result &photos);
    // The status the photo stages leave the accepted applications with; then the batch ends.
    void keepStatus(TreatyStatus status, Outcome outcome);
    // Writes a stage's journal entries on the store's worker, then goes on with whether they could
    // be written.
    void keep(const QList<ApplicationStore::JournalEntry> &entries, const char *what,
              std::function<void(bool kept)> then);
    // A store change the batch depends on; false (ending the batch) when it failed.
    bool stored(const StoreResult &result, const char *what);
    void show(const QString &text, double hideAfterSeconds);
    void finish(Outcome outcome);

    struct Member
    {
        QString id;
        QString name; // the merchant's, for the user's messages
        QVariantMap submitDict;
        QStringList photos; // every photograph it names
        QStringList toUpload; // those not confirmed by an earlier upload
        QStringList uploadedNames; // the confirmed ones
        QVariantList uploadedBefore; // the server's entries for the confirmed ones
        bool textAccepted = false;
    };

    Order m_order;
    QPointer<QObject> m_context;
    Callbacks m_callbacks;
    CollectingUser m_user; // the order's: the batch takes no one else's applications
    std::shared_ptr<UploadClaim> m_claim;
    QList<Member> m_members; // in list order
    QStringList m_toPost;
    // Registered by an earlier batch whose removal of them failed: only removed now.
    QStringList m_registeredBefore;
    // Of those, the ones whose text was in doubt before this batch (sent again on the user's word).
    QStringList m_wereInDoubt;
    Result m_result;
    bool m_finished = false;
};

Q_DECLARE_METATYPE(BatchUpload::Result)
