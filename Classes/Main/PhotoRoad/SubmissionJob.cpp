#include "SubmissionJob.h"

#include "Log.h"
#include "Paths.h"
#include "PhotoFileName.h"
#include "RemoteCall.h"
#include "Session.h"
#include "UserRecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QSet>
#include <QTimer>

namespace {

using RecordStage = SubmissionRecord::Stage;

// The journals a job runs on now.
QSet<QString> &running()
{
    static QSet<QString> identities;
    return identities;
}

// Registrations the back end confirmed whose journal could not say so (its write failed), by
// journal: the next job on it only deletes and clears, for as long as the app runs, instead of
// uploading and registering the photographs a second time.
QHash<QString, SubmissionRecord> &registeredNotKept()
{
    static QHash<QString, SubmissionRecord> records;
    return records;
}

QString bodyText(const QVariant &body)
{
    return QString::fromUtf8(QJsonDocument::fromVariant(body).toJson(QJsonDocument::Compact));
}

} // namespace

SubmissionJob::SubmissionJob(const Order &order, QObject *context, Callbacks callbacks)
    : m_order(order), m_context(context), m_callbacks(std::move(callbacks))
{
    if (m_order.userInfo.isEmpty())
        m_order.userInfo = UserRecord::stored().fields();
    if (!context)
        m_context = this;
}

SubmissionJob::~SubmissionJob()
{
    if (m_holdsJournal && m_order.journal)
        running().remove(m_order.journal->identity());
}

void SubmissionJob::resumePending()
{
    QSet<QString> known;
    for (const UploadKind &kind : UploadKinds::all())
        for (const std::shared_ptr<SubmissionJournal> &journal : kind.pending()) {
            known.insert(journal->identity());
            if (isRunning(*journal))
                continue;
            qCInfo(lcStore).noquote() << "going on with" << (kind.logName.isEmpty() ? kind.name : kind.logName)
                                      << "submission:" << journal->identity();
            resume(kind, journal, nullptr, {});
        }
    // Nothing here can tell what such a journal's text or photographs need: they wait, untouched,
    // for a version that knows them.
    const QFileInfoList files = QDir(FileSubmissionJournal::folder()).entryInfoList({QStringLiteral("*.json")}, QDir::Files);
    for (const QFileInfo &file : files)
        if (!known.contains(file.absoluteFilePath()))
            qCWarning(lcStore).noquote() << "a submission journal of no known kind is kept as it is:"
                                         << file.absoluteFilePath();
}

bool SubmissionJob::isRunning(const SubmissionJournal &journal)
{
    return running().contains(journal.identity());
}

SubmissionJob *SubmissionJob::start(const Order &order, QObject *context, Callbacks callbacks)
{
    auto *job = new SubmissionJob(order, context, std::move(callbacks));
    job->run(false);
    return job;
}

SubmissionJob *SubmissionJob::resume(const UploadKind &kind, std::shared_ptr<SubmissionJournal> journal,
                                     QObject *context, Callbacks callbacks)
{
    Order order;
    order.kind = kind;
    order.journal = std::move(journal);
    auto *job = new SubmissionJob(order, context, std::move(callbacks));
    job->run(true);
    return job;
}

