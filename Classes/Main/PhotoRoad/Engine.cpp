#include "Engine.h"

#include "Config.h"
#include "CurlUpload.h"
#include "LateLibrary.h"
#include "Log.h"
#include "NetworkAgent.h"
#include "QueryString.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QSslKey>
#include <QSslSocket>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <mutex>
#include <optional>

namespace {

int s_transferTimeoutMs = Engine::DefaultTransferTimeoutMs;

// Network objects belong to the GUI thread, where every callback is due anyway.
void onGuiThread(std::function<void()> work)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        work();
        return;
    }
    QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

bool isUploadSuccessStatus(int status)
{
    return status >= 200 && status <= 299;
}

// The photograph read as an image and encoded again as JPEG; empty (with the reason) when it does
// not read as one or cannot be written.
QByteArray jpegOf(QIODevice *device, int quality, QString *problem)
{
    QImageReader reader(device);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull()) {
        *problem = reader.errorString();
        return {};
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpg");
    writer.setQuality(quality);
    if (!writer.write(image)) {
        *problem = writer.errorString();
        return {};
    }
    return bytes;
}

// Every file part read from its file and encoded again as JPEG into the part itself; the first
// problem, empty when there was none. On the engine's worker.
QString encodeAgain(QList<CurlUpload::File> *files, int quality)
{
    for (CurlUpload::File &part : *files) {
        const QString file = QFile::decodeName(part.path);
        QFile device(file);
        if (!device.open(QIODevice::ReadOnly))
            return QStringLiteral("cannot read %1: %2").arg(file, device.errorString());
        QString problem;
        part.data = jpegOf(&device, quality, &problem);
        if (part.data.isEmpty())
            return QStringLiteral("cannot encode %1 again: %2").arg(file, problem);
        part.path.clear();
    }
    return {};
}

} // namespace

// The TLS side of a request to the upload server: our identity from the PKCS#12 file, and the
// CA that the server's certificate has to come from.
struct ClientTls
{
    QSslConfiguration configuration; // for QtNetwork
    CurlUpload::Tls pem; // the same for libcurl
    QString problem;
};

namespace {

ClientTls clientTls(const QString &certificate, const QString &password)
{
    ClientTls result;
    Engine::loadLegacyCiphers();
    if (!QSslSocket::supportsSsl()) {
        result.problem = QStringLiteral("TLS is not available in this build");
        return result;
    }
    if (certificate.isEmpty()) {
        result.problem = QStringLiteral("no client certificate is configured");
        return result;
    }
    QFile file(certificate);
    if (!file.open(QIODevice::ReadOnly)) {
        result.problem
            = QStringLiteral("cannot read the client certificate %1: %2").arg(certificate, file.errorString());
        return result;
    }
    QSslKey key;
    QSslCertificate identity;
    QList<QSslCertificate> chain;
    if (!QSslCertificate::importPkcs12(&file, &key, &identity, &chain, password.toUtf8()) || key.isNull()
        || identity.isNull()) {
        result.problem
            = QStringLiteral("the client certificate %1 does not open with its password, or is no PKCS#12 file")
                  .arg(certificate);
        return result;
    }

    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificateChain(QList<QSslCertificate> {identity} + chain);
    configuration.setPrivateKey(key);
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    const QString caFile = Config::instance().uploadCaFile();
    if (!caFile.isEmpty()) {
        QFile ca(caFile);
        if (!ca.open(QIODevice::ReadOnly)) {
            result.problem
                = QStringLiteral("cannot read the upload server's CA certificate %1: %2").arg(caFile, ca.errorString());
            return result;
        }
        const QByteArray data = ca.readAll();
        QList<QSslCertificate> authorities = QSslCertificate::fromData(data, QSsl::Pem);
        if (authorities.isEmpty())
            authorities = QSslCertificate::fromData(data, QSsl::Der);
        if (authorities.isEmpty()) {
            result.problem = QStringLiteral("no CA certificate in %1").arg(caFile);
            return result;
        }
        // Only this CA: the system's list would let any publicly certified server pass.
        configuration.setCaCertificates(authorities);
        for (const QSslCertificate &authority : std::as_const(authorities))
            result.pem.authorities += authority.toPem();
    }
    result.configuration = configuration;
    for (const QSslCertificate &certificate : configuration.localCertificateChain())
        result.pem.certificateChain += certificate.toPem();
    result.pem.privateKey = key.toPem();
    return result;
}

// clientTls() for each upload would read and unlock the PKCS#12 file and parse the CA file again
// on the GUI thread, once per photograph of a batch. The last good setup is kept while the files
// and the password stay the same; a failure is never kept, so a mended file is read again.
ClientTls cachedClientTls(const QString &certificate, const QString &password)
{
    struct Key
    {
        QString certificate;
        QString password;
        QString caFile;
        QDateTime certificateModified;
        qint64 certificateSize = -1;
        QDateTime caModified;
        qint64 caSize = -1;
        bool operator==(const Key &) const = default;
    };
    static std::optional<std::pair<Key, ClientTls>> last;

    const QString caFile = Config::instance().uploadCaFile();
    const QFileInfo certificateInfo(certificate);
    const QFileInfo caInfo(caFile);
    const Key key {certificate,
                   password,
                   caFile,
                   certificateInfo.lastModified(),
                   certificateInfo.exists() ? certificateInfo.size() : -1,
                   caFile.isEmpty() ? QDateTime() : caInfo.lastModified(),
                   caFile.isEmpty() || !caInfo.exists() ? -1 : caInfo.size()};
    if (last && last->first == key && !certificate.isEmpty())
        return last->second;
    ClientTls setup = clientTls(certificate, password);
    if (setup.problem.isEmpty())
        last.emplace(key, setup);
    else
        last.reset();
    return setup;
}

} // namespace

