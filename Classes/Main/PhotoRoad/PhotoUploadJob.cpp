/*
 * Runs one photo upload as a QObject that deletes itself. The constructor checks and de-duplicates
 * the file names. start() either refuses the order or calls upload(), whose Engine callbacks lead
 * to uploadAnswered or uploadFailed. A confirmed upload passes through the caller's optional
 * journal hooks before registerFiles() sends the merTas text through NetworkAgent, and a
 * registration the caller has kept deletes the files. Every path ends in finish(), which reports
 * m_result once, clears the callbacks and schedules deletion. Network callbacks hold a QPointer to
 * the job, so an answer that arrives after the job is gone does nothing.
 */
#include "PhotoUploadJob.h"

#include "AnswerEnvelope.h"
#include "BaseRequest.h"
#include "Config.h"
#include "Engine.h"
#include "Log.h"
#include "NetworkAgent.h"
#include "Paths.h"
#include "PhotoFileName.h"
#include "PhotoUploadProtocol.h"
#include "UserRecord.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSet>
#include <QTimer>

namespace {

// Seconds an outcome text stays on the overlay before it hides. Texts for steps still under way
// use KeepShowing instead.
constexpr double OutcomeDelay = 0.5;

const QString kUploadSucceeded = QStringLiteral("图片上传成功");
const QString kUploadFailed = QStringLiteral("图片上传失败");
const QString kRegistering = QStringLiteral("正在同步图片");
const QString kFilesRefused = QStringLiteral("图片文件名无效，未上传");

} // namespace

PhotoUploadJob::PhotoUploadJob(const Order &order, QObject *context, Callbacks callbacks)
    : m_order(order), m_context(context), m_callbacks(std::move(callbacks))
{
    // An empty userInfo falls back to the stored user record, so uploadAddress, uploadPath and the
    // registration all read the signed-in user.
    if (m_order.userInfo.isEmpty())
        m_order.userInfo = UserRecord::stored().fields();
    // With no context the job watches itself, so m_context stays non-null and the callbacks run
    // for as long as the job lives.
    if (!context)
        m_context = this;
    // Each file once: a name given twice (two photographs taken within one second share a file)
    // would otherwise be stored and registered twice.
    m_result.refusedFiles = PhotoFileName::notPhotographs(m_order.fileNames);
    // A single foreign name refuses the whole order: m_paths stays empty, so neither an upload nor
    // a deletion can touch any file.
    if (!m_result.refusedFiles.isEmpty())
        return;
    QSet<QString> seen;
    for (const QString &name : std::as_const(m_order.fileNames)) {
        const QString path = Paths::documentFile(name);
        // A name with no regular file behind it is dropped without refusing the order.
        if (path.isEmpty() || seen.contains(path) || !QFileInfo(path).isFile())
            continue;
        seen.insert(path);
        m_paths.append(path);
        // uploadedFiles holds the bare file name of each path in m_paths, in the same order.
        // uploadAnswered checks these names against the server's UploadFileName entries.
        m_result.uploadedFiles.append(QFileInfo(path).fileName());
    }
}

PhotoUploadJob *PhotoUploadJob::start(const Order &order, QObject *context, Callbacks callbacks)
{
    auto *job = new PhotoUploadJob(order, context, std::move(callbacks));
    // The returned pointer is only good until the job has finished, because finish() schedules
    // deleteLater.
    if (!job->refuseForeignFiles())
        job->upload();
    return job;
}

PhotoUploadJob *PhotoUploadJob::startRegistration(const Order &order, const QVariantList &uploadReturnInfo,
                                                  QObject *context, Callbacks callbacks)
{
    auto *job = new PhotoUploadJob(order, context, std::move(callbacks));
    // The given entries are set before registerFiles reads them. The files deleted on success
    // still come from order.fileNames through the constructor.
    job->m_result.uploadReturnInfo = uploadReturnInfo;
    if (!job->refuseForeignFiles())
        job->registerFiles();
    return job;
}

void PhotoUploadJob::show(const QString &text, double hideAfterSeconds)
{
    // Texts are dropped once the context object is gone, but the job itself carries on.
    if (m_context && m_callbacks.showText)
        m_callbacks.showText(text, hideAfterSeconds);
}

void PhotoUploadJob::finish(Outcome outcome)
{
    // Only the first ending counts. A later call, such as a kept() after the job has ended,
    // changes nothing.
    if (m_finished)
        return;
    m_finished = true;
    m_result.outcome = outcome;
    if (m_context && m_callbacks.finished)
        m_callbacks.finished(m_result);
    // Clearing the callbacks releases whatever they captured, such as a caller's keep-alive hold,
    // before the deferred deletion.
    m_callbacks = {};
    deleteLater();
}

void PhotoUploadJob::finishLater(Outcome outcome)
{
    // The zero-delay timer belongs to this job, so the ending runs on the next turn of the event
    // loop, and not at all if the job is deleted first.
    QTimer::singleShot(0, this, [this, outcome] { finish(outcome); });
}

