#pragma once

#include "PhotoUploadJob.h"
#include "RemoteCall.h"
#include "SubmissionJournal.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

// One submission to the back end in its four steps: the text (a POST that carries the record and
// names the photographs), the photographs uploaded and registered (PhotoUploadJob), then their
// files deleted. Each step is written to the submission's journal before the next begins, so that
// whatever ends the app (a kill, a flat battery) a later start knows what the back end has:
//
// - a text the back end accepted is never posted again: the user's next start goes on with the
//   upload, and a restart with the upload (or the registration, when the upload server had stored
//   the files);
// - files whose registration was confirmed are deleted, also when the app died before it could;
// - a text whose answer never came (the app died while it was out, a time-out, a cut or
//   unreadable answer, a server error) is in doubt: the back end may have it. Nothing sends it
//   again by itself, neither resume() nor the user's next start(); the files stay. The caller
//   says so ("上次上传中断"), and only the user's own answer ("重新上传", Order::resendInDoubt)
//   posts it again;
// - a text that never left (no network, host not found, refused: RemoteCall's neverSent) is no
//   more than a plain failure: the journal forgets it, nothing is locked, and the next start
//   posts it once;
// - a text naming a photograph whose file is gone is not posted at all: the back end would hold
//   a text whose photographs can never follow.
//
// The job touches no screen: it tells its caller the photo steps' overlay texts, that the text has
// been accepted (the caller locks what it sent), and how it ended; a journal write runs whether
// or not the caller is still there. It runs on the GUI thread, one job per journal at a time, and
// deletes itself once it has ended; its ending never comes before start() has returned.
//
// A form's submission goes through FormSubmission, which names the journal by its kind and key
// and keeps the lock; the Core session behind the screen fills the rest of the order:
//
//     SubmissionJob::Order order;
//     order.text = {Actions::submit(user), body, QStringLiteral("YES")};
//     order.recordId = PhotoUploadProtocol::newRecordId();
//     order.uploadType = uploadType;
//     order.fileNames = photos.fileNames();
//     m_submission.send(order, screen, {overlay, [](const auto &) { ... lock ... }, finished});
class SubmissionJob : public QObject
{
    Q_OBJECT

public:
    // The text request: a POST of body to path (below the back end's base URL).
    struct Text
    {
        QString path;
        QVariant body;
        // Written before the answer's text in the system log ("YES%@"); empty: not written.
        QString answerLogPrefix;
    };

    struct Order
    {
        UploadKind kind;
        std::shared_ptr<SubmissionJournal> journal;
        Text text;
        QString recordId; // the upload's "uuid"
        int uploadType = 0; // 0 intranet, 1 extranet
        QStringList fileNames; // in Documents, in upload order
        // Photographs that other records of the caller hold: never sent or deleted for this one.
        QStringList othersFiles;
        // The user has said to send again a text that is in doubt.
        bool resendInDoubt = false;
        // The signed-in user's record; the stored "userInfo" when left empty.
        QVariantMap userInfo;
    };

    enum class Stage { Text, Upload, Registration, Deletion };

    enum class Outcome {
        Done, // the text accepted, the files registered and deleted (or there were none)
        Busy, // a job runs on this journal already: nothing was done
        // The journal could not be written: nothing (more) was sent, no file deleted.
        NotKept,
        // A file name is no photograph of this record (a store, another file of Documents,
        // another record's photograph): nothing was sent or deleted (photos.refusedFiles).
        FilesRefused,
        // The text's answer was lost, now or when the app ended: the back end may have it. It
        // stays in doubt (the journal at Posting, the files kept) until the user says to send
        // it again.
        InDoubt,
        // The text never left (RemoteCall's neverSent): the back end has nothing of it, the
        // journal is as it was before (nothing, or an earlier text still in doubt), and the user
        // may send again.
        NotSent,
        TextRefused, // the back end answered another status: the user may send again
        // Status -1 (text or registration). The session has been told, and its expired sign-in
        // has run: the caller only stops.
        SignInExpired,
        UploadRefused, // the text stays accepted; the next start uploads again
        UploadFailed,
        RegistrationRefused, // the text stays accepted; the next start registers again
        RegistrationFailed,
        // Files the text names are gone from Documents. Before the text: it is not posted, and
        // the journal is as it was. Once the back end has the text: nothing is uploaded or
        // registered (an incomplete batch would be registered as the whole), the journal stays.
        PhotosMissing,
    };

    struct Result
    {
        Outcome outcome = Outcome::InDoubt;
        Stage stage = Stage::Text; // where it ended
        bool textAccepted = false; // the back end has the text (now or from before)
        bool textPosted = false; // this job posted it
        // The text's answer: its status and what the user reads of it (RemoteCall's statusInfo),
        // and the answer as it came.
        int status = 0;
        QString statusInfo;
        QString responseString;
        // The photo steps, once they ran.
        PhotoUploadJob::Result photos;
        // What the journal keeps now (Stage::None once the submission has ended).
        SubmissionRecord record;
        QString journalProblem; // why the journal could not be written
        QStringList missingFiles; // PhotosMissing: the names without a file, in the journal's order
    };

    using Finished = std::function<void(const Result &result)>;

    struct Callbacks
    {
        PhotoUploadJob::ShowText showText; // the photo steps' overlay texts
        // The back end has the text: at its answer, or at once when it had it before. The caller
        // locks what the text sent; the photo steps follow.
        Finished textAccepted;
        Finished finished;
    };

    // The user's submission: the text unless the journal says the back end has it, then the rest.
    // Once the text is accepted the journal's files are uploaded again (they are what it names),
    // on the order's network and under the order's record id when it has one.
    static SubmissionJob *start(const Order &order, QObject *context, Callbacks callbacks);
    // What a restart does without the user: the files of a confirmed registration deleted, an
    // accepted text's upload or registration sent again on the network chosen then. A text in
    // doubt is left as it is (InDoubt), and no journal is Done at once.
    static SubmissionJob *resume(const UploadKind &kind, std::shared_ptr<SubmissionJournal> journal, QObject *context,
                                 Callbacks callbacks);
    // resume() for every journal the app did not finish, of every kind registered with
    // UploadKinds: called when a session begins and when a submitting screen opens, so that an
    // accepted text's photographs do not wait for the user to find their screen again. Journals
    // that a job runs on already are left to it. A file journal of no registered kind (one an
    // older or newer version left) is kept as it is and logged: what it names may be all that is
    // left of a submission.
    static void resumePending();
    // Whether a job runs on that journal now.
    static bool isRunning(const SubmissionJournal &journal);

private:
    SubmissionJob(const Order &order, QObject *context, Callbacks callbacks);
    ~SubmissionJob() override;

    void run(bool resuming);
    void postText();
    void textAnswered(const RemoteCall::Result &answer);
    void accepted();
    void sendPhotos();
    // The files of names that are not in Documents.
    static QStringList missingFiles(const QStringList &names);
    void photosEnded(const PhotoUploadJob::Result &photos);
    void deleteRegisteredFiles();
    bool keep(SubmissionRecord::Stage stage);
    void finish(Outcome outcome, Stage stage);
    void finishLater(Outcome outcome, Stage stage);

    Order m_order;
    QPointer<QObject> m_context;
    Callbacks m_callbacks;
    SubmissionRecord m_record;
    Result m_result;
    bool m_holdsJournal = false;
    // The journal held an earlier text in doubt when the job began.
    bool m_wasInDoubt = false;
    bool m_finished = false;
};