void SubmissionJob::run(bool resuming)
{
    if (!m_order.journal || running().contains(m_order.journal->identity())) {
        finishLater(Outcome::Busy, Stage::Text);
        return;
    }
    running().insert(m_order.journal->identity());
    m_holdsJournal = true;

    m_record = m_order.journal->read();
    if (const auto registered = registeredNotKept().constFind(m_order.journal->identity());
        registered != registeredNotKept().cend() && m_record.textAccepted())
        m_record = *registered;
    m_wasInDoubt = m_record.stage == RecordStage::Posting;
    switch (m_record.stage) {
    case RecordStage::None:
        // Nothing left to do: a restart found it finished, or a start without a text came after
        // the accepted text's photographs went (a restart finished them meanwhile).
        if (resuming || m_order.text.path.isEmpty()) {
            finishLater(Outcome::Done, Stage::Deletion);
            return;
        }
        postText();
        return;
    case RecordStage::Posting:
        if (resuming || m_order.text.path.isEmpty() || !m_order.resendInDoubt) {
            // Sent, and maybe taken: only the user may send it again, having been asked.
            qCWarning(lcNet).noquote() << "a submission's text is in doubt; kept as it is:"
                                       << m_record.fileNames.join(QStringLiteral(", "));
            finishLater(Outcome::InDoubt, Stage::Text);
            return;
        }
        postText();
        return;
    case RecordStage::Accepted:
    case RecordStage::Uploaded:
        // The text is the back end's: its files and record id go on as it named them. A new start
        // takes the network the user has just chosen.
        if (!resuming && m_record.stage == RecordStage::Uploaded && m_order.kind.keepsStoredUpload) {
            // The upload server has the files already: the user's attempt registers them.
            m_record.uploadType = m_order.uploadType;
        } else if (!resuming) {
            m_record.uploadType = m_order.uploadType;
            // The user's new submission uploads every file again (a new batch, as the upload
            // server expects of a second attempt); only a restart registers a stored upload.
            m_record.stage = RecordStage::Accepted;
            m_record.uploadReturnInfo.clear();
            // A caller that uploads each attempt under a record id of its own gives a new one;
            // the registration of stored files keeps theirs.
            if (!m_order.recordId.isEmpty() && m_order.recordId != m_record.recordId) {
                m_record.recordId = m_order.recordId;
                keep(RecordStage::Accepted);
            }
        }
        m_result.textAccepted = true;
        QTimer::singleShot(0, this, [this] { accepted(); });
        return;
    case RecordStage::Registered:
        m_result.textAccepted = true;
        QTimer::singleShot(0, this, [this] {
            deleteRegisteredFiles();
            finish(Outcome::Done, Stage::Deletion);
        });
        return;
    }
}

bool SubmissionJob::keep(RecordStage stage)
{
    const RecordStage before = m_record.stage;
    m_record.stage = stage;
    QString problem;
    if (m_order.journal->write(m_record, &problem))
        return true;
    // What is kept is what the journal says.
    m_record.stage = before;
    m_result.journalProblem = problem;
    qCWarning(lcStore).noquote() << "submission journal not written (" << SubmissionRecord::stageName(stage)
                                 << "):" << problem;
    return false;
}

void SubmissionJob::postText()
{
    // A text names its photographs: one naming a file that is not its own is not sent at all, or
    // the back end would hold a text whose photographs can never follow.
    QStringList refused = PhotoFileName::notPhotographs(m_order.fileNames);
    for (const QString &name : std::as_const(m_order.fileNames))
        if (m_order.othersFiles.contains(name) && !refused.contains(name))
            refused << name;
    if (!refused.isEmpty()) {
        qCWarning(lcStore).noquote() << "submission refused, not its photographs:" << refused.join(QStringLiteral(", "));
        m_result.photos.refusedFiles = refused;
        finishLater(Outcome::FilesRefused, Stage::Text);
        return;
    }
    m_result.missingFiles = missingFiles(m_order.fileNames);
    if (!m_result.missingFiles.isEmpty()) {
        qCWarning(lcStore).noquote() << "submission not sent, its photographs are missing:"
                                     << m_result.missingFiles.join(QStringLiteral(", "));
        finishLater(Outcome::PhotosMissing, Stage::Text);
        return;
    }
    m_record = SubmissionRecord();
    m_record.textPath = m_order.text.path;
    m_record.textBody = m_order.text.body;
    m_record.recordId = m_order.recordId;
    m_record.uploadType = m_order.uploadType;
    m_record.fileNames = m_order.fileNames;
    // Journaled before it leaves: a text that may have reached the back end is never sent again
    // behind the user's back.
    if (!keep(RecordStage::Posting)) {
        finishLater(Outcome::NotKept, Stage::Text);
        return;
    }
    Log::systemMasked(QString(), bodyText(m_order.text.body));
    m_result.textPosted = true;
    RemoteCall::Request request;
    request.path = m_order.text.path;
    request.method = BaseRequestMethodPost;
    request.body = m_order.text.body;
    request.successLogPrefix = m_order.text.answerLogPrefix;
    // -1 in the text of a failed request: the expired sign-in, for the kinds that read it so.
    request.expiredInFailure = m_order.kind.failureExpiredEndsSignIn;
    RemoteCall::send(this, request, [this](const RemoteCall::Result &answer) { textAnswered(answer); });
}

