#pragma once

#include "Engine.h"
#include "UploadKind.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

class AnswerEnvelope;
class EngineOperation;
class BaseRequest;

// One upload of photographs and their registration with the back end: the files go to the upload
// server the user chose (through Engine, over TLS with the client certificate for an https
// address), the server's reply names what it stored, and "personel/getupdatePicInfo" registers
// those names. Only a registration answered with status 1 deletes the files from Documents; every
// other ending keeps them, so the user can send again.
//
// The job touches no screen. It tells its caller what to show (the overlay texts of its kind)
// and how it ended; the caller shows the texts and acts on the ending (leaves the screen, updates
// its store, or runs the expired sign-in action). It runs on the GUI thread and deletes itself
// once it has ended. Its callbacks run only while the context object given to start() lives (any
// time without one); the first text is shown at once, the ending never before start() has
// returned. Registered files are deleted even when the context has gone.
//
// A screen that uploads its photographs:
//
//     PhotoUploadJob::Order order;
//     order.kind = m_uploadKind;                 // the screen's own UploadKind
//     order.uploadType = uploadType;             // 0 "内网", 1 "外网"
//     order.recordId = m_recordId;
//     order.fileNames = m_photoNames;            // in upload order
//     PhotoUploadJob::start(order, this,
//         {PhotoUploadOverlay::showIn(m_waitHud),
//          [this, hold = keepAlive()](const PhotoUploadJob::Result &result) {
//              if (result.outcome == PhotoUploadJob::Outcome::Registered) back();
//              else if (result.outcome == PhotoUploadJob::Outcome::SignInExpired) exitToLogin(this);
//          }});
class PhotoUploadJob : public QObject
{
    Q_OBJECT

public:
    struct Order
    {
        UploadKind kind;
        int uploadType = 0; // 0 intranet ("interServerUrl"), 1 extranet ("serverUrl")
        QString recordId; // "uuid": the caller's record, or PhotoUploadProtocol::newRecordId()
        // File names in Documents, in upload order; names without a file are left out, and a
        // name given twice is sent once. A name that is no photograph (PhotoFileName::isPhotograph)
        // refuses the whole order: nothing is sent or deleted.
        QStringList fileNames;
        // The signed-in user's record; the stored "userInfo" when left empty.
        QVariantMap userInfo;
        // The server's entries for files an earlier upload of the same records stored already
        // (a caller that keeps them in a journal of its own): registered ahead of this upload's
        // entries, and never sent again.
        QVariantList uploadedBefore;
    };

    enum class Outcome {
        Registered, // status 1: the files are deleted
        FilesRefused, // a name is no photograph (refusedFiles): nothing sent, nothing deleted
        UploadRefused, // the upload server answered without confirming every file
        UploadFailed, // no usable upload address, or no answer from the upload server
        RegistrationRefused, // answered with another status (-1 too where the kind says so)
        RegistrationFailed, // no answer (or not the back end's), and not read as an expired sign-in
        SignInExpired, // the caller runs the expired sign-in action
        NotKept, // the caller could not record the upload or the registration: every file kept
    };

    struct Result
    {
        Outcome outcome = Outcome::UploadFailed;
        // The upload server's entries (UploadFileName, FilePath, FileType, FileSize) once it
        // confirmed the upload; empty before.
        QVariantList uploadReturnInfo;
        // The registration's answer: its status and text, or the text that came with a failure.
        int status = 0;
        QString statusInfo;
        QString responseString;
        // The file names sent and, after a registration, deleted.
        QStringList uploadedFiles;
        // FilesRefused: the names that are no photographs.
        QStringList refusedFiles;
        bool tls = false; // the upload went over TLS
    };

    // A text for the overlay and how long it stays: KeepShowing while a step is under way,
    // otherwise the seconds until the overlay hides.
    static constexpr double KeepShowing = -1;
    using ShowText = std::function<void(const QString &text, double hideAfterSeconds)>;
    using Finished = std::function<void(const Result &result)>;

    struct Callbacks
    {
        ShowText showText;
        Finished finished;
        // Optional steps for a caller that keeps a journal of its own: the upload server
        // confirmed every file (its entries, before the registration is sent), and the back end
        // registered them (before the files are deleted). Each says whether the caller could
        // record the step: false ends the job as NotKept, with nothing more sent and every file
        // kept, since a file deleted that the caller's records still name is a photograph lost.
        std::function<bool(const QVariantList &uploadReturnInfo)> uploaded;
        std::function<bool()> registered;
        // The same two steps for a caller whose records take a while to write (a large store,
        // written on a worker): the job waits until the caller calls kept() with whether it
        // could record the step.
        using Kept = std::function<void(bool kept)>;
        std::function<void(const QVariantList &uploadReturnInfo, Kept kept)> uploadedLater {};
        std::function<void(Kept kept)> registeredLater {};
    };

    // Uploads the files and registers them.
    static PhotoUploadJob *start(const Order &order, QObject *context, Callbacks callbacks);
    // Registers files that were uploaded before (a submission's stored upload): uploadReturnInfo is the reply's "data" as
    // PhotoUploadProtocol::readUploadReply gives it, order.fileNames the files to delete on
    // success. Nothing is uploaded; the order's network and record id are not used.
    static PhotoUploadJob *startRegistration(const Order &order, const QVariantList &uploadReturnInfo, QObject *context,
                                             Callbacks callbacks);

private:
    PhotoUploadJob(const Order &order, QObject *context, Callbacks callbacks);

    // Ends the job as FilesRefused when a name is no photograph; true then.
    bool refuseForeignFiles();
    void upload();
    void uploadAnswered(EngineOperation *operation);
    void uploadFailed(EngineOperation *operation);
    void registerFiles();
    // Keeps and logs the registration's answer text, and reads it as an envelope.
    AnswerEnvelope readAnswer(BaseRequest *request, const QString &logPrefix);
    void registrationAnswered(BaseRequest *request);
    void registrationFailed(BaseRequest *request);
    // The registration is recorded: the files go.
    void registrationKept();
    // What the caller calls once it recorded a step (or could not): next, or the end as NotKept.
    Callbacks::Kept keptThen(std::function<void()> next);
    void deleteUploadedFiles();
    void show(const QString &text, double hideAfterSeconds);
    // Ends the job: the caller hears the outcome, then the job goes.
    void finish(Outcome outcome);
    // The same on a later turn of the event loop, for endings reached inside start().
    void finishLater(Outcome outcome);

    Order m_order;
    QPointer<QObject> m_context;
    Callbacks m_callbacks;
    Result m_result;
    QStringList m_paths; // full paths of the files sent, in order
    bool m_finished = false;
};
