#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>

class QFile;
class QNetworkAccessManager;
class QThreadPool;
struct CurlUpload;
struct ClientTls;
struct CurlAnswer;
class QNetworkReply;
class QNetworkRequest;

// One request of the upload engine, from the moment it is queued until its callback has returned
// (a download: until its body has been written). It deletes itself afterwards: callers keep a
// QPointer when they hold on to one.
class EngineOperation : public QObject
{
    Q_OBJECT

public:
    using CompletionBlock = std::function<void(EngineOperation *)>;

    QUrl url() const { return m_url; }
    bool isFinished() const { return m_finished; }
    // The HTTP status of the answer; 0 when none arrived (refused, unreachable, timed out, or
    // never sent because a file or the certificate could not be read).
    int httpStatusCode() const { return m_httpStatus; }
    QByteArray responseData() const { return m_responseData; }
    // The answer as text, in the character set its Content-Type declares.
    QString responseString() const { return m_responseString; }
    // Why the operation failed, for the log; empty when it succeeded. A download fails, too,
    // when its file cannot be written.
    QString errorString() const { return m_errorString; }

Q_SIGNALS:
    // After the callback (if any) has returned.
    void finished(EngineOperation *operation);

private:
    friend class Engine;
    explicit EngineOperation(const QUrl &url);
    ~EngineOperation() override;

    // Made on first use: an upload goes through libcurl and needs none.
    QNetworkAccessManager *manager();
    void send(QNetworkReply *reply);
    void finishReply();
    // The answer of an upload sent by libcurl.
    void finishTransfer(const CurlAnswer &answer);
    // Ends the operation with a failure that happened before anything was sent. The callback
    // runs on a later turn of the event loop, as it would for a sent request.
    void failBeforeSending(const QString &reason);
    void complete(bool success);
    void startDownload(const QString &filePath);
    // Appends to the download's file; false (with errorString set) when it cannot be written.
    bool appendDownload(const QByteArray &data);

    QUrl m_url;
    QNetworkAccessManager *m_manager = nullptr;
    QPointer<QNetworkReply> m_reply;
    CompletionBlock m_success;
    CompletionBlock m_failure;
    std::unique_ptr<QFile> m_download;
    qint64 m_downloadStart = 0;
    int m_httpStatus = 0;
    QByteArray m_responseData;
    QString m_responseString;
    QString m_errorString;
    bool m_finished = false;
};

// The photo upload engine: requests and multipart uploads to one upload server, over plain HTTP
// or over TLS with the app's client certificate. Made per batch from the server's address without
// its scheme ("10.1.2.3:8443/fileServer"); a port and a path prefix are kept as they are.
//
// Every request runs independently of the back-end request layer and of this object: an Engine
// may go away while its uploads are under way. Callbacks always run on the GUI thread, exactly
// once per queued request, and never before the call that queued it has returned. Uploads travel
// through libcurl on a worker thread (CurlUpload.h), requests and downloads through QtNetwork.
//
// Over TLS the server must prove itself with a certificate from the CA named by the configuration
// ("uploadCaFile"; the system's CAs when none is named): the photographs are identity documents,
// and a server that anybody could impersonate would hand them to whoever asks.
class Engine
{
public:
    using CompletionBlock = EngineOperation::CompletionBlock;

    static constexpr int DefaultTransferTimeoutMs = 60000;

    explicit Engine(const QString &hostName);

    QString hostName() const { return m_hostName; }

    // A GET (method 0, parameters ignored) or a POST of the parameters as a form (method 1), over
    // TLS presenting the client certificate. Any other method sends nothing and calls nothing.
    void SSLRequestWithPathUrl(const QString &path, const QString &certificate, const QString &certificatePassword,
                               qint64 method, const QVariantMap &param, CompletionBlock success,
                               CompletionBlock failure);
    // The same over plain HTTP; the certificate and its password are not used.
    void RequestWithPathUrl(const QString &path, const QString &certificate, const QString &certificatePassword,
                            qint64 method, const QVariantMap &param, CompletionBlock success, CompletionBlock failure);