// ---- EngineOperation ---------------------------------------------------------------------------

EngineOperation::EngineOperation(const QUrl &url) : m_url(url)
{
}

EngineOperation::~EngineOperation() = default;

QNetworkAccessManager *EngineOperation::manager()
{
    if (!m_manager)
        m_manager = new QNetworkAccessManager(this);
    return m_manager;
}

void EngineOperation::send(QNetworkReply *reply)
{
    m_reply = reply;
    connect(reply, &QNetworkReply::finished, this, &EngineOperation::finishReply);
    connect(reply, &QNetworkReply::sslErrors, this, [this](const QList<QSslError> &errors) {
        // Not ignored: the handshake fails and so does the request.
        for (const QSslError &error : errors)
            qCWarning(lcNet).noquote() << "upload server certificate refused:" << error.errorString();
    });
}

void EngineOperation::finishReply()
{
    QNetworkReply *reply = m_reply;
    if (!reply || m_finished)
        return;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    m_httpStatus = status.toInt();
    if (m_download) {
        // An empty answer still leaves the file there, as a download of nothing would.
        if (isUploadSuccessStatus(m_httpStatus) && m_errorString.isEmpty() && reply->error() == QNetworkReply::NoError)
            appendDownload(reply->isOpen() ? reply->readAll() : QByteArray());
        m_download->close();
    } else if (reply->isOpen()) {
        m_responseData = reply->readAll();
        m_responseString = NetworkAgent::decodeAnswer(m_responseData,
                                                      reply->header(QNetworkRequest::ContentTypeHeader).toByteArray());
    }
    // A download that could not be written has failed, whatever the server said.
    const bool success
        = reply->error() == QNetworkReply::NoError && isUploadSuccessStatus(m_httpStatus) && m_errorString.isEmpty();
    if (!success && m_errorString.isEmpty()) {
        if (reply->error() == QNetworkReply::OperationCanceledError)
            m_errorString = QStringLiteral("gave up after %1 ms without progress").arg(s_transferTimeoutMs);
        else if (!status.isValid())
            m_errorString = reply->errorString();
        else
            m_errorString = QStringLiteral("HTTP status %1").arg(m_httpStatus);
    }
    complete(success);
}

void EngineOperation::finishTransfer(const CurlAnswer &answer)
{
    if (m_finished)
        return;
    m_httpStatus = answer.httpStatus;
    m_responseData = answer.body;
    m_responseString = NetworkAgent::decodeAnswer(m_responseData, answer.contentType);
    const bool success = answer.transportError.isEmpty() && isUploadSuccessStatus(m_httpStatus);
    if (answer.timedOut)
        m_errorString = QStringLiteral("gave up after %1 ms without progress").arg(s_transferTimeoutMs);
    else if (!answer.transportError.isEmpty())
        m_errorString = answer.transportError;
    else if (!success)
        m_errorString = QStringLiteral("HTTP status %1").arg(m_httpStatus);
    complete(success);
}

void EngineOperation::failBeforeSending(const QString &reason)
{
    m_errorString = reason;
    QTimer::singleShot(0, this, [this] { complete(false); });
}