void SubmissionJob::textAnswered(const RemoteCall::Result &answer)
{
    m_result.responseString = answer.responseString;
    m_result.status = answer.answer.status();
    m_result.statusInfo = answer.statusInfo();
    switch (answer.outcome) {
    case RemoteCall::Succeeded:
        m_result.textAccepted = true;
        // Not kept: the submission goes on all the same, but a kill from here on leaves the text
        // in doubt instead of accepted.
        keep(RecordStage::Accepted);
        accepted();
        return;
    case RemoteCall::Refused:
    case RemoteCall::Expired:
        // A clear no: nothing of it stays for a restart; the user's next submission sends it
        // again, as it always could.
        m_order.journal->clear();
        m_record = SubmissionRecord();
        finish(answer.outcome == RemoteCall::Refused ? Outcome::TextRefused : Outcome::SignInExpired, Stage::Text);
        return;
    case RemoteCall::Failed:
        if (answer.neverSent) {
            // Nothing of it left the tablet: a plain failure. What the journal held before this
            // try (an earlier text in doubt) stands; otherwise nothing stays.
            qCInfo(lcNet).noquote() << "a submission's text never left; not in doubt";
            if (!m_wasInDoubt) {
                m_order.journal->clear();
                m_record = SubmissionRecord();
            }
            m_result.textPosted = false;
            finish(Outcome::NotSent, Stage::Text);
            return;
        }
        // No answer that can be read: the back end may have taken it, exactly as when the app
        // died while it was out. The journal keeps it in doubt.
        qCWarning(lcNet).noquote() << "a submission's text got no readable answer; in doubt:"
                                   << m_record.fileNames.join(QStringLiteral(", "));
        finish(Outcome::InDoubt, Stage::Text);
        return;
    }
}

void SubmissionJob::accepted()
{
    if (m_context && m_callbacks.textAccepted)
        m_callbacks.textAccepted(m_result);
    if (m_record.fileNames.isEmpty() && !m_order.kind.sendsEmptyBatch) {
        m_order.journal->clear();
        m_record = SubmissionRecord();
        finish(Outcome::Done, Stage::Upload);
        return;
    }
    if (m_record.stage == RecordStage::Accepted) {
        // The upload would leave out what is not there and the registration would stand for the
        // whole batch; the journal keeps the names for when the files are back.
        m_result.missingFiles = missingFiles(m_record.fileNames);
        if (!m_result.missingFiles.isEmpty()) {
            qCWarning(lcStore).noquote() << "a submission's photographs are missing; nothing uploaded:"
                                         << m_result.missingFiles.join(QStringLiteral(", "));
            finish(Outcome::PhotosMissing, Stage::Upload);
            return;
        }
    }
    sendPhotos();
}

QStringList SubmissionJob::missingFiles(const QStringList &names)
{
    QStringList missing;
    for (const QString &name : names) {
        const QString path = Paths::documentFile(name);
        if (path.isEmpty() || !QFileInfo(path).isFile())
            missing << name;
    }
    return missing;
}