bool PhotoUploadJob::refuseForeignFiles()
{
    if (m_result.refusedFiles.isEmpty())
        return false;
    // A damaged record or journal naming a store or another file of Documents: that file would be
    // sent away and then deleted.
    qCWarning(lcStore).noquote() << "photo upload refused, not photographs:"
                                 << m_result.refusedFiles.join(QStringLiteral(", "));
    show(kFilesRefused, OutcomeDelay);
    finishLater(Outcome::FilesRefused);
    return true;
}

void PhotoUploadJob::upload()
{
    // KeepShowing leaves the kind's uploading text up until the answer or a failure replaces it.
    show(m_order.kind.uploadingText, KeepShowing);
    const QString address = PhotoUploadProtocol::uploadAddress(m_order.userInfo, m_order.uploadType);
    Log::system(QStringLiteral("host:") + address);
    const PhotoUploadProtocol::UploadTarget target = PhotoUploadProtocol::uploadTarget(address);
    if (!target.ok) {
        // Nothing is sent anywhere but to an http or https upload server.
        qCWarning(lcNet).noquote() << "photo upload not sent:" << target.problem;
        show(kUploadFailed, OutcomeDelay);
        finishLater(Outcome::UploadFailed);
        return;
    }
    // The transport is recorded before sending, so the Result tells the caller whether TLS was
    // used even when the upload then fails.
    m_result.tls = target.tls;
    const QString path
        = PhotoUploadProtocol::uploadPath(m_order.userInfo, PhotoUploadProtocol::batchId(), m_order.recordId);
    const QPointer<PhotoUploadJob> self(this);
    auto answered = [self](EngineOperation *operation) {
        if (self)
            self->uploadAnswered(operation);
    };
    auto failed = [self](EngineOperation *operation) {
        if (self)
            self->uploadFailed(operation);
    };
    Engine engine(target.hostName);
    if (target.tls) {
        const Config &config = Config::instance();
        // An https target also sends the client certificate file and password from Config. The
        // path, file list and upload form are the same on both branches.
        engine.SSLUploadFormWithPathUrl(path, config.clientCertFile(), config.clientCertPassword(), m_paths,
                                        m_order.kind.uploadForm, {}, answered, failed);
    } else {
        engine.UploadFormWithPathUrl(path, m_paths, m_order.kind.uploadForm, {}, answered, failed);
    }
}

void PhotoUploadJob::uploadAnswered(EngineOperation *operation)
{
    const QString text = operation->responseString();
    Log::system(text);
    const PhotoUploadProtocol::UploadReply reply = PhotoUploadProtocol::readUploadReply(text);
    if (reply.decoded)
        Log::system(QString::fromUtf8(QJsonDocument(reply.object).toJson(QJsonDocument::Compact)));

    // The registration names what the server says it stored. A file it does not name would be
    // deleted after the registration without ever having been registered: the upload has failed.
    QStringList missing;
    // Example: a.jpg and b.jpg are sent and the reply's data names only a.jpg. Then missing is
    // [b.jpg], and the job ends as UploadRefused even though success was true.
    if (reply.success) {
        QSet<QString> stored;
        for (const QVariant &entry : reply.data)
            stored.insert(entry.toMap().value(QStringLiteral("UploadFileName")).toString());
        for (const QString &name : std::as_const(m_result.uploadedFiles))
            if (!stored.contains(name))
                missing.append(name);
    }
    if (!reply.success || !missing.isEmpty()) {
        if (!missing.isEmpty())
            qCWarning(lcNet).noquote() << "the upload server did not confirm" << missing.join(QStringLiteral(", "));
        show(kUploadFailed, OutcomeDelay);
        // finish is used here, not finishLater, because this runs from a network callback after
        // start() has returned.
        finish(Outcome::UploadRefused);
        return;
    }
    Log::system(QStringLiteral("上传成功"));
    show(kUploadSucceeded, KeepShowing);
    // The confirmed entries become the registration's input and what the caller's journal hooks
    // receive.
    m_result.uploadReturnInfo = reply.data;
    // The asynchronous hook wins over the synchronous one. Registration waits for kept(true), and
    // kept(false) ends the job as NotKept.
    if (m_context && m_callbacks.uploadedLater) {
        m_callbacks.uploadedLater(m_result.uploadReturnInfo, keptThen([this] { registerFiles(); }));
        return;
    }
    // Without a live context both journal hooks are skipped and the registration goes ahead.
    if (m_context && m_callbacks.uploaded && !m_callbacks.uploaded(m_result.uploadReturnInfo)) {
        finish(Outcome::NotKept);
        return;
    }
    registerFiles();
}

void PhotoUploadJob::uploadFailed(EngineOperation *operation)
{
    Log::system(QStringLiteral("faileoperation: ") + operation->responseString());
    show(kUploadFailed, OutcomeDelay);
    finish(Outcome::UploadFailed);
}