void EngineOperation::complete(bool success)
{
    if (m_finished)
        return;
    m_finished = true;
    if (success && m_download) {
        qCInfo(lcNet).noquote() << "downloaded into" << m_download->fileName();
    } else if (success) {
        Log::system(m_responseString);
    } else {
        qCWarning(lcNet).noquote() << "upload engine:" << m_url.toString() << "failed:" << m_errorString;
    }
    const CompletionBlock block = success ? m_success : m_failure;
    m_success = nullptr;
    m_failure = nullptr;
    if (block)
        block(this);
    Q_EMIT finished(this);
    deleteLater();
}

void EngineOperation::startDownload(const QString &filePath)
{
    m_download = std::make_unique<QFile>(filePath);
    connect(m_reply, &QNetworkReply::readyRead, this, [this] {
        QNetworkReply *reply = m_reply;
        if (!reply)
            return;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (!isUploadSuccessStatus(status)) {
            reply->readAll();
            return;
        }
        if (!appendDownload(reply->readAll()))
            reply->abort();
    });
}

bool EngineOperation::appendDownload(const QByteArray &data)
{
    if (!m_errorString.isEmpty())
        return false;
    // Unbuffered, so that a full disk shows at the write and not later, unnoticed, at close.
    if (!m_download->isOpen()) {
        if (!m_download->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
            m_errorString
                = QStringLiteral("cannot write %1: %2").arg(m_download->fileName(), m_download->errorString());
            return false;
        }
        m_downloadStart = m_download->size();
    }
    if (m_download->write(data) == data.size())
        return true;
    m_errorString = QStringLiteral("cannot write %1: %2").arg(m_download->fileName(), m_download->errorString());
    // What the file held before stays as it was, without half an answer after it.
    m_download->resize(m_downloadStart);
    return false;
}

// ---- Engine ------------------------------------------------------------------------------------

Engine::Engine(const QString &hostName) : m_hostName(hostName)
{
}

QString Engine::urlFor(bool tls, const QString &path) const
{
    const QString url = (tls ? QStringLiteral("https://") : QStringLiteral("http://")) + m_hostName;
    if (path == QLatin1String("/"))
        return url;
    if (path.startsWith(QLatin1Char('/')))
        return url + path;
    return url + QLatin1Char('/') + path;
}

void Engine::setTransferTimeoutForTesting(int ms)
{
    s_transferTimeoutMs = ms;
}

void Engine::loadLegacyCiphers()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // libcrypto is not linked into the app (it would load at every start for one upload
        // path): it is opened here, the same copy that Qt's TLS back end uses.
        LateLibrary crypto(QStringLiteral("crypto"), 3);
        void *(*providerLoad)(void *context, const char *name) = nullptr;
        void (*clearErrors)() = nullptr;
        crypto.resolve(providerLoad, "OSSL_PROVIDER_load");
        crypto.resolve(clearErrors, "ERR_clear_error");
        if (!crypto.problem().isEmpty()) {
            qCWarning(lcNet).noquote() << QStringLiteral("OpenSSL 3 is not available (%1): client certificates "
                                                         "locked with RC2 or 3DES cannot be opened")
                                              .arg(crypto.problem());
            return;
        }
        // Loading a provider by hand switches off OpenSSL's implicit default one, so it comes too.
        if (!providerLoad(nullptr, "default"))
            qCWarning(lcNet) << "OpenSSL's default provider did not load";
        if (!providerLoad(nullptr, "legacy"))
            qCWarning(lcNet) << "OpenSSL's legacy provider is not available: client certificates locked with "
                                "RC2 or 3DES cannot be opened";
        // What failed here must not be reported later as the error of an unrelated handshake.
        clearErrors();
    });
}

QByteArray Engine::quotedParameterValue(const QString &value)
{
    const QByteArray utf8 = value.toUtf8();
    QByteArray out;
    out.reserve(utf8.size());
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '"' || byte == '\\' || byte < 0x20 || byte == 0x7F) {
            out += '%';
            out += QByteArray::number(byte, 16).toUpper().rightJustified(2, '0');
        } else {
            out += c;
        }
    }
    return out;
}

void Engine::SSLRequestWithPathUrl(const QString &path, const QString &certificate, const QString &certificatePassword,
                                   qint64 method, const QVariantMap &param, CompletionBlock success,
                                   CompletionBlock failure)
{
    request(Transport::Tls, path, certificate, certificatePassword, method, param, std::move(success),
            std::move(failure));
}