    // Posts the files of imageArray as one multipart form over TLS with the client certificate
    // (a PKCS#12 file and its password; callers take both from the configuration): the
    // parameters first as text fields, then one part per file named "image0", "image1", ... in
    // array order, carrying the file's own name. Files stream from disk. A file that is missing
    // or unreadable, or a certificate that does not open, fails the upload before anything is
    // sent. Success is an answer with an HTTP status from 200 to 299; anything else fails.
    // imageType is not read.
    void SSLUploadImageWithPathUrl(const QString &path, const QString &certificate, const QString &certificatePassword,
                                   const QStringList &imageArray, qint64 imageType, const QVariantMap &param,
                                   CompletionBlock success, CompletionBlock failure);
    // The same upload over plain HTTP.
    void UploadImageWithPathUrl(const QString &path, const QStringList &imageArray, qint64 imageType,
                                const QVariantMap &param, CompletionBlock success, CompletionBlock failure);

    // How the files of an upload go into its form. The default is the photo road's own: parts
    // "image0", "image1", ..., each file as it lies on disk. An upload kind may name each part by
    // its file and send every photograph freshly encoded instead.
    struct UploadForm
    {
        enum class PartNames { Indexed, FileNames };
        PartNames partNames = PartNames::Indexed;
        // Each file part's Content-Type; empty: "application/octet-stream".
        QByteArray contentType;
        // 0-100: each file is read as an image and encoded again as JPEG of that quality before
        // it goes (an unreadable image fails the upload before anything is sent); -1: the file
        // as it is.
        int jpegQuality = -1;
    };
    // The uploads above with the files put into the form as form says, over TLS with the client
    // certificate or plainly: the same server, the same verification, the same certificate.
    void SSLUploadFormWithPathUrl(const QString &path, const QString &certificate, const QString &certificatePassword,
                                  const QStringList &imageArray, const UploadForm &form, const QVariantMap &param,
                                  CompletionBlock success, CompletionBlock failure);
    void UploadFormWithPathUrl(const QString &path, const QStringList &imageArray, const UploadForm &form,
                               const QVariantMap &param, CompletionBlock success, CompletionBlock failure);

    // A GET of a full URL whose body is appended to the file at filePath (created when missing).
    // Only a 2xx answer is written: an error page never ends up in the file. No callback; the
    // operation's finished signal tells when it is done, and its errorString() whether it failed
    // (no 2xx answer, or a file that cannot be written, which then keeps what it held before).
    QPointer<EngineOperation> downloadFileWithpathURL(const QString &url, const QString &filePath);

    // "https://" or "http://", the host name, and the path joined with one "/" (a path that
    // begins with "/" is appended as it is; a path of exactly "/" adds nothing).
    QString urlFor(bool tls, const QString &path) const;

    // Where the photographs of an upload whose form asks for JPEG are encoded again, away from
    // the GUI thread. Tests hold it to watch the screen while a re-sending waits for it.
    static QThreadPool *encodingPool();

    // A request gives up after this long without any progress. Tests shorten it.
    static void setTransferTimeoutForTesting(int ms);

    // Lets OpenSSL 3 open PKCS#12 files made with the older ciphers (RC2, 3DES). Done once, before
    // the first client certificate is read.
    static void loadLegacyCiphers();

    // A value for a quoted parameter of a part's Content-Disposition: quotes, backslashes, line
    // breaks and other control characters are percent-escaped, as browsers do, so that a file
    // name can neither end the quoted string nor start a header of its own.
    static QByteArray quotedParameterValue(const QString &value);

private:
    enum class Transport { Plain, Tls };

    void request(Transport transport, const QString &path, const QString &certificate,
                 const QString &certificatePassword, qint64 method, const QVariantMap &param, CompletionBlock success,
                 CompletionBlock failure);
    void upload(Transport transport, const QString &path, const QString &certificate,
                const QString &certificatePassword, const QStringList &imageArray, const UploadForm &form,
                const QVariantMap &param, CompletionBlock success, CompletionBlock failure);
    // Hands a prepared upload to libcurl's worker.
    static void send(EngineOperation *operation, CurlUpload upload, const QString &address);
    // A new operation for address, or null when it cannot be sent (the operation then fails on
    // its own). Over TLS, *setup is then what it presents and whom it trusts.
    static EngineOperation *begin(const QString &address, bool tls, const QString &certificate,
                                  const QString &certificatePassword, CompletionBlock success, CompletionBlock failure,
                                  ClientTls *setup);

    QString m_hostName;
};