void PhotoUploadJob::registerFiles()
{
    show(kRegistering, KeepShowing);
    // Entries from earlier uploads come first, then this upload's, so a retry registers everything
    // the records name. Signature entries depend on the kind's signatureItems and on the user's
    // intranet server address.
    const QString text = PhotoUploadProtocol::merTasText(
        m_order.kind.name, m_order.uploadedBefore + m_result.uploadReturnInfo, m_order.kind.signatureItems,
        UserRecord(m_order.userInfo).interServerUrl());
    const QString path = PhotoUploadProtocol::registrationPath(text, m_order.userInfo);
    Log::system(QStringLiteral("urlStr") + path);
    const QPointer<PhotoUploadJob> self(this);
    // This is a GET against the configured base URL, with the merTas text carried in the query
    // built by registrationPath.
    NetworkAgent::sharedNetworkAgent()->requestUrl(
        path, QVariantMap(), Config::instance().baseUrl(), BaseRequestMethodGet, BaseRequestSerializerTypeHTTP,
        [self](BaseRequest *request) {
            if (self)
                self->registrationAnswered(request);
        },
        [self](BaseRequest *request) {
            if (self)
                self->registrationFailed(request);
        });
}

AnswerEnvelope PhotoUploadJob::readAnswer(BaseRequest *request, const QString &logPrefix)
{
    // responseString, status and statusInfo are stored on m_result for success and for failure
    // alike, so the caller sees the back end's words either way.
    m_result.responseString = request->responseString();
    Log::system(logPrefix + m_result.responseString);
    const AnswerEnvelope answer = AnswerEnvelope::decode(m_result.responseString);
    m_result.status = answer.status();
    m_result.statusInfo = answer.statusInfo();
    return answer;
}

void PhotoUploadJob::registrationAnswered(BaseRequest *request)
{
    const AnswerEnvelope answer = readAnswer(request, QStringLiteral("Yes"));
    // The same order as after the upload: the asynchronous hook, then the synchronous one, then
    // deletion. Files are deleted only after the registration has been kept.
    if (answer.succeeded()) {
        if (m_context && m_callbacks.registeredLater) {
            m_callbacks.registeredLater(keptThen([this] { registrationKept(); }));
            return;
        }
        if (m_context && m_callbacks.registered && !m_callbacks.registered()) {
            finish(Outcome::NotKept);
            return;
        }
        registrationKept();
        return;
    }
    // An expired sign-in in an answered request ends the sign-in only when the kind says so.
    // Otherwise it is shown and ends as RegistrationRefused.
    if (answer.expired() && m_order.kind.answerExpiredEndsSignIn) {
        finish(Outcome::SignInExpired);
        return;
    }
    // An answer that states no status at all (not the back end's) still says the files are not
    // registered.
    show(answer.failureText(m_order.kind.registrationFailureText), OutcomeDelay);
    finish(Outcome::RegistrationRefused);
}

void PhotoUploadJob::registrationKept()
{
    deleteUploadedFiles();
    // The back end's own statusInfo is the text shown for a successful registration.
    show(m_result.statusInfo, OutcomeDelay);
    finish(Outcome::Registered);
}

PhotoUploadJob::Callbacks::Kept PhotoUploadJob::keptThen(std::function<void()> next)
{
    // The returned function may be called at any time. It first checks that the job still exists
    // and has not ended, so a kept() after the ending or after deletion is ignored.
    return [self = QPointer<PhotoUploadJob>(this), next = std::move(next)](bool kept) {
        if (!self || self->m_finished)
            return;
        if (kept)
            next();
        else
            self->finish(Outcome::NotKept);
    };
}

void PhotoUploadJob::registrationFailed(BaseRequest *request)
{
    const AnswerEnvelope answer = readAnswer(request, QStringLiteral("NO"));
    // Failures use the kind's separate failureExpiredEndsSignIn flag, so an expired sign-in
    // reported through a failure can be handled differently from one in an answer.
    if (answer.expired() && m_order.kind.failureExpiredEndsSignIn) {
        finish(Outcome::SignInExpired);
        return;
    }
    show(m_order.kind.registrationFailureText, OutcomeDelay);
    finish(Outcome::RegistrationFailed);
}

void PhotoUploadJob::deleteUploadedFiles()
{
    // Only the paths this job resolved are deleted, never names taken from uploadReturnInfo. A
    // file already gone is skipped, and a failed removal is only logged, so the outcome stays
    // Registered.
    for (const QString &path : std::as_const(m_paths)) {
        QFile file(path);
        if (!file.exists())
            continue;
        if (file.remove())
            Log::system(QStringLiteral("同步成功"));
        else
            qCWarning(lcStore).noquote() << "cannot delete" << path << "after its registration:" << file.errorString();
    }
}