void Engine::RequestWithPathUrl(const QString &path, const QString &certificate, const QString &certificatePassword,
                                qint64 method, const QVariantMap &param, CompletionBlock success,
                                CompletionBlock failure)
{
    request(Transport::Plain, path, {}, {}, method, param, std::move(success), std::move(failure));
}

void Engine::SSLUploadImageWithPathUrl(const QString &path, const QString &certificate,
                                       const QString &certificatePassword, const QStringList &imageArray,
                                       qint64 imageType, const QVariantMap &param, CompletionBlock success,
                                       CompletionBlock failure)
{
    upload(Transport::Tls, path, certificate, certificatePassword, imageArray, UploadForm(), param, std::move(success),
           std::move(failure));
}

void Engine::UploadImageWithPathUrl(const QString &path, const QStringList &imageArray, qint64 imageType,
                                    const QVariantMap &param, CompletionBlock success, CompletionBlock failure)
{
    upload(Transport::Plain, path, {}, {}, imageArray, UploadForm(), param, std::move(success), std::move(failure));
}

void Engine::SSLUploadFormWithPathUrl(const QString &path, const QString &certificate,
                                      const QString &certificatePassword, const QStringList &imageArray,
                                      const UploadForm &form, const QVariantMap &param, CompletionBlock success,
                                      CompletionBlock failure)
{
    upload(Transport::Tls, path, certificate, certificatePassword, imageArray, form, param, std::move(success),
           std::move(failure));
}

void Engine::UploadFormWithPathUrl(const QString &path, const QStringList &imageArray, const UploadForm &form,
                                   const QVariantMap &param, CompletionBlock success, CompletionBlock failure)
{
    upload(Transport::Plain, path, {}, {}, imageArray, form, param, std::move(success), std::move(failure));
}

namespace {

// Why a request to url cannot be sent; empty when it can.
QString check(const QUrl &url, bool tls, const QString &certificate, const QString &password, ClientTls *setup)
{
    if (!url.isValid() || url.host().isEmpty())
        return QStringLiteral("not a valid upload address: %1").arg(url.toString());
    if (tls)
        *setup = cachedClientTls(certificate, password);
    return setup->problem;
}

QNetworkRequest networkRequest(const QUrl &url, bool tls, const ClientTls &setup)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(s_transferTimeoutMs);
    // A redirect is an answer we did not ask for: the caller sees it fail instead of having its
    // photographs posted somewhere else.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (tls)
        request.setSslConfiguration(setup.configuration);
    return request;
}

} // namespace

EngineOperation *Engine::begin(const QString &address, bool tls, const QString &certificate,
                               const QString &certificatePassword, CompletionBlock success, CompletionBlock failure,
                               ClientTls *setup)
{
    auto *operation = new EngineOperation(QUrl(address));
    operation->m_success = std::move(success);
    operation->m_failure = std::move(failure);
    const QString problem = check(operation->url(), tls, certificate, certificatePassword, setup);
    if (!problem.isEmpty()) {
        operation->failBeforeSending(problem);
        return nullptr;
    }
    return operation;
}

void Engine::request(Transport transport, const QString &path, const QString &certificate,
                     const QString &certificatePassword, qint64 method, const QVariantMap &param,
                     CompletionBlock success, CompletionBlock failure)
{
    if (method != 0 && method != 1) {
        qCWarning(lcNet).noquote() << "upload engine: request method" << method << "is not sent:" << path;
        return;
    }
    const bool tls = transport == Transport::Tls;
    const QString address = urlFor(tls, path);
    onGuiThread([=, success = std::move(success), failure = std::move(failure)] {
        ClientTls setup;
        EngineOperation *operation = begin(address, tls, certificate, certificatePassword, success, failure, &setup);
        if (!operation)
            return;
        QNetworkRequest request = networkRequest(operation->url(), tls, setup);
        qCInfo(lcNet).noquote() << (method == 0 ? "GET" : "POST") << address;
        if (method == 0) {
            operation->send(operation->manager()->get(request));
        } else {
            request.setHeader(QNetworkRequest::ContentTypeHeader,
                              QByteArrayLiteral("application/x-www-form-urlencoded"));
            operation->send(operation->manager()->post(request, QueryString::fromParameters(param).toUtf8()));
        }
    });
}