void SubmissionJob::sendPhotos()
{
    PhotoUploadJob::Order order;
    order.kind = m_order.kind;
    order.uploadType = m_record.uploadType;
    order.recordId = m_record.recordId;
    order.fileNames = m_record.fileNames;
    order.userInfo = m_order.userInfo;
    const QPointer<QObject> context = m_context;
    PhotoUploadJob::Callbacks callbacks;
    callbacks.showText = [this, context](const QString &text, double hideAfterSeconds) {
        if (context && m_callbacks.showText)
            m_callbacks.showText(text, hideAfterSeconds);
    };
    callbacks.uploaded = [this](const QVariantList &uploadReturnInfo) {
        m_record.uploadReturnInfo = uploadReturnInfo;
        return keep(RecordStage::Uploaded);
    };
    callbacks.registered = [this] {
        if (keep(RecordStage::Registered))
            return true;
        SubmissionRecord registered = m_record;
        registered.stage = RecordStage::Registered;
        registeredNotKept().insert(m_order.journal->identity(), registered);
        return false;
    };
    callbacks.finished = [this](const PhotoUploadJob::Result &result) { photosEnded(result); };
    if (m_record.stage == RecordStage::Uploaded)
        PhotoUploadJob::startRegistration(order, m_record.uploadReturnInfo, this, std::move(callbacks));
    else
        PhotoUploadJob::start(order, this, std::move(callbacks));
}

void SubmissionJob::photosEnded(const PhotoUploadJob::Result &photos)
{
    m_result.photos = photos;
    using PO = PhotoUploadJob::Outcome;
    switch (photos.outcome) {
    case PO::Registered:
        // The upload job deleted what it sent; a file it could not is still named here.
        deleteRegisteredFiles();
        finish(Outcome::Done, Stage::Deletion);
        return;
    case PO::FilesRefused:
        finish(Outcome::FilesRefused, Stage::Upload);
        return;
    case PO::UploadRefused:
        finish(Outcome::UploadRefused, Stage::Upload);
        return;
    case PO::UploadFailed:
        finish(Outcome::UploadFailed, Stage::Upload);
        return;
    case PO::RegistrationRefused:
        finish(Outcome::RegistrationRefused, Stage::Registration);
        return;
    case PO::RegistrationFailed:
        finish(Outcome::RegistrationFailed, Stage::Registration);
        return;
    case PO::SignInExpired:
        // The registration's answer comes past the road's requests: the session hears of it here,
        // as it heard of the text's from the road. The caller acts on neither again.
        Session::instance()->signInExpired(m_context);
        finish(Outcome::SignInExpired, Stage::Registration);
        return;
    case PO::NotKept:
        finish(Outcome::NotKept, m_record.stage == RecordStage::Uploaded ? Stage::Registration : Stage::Upload);
        return;
    }
}

void SubmissionJob::deleteRegisteredFiles()
{
    for (const QString &name : std::as_const(m_record.fileNames)) {
        // A damaged journal's word never deletes a file that is no photograph.
        const QString path = PhotoFileName::isPhotograph(name) ? Paths::documentFile(name) : QString();
        if (path.isEmpty() || !QFile::exists(path))
            continue;
        if (!QFile::remove(path)) {
            // The journal stays, so that the next start tries again.
            qCWarning(lcStore).noquote() << "registered file not deleted:" << path;
            return;
        }
        Log::system(QStringLiteral("同步成功"));
    }
    m_order.journal->clear();
    registeredNotKept().remove(m_order.journal->identity());
    m_record = SubmissionRecord();
}

void SubmissionJob::finish(Outcome outcome, Stage stage)
{
    if (m_finished)
        return;
    m_finished = true;
    m_result.outcome = outcome;
    m_result.stage = stage;
    m_result.record = m_record;
    if (m_holdsJournal) {
        running().remove(m_order.journal->identity());
        m_holdsJournal = false;
    }
    if (m_context && m_callbacks.finished)
        m_callbacks.finished(m_result);
    m_callbacks = {};
    deleteLater();
}

void SubmissionJob::finishLater(Outcome outcome, Stage stage)
{
    QTimer::singleShot(0, this, [this, outcome, stage] { finish(outcome, stage); });
}