void Engine::upload(Transport transport, const QString &path, const QString &certificate,
                    const QString &certificatePassword, const QStringList &imageArray, const UploadForm &form,
                    const QVariantMap &param, CompletionBlock success, CompletionBlock failure)
{
    const bool tls = transport == Transport::Tls;
    const QString address = urlFor(tls, path);
    onGuiThread([=, success = std::move(success), failure = std::move(failure)] {
        ClientTls setup;
        EngineOperation *operation = begin(address, tls, certificate, certificatePassword, success, failure, &setup);
        if (!operation)
            return;

        CurlUpload upload;
        for (auto it = param.cbegin(); it != param.cend(); ++it)
            upload.fields.append({quotedParameterValue(it.key()), it.value().toString().toUtf8()});
        for (qsizetype i = 0; i < imageArray.size(); ++i) {
            const QString &file = imageArray.at(i);
            const QFileInfo info(file);
            // Read while they are sent; a file that cannot be read now is not worth connecting for.
            QFile device(file);
            if (!info.isFile() || !device.open(QIODevice::ReadOnly)) {
                operation->failBeforeSending(
                    QStringLiteral("cannot read %1: %2")
                        .arg(file,
                             info.exists() ? (info.isFile() ? device.errorString() : QStringLiteral("not a file"))
                                           : QStringLiteral("no such file")));
                return;
            }
            CurlUpload::File part;
            part.partName = form.partNames == UploadForm::PartNames::FileNames ? quotedParameterValue(info.fileName())
                                                                                : "image" + QByteArray::number(i);
            part.fileName = quotedParameterValue(info.fileName());
            part.contentType = form.contentType;
            // Encoded again below, from the same file, when the form asks for it.
            part.path = QFile::encodeName(file);
            upload.files.append(part);
        }
        if (tls)
            upload.tls = setup.pem;
        // The target as QtNetwork sends it for the engine's other requests ("//" made one "/").
        upload.url
            = operation->url().toEncoded(QUrl::RemoveUserInfo | QUrl::RemoveFragment | QUrl::NormalizePathSegments);
        upload.contentType = "multipart/form-data; charset=utf-8";
        upload.timeoutMs = s_transferTimeoutMs;
        if (form.jpegQuality < 0) {
            send(operation, std::move(upload), address);
            return;
        }
        // A camera photograph takes a good part of a second to decode and encode: that happens on
        // the engine's worker while the screen goes on answering taps, and the upload goes on
        // from the GUI thread once every photograph is ready. Until then the operation cannot
        // finish, so it is still there when the result arrives.
        const int quality = form.jpegQuality;
        encodingPool()->start([operation, upload = std::move(upload), address, quality]() mutable {
            const QString problem = encodeAgain(&upload.files, quality);
            QMetaObject::invokeMethod(
                operation,
                [operation, upload = std::move(upload), address, problem]() mutable {
                    if (!problem.isEmpty())
                        operation->failBeforeSending(problem);
                    else
                        send(operation, std::move(upload), address);
                },
                Qt::QueuedConnection);
        });
    });
}

void Engine::send(EngineOperation *operation, CurlUpload upload, const QString &address)
{
    qCInfo(lcNet).noquote() << "POST" << address << upload.files.size() << "files";
    CurlUpload::start(std::move(upload), operation,
                      [operation](const CurlAnswer &answer) { operation->finishTransfer(answer); });
}

QThreadPool *Engine::encodingPool()
{
    // One photograph at a time: the cores stay with the screen and the transfers under way.
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool(QCoreApplication::instance());
        p->setMaxThreadCount(1);
        return p;
    }();
    return pool;
}

QPointer<EngineOperation> Engine::downloadFileWithpathURL(const QString &url, const QString &filePath)
{
    // Made here so that it can be returned; it moves to the GUI thread with its work.
    auto *operation = new EngineOperation(QUrl(url));
    QPointer<EngineOperation> result(operation);
    if (QCoreApplication::instance())
        operation->moveToThread(QCoreApplication::instance()->thread());
    onGuiThread([operation, filePath] {
        const QUrl &target = operation->m_url;
        if (!target.isValid() || target.host().isEmpty()) {
            operation->failBeforeSending(QStringLiteral("not a valid download address: %1").arg(target.toString()));
            return;
        }
        QNetworkRequest request(target);
        request.setTransferTimeout(s_transferTimeoutMs);
        qCInfo(lcNet).noquote() << "GET" << target.toString() << "into" << filePath;
        operation->send(operation->manager()->get(request));
        operation->startDownload(filePath);
    });
    return result;
}
