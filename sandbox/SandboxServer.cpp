/*
 * Runs the sandbox's HTTP services, one SandboxEndpoint per Service, and answers every request
 * through one path. handle records the request, emits requestReceived and asks answerFor for an
 * answer. answerFor tries scripts first, then the service's own handling (uploads, QR pictures,
 * map tiles), then registered demo actions. handle then writes the answer at once, aborts the
 * connection, or parks the responder in m_pending under a numeric id until a timer fires or the
 * endpoint reports the socket closing. Accepted uploads stay in m_uploads, so downloadAnswer can
 * serve them back by their stored path.
 */
#include "SandboxServer.h"

#include "Demo.h"
#include "MapTiles.h"
#include "MultipartParser.h"
#include "QrPicture.h"
#include "SandboxEndpoint.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QMetaEnum>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <iconv.h>

namespace {

// Stripped from the request path to form the action; baseUrl writes the same text by hand, so the
// two must change together.
const QString kBackendPrefix = QStringLiteral("/padServer/");
// Compared against an action, which has already lost its leading '/', so it has no leading slash.
const QString kPicturePrefix = QStringLiteral("image/showImg/dmname/");

// Loopback and the IPv4 or any-protocol wildcard addresses become the loopback text used in the
// URL getters; any other address is used as its toString().
QString hostOf(const QHostAddress &address)
{
    if (address == QHostAddress::LocalHost || address == QHostAddress::Any || address == QHostAddress::AnyIPv4)
        return QStringLiteral("127.0.0.1");
    return address.toString();
}

// Percent-decodes as UTF-8 without treating '+' as a space: "a%20b+c" becomes "a b+c".
QString decodeComponent(const QString &raw)
{
    return QUrl::fromPercentEncoding(raw.toUtf8());
}

// A value inside the upload reply, which is JSON apart from its unquoted keys.
QByteArray jsonText(const QString &value)
{
    // Wraps the value in a one-element array to get JSON string escaping, then cuts the brackets
    // off: x"y becomes ["x\"y"], then "x\"y" with its quotes kept.
    const QByteArray array = QJsonDocument(QJsonArray {value}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

// Plain UTF-8 text answers for the upload and picture services' 404, 405 and 500 replies.
SandboxServer::ScriptedAnswer textAnswer(int status, const QString &text)
{
    SandboxServer::ScriptedAnswer answer;
    answer.status = status;
    answer.contentType = "text/plain;charset=UTF-8";
    answer.body = text.toUtf8();
    return answer;
}

// Text after the last '/', or the whole action when there is none, so "fs/uploadProcess.action"
// and "uploadProcess.action" both match.
QString lastSegment(const QString &action)
{
    return action.section(QLatin1Char('/'), -1);
}

} // namespace

// Holds a held-back responder together with the socket pointer taken before the responder was
// moved in; dropPendingOf matches on that pointer.
struct SandboxServer::Pending
{
    Pending(QHttpServerResponder &&r, QTcpSocket *s) : responder(std::move(r)), socket(s) { }
    QHttpServerResponder responder;
    QTcpSocket *socket;
};

// ---- RecordedRequest -------------------------------------------------------------------------

QString SandboxServer::RecordedRequest::queryValue(const QString &key) const
{
    // The name is the text before the first '=' of each '&' item. For "a=1&b&a=2": key "a" gives
    // "1" (the first match), "b" gives an empty but non-null string, and "c" gives a null string.
    const QStringList items = query.split(QLatin1Char('&'));
    for (const QString &item : items) {
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        const QString name = decodeComponent(eq < 0 ? item : item.left(eq));
        if (name == key)
            return eq < 0 ? QStringLiteral("") : decodeComponent(item.mid(eq + 1));
    }
    return {};
}

bool SandboxServer::RecordedRequest::hasQueryKey(const QString &key) const
{
    // Depends on the null and empty distinction above: a bare "?flag" yields an empty, non-null
    // value and so counts as present.
    return !queryValue(key).isNull();
}

QByteArray SandboxServer::RecordedRequest::header(const QByteArray &name) const
{
    // Linear scan in arrival order; a missing header gives an empty QByteArray.
    for (const auto &pair : headers) {
        if (pair.first.compare(name, Qt::CaseInsensitive) == 0)
            return pair.second;
    }
    return {};
}

// ---- Listening ---------------------------------------------------------------------------------

SandboxServer::SandboxServer(QObject *parent) : QObject(parent)
{
    // Registered so RecordedRequest can travel through queued connections of requestReceived and
    // inside QVariant.
    qRegisterMetaType<SandboxServer::RecordedRequest>();
}

SandboxServer::~SandboxServer()
{
    // Held answers go first: their responders write to sockets that the endpoints own.
    m_pending.clear();
}

// The lambda captures the service, so each request is tagged with the endpoint it arrived on. The
// connections make socketClosing release held answers, and make the handshake signals feed the TLS
// counters and the rejection list.
std::unique_ptr<SandboxEndpoint> SandboxServer::makeEndpoint(Service service)
{
    auto endpoint = std::make_unique<SandboxEndpoint>(
        [this, service](const QHttpServerRequest &request, const QByteArray &target, QHttpServerResponder &&responder) {
            handle(service, request, target, std::move(responder));
        });
    connect(endpoint.get(), &SandboxEndpoint::socketClosing, this, &SandboxServer::dropPendingOf);
    connect(endpoint.get(), &SandboxEndpoint::handshakeFailed, this, [this](const QString &reason) {
        m_tlsRejectionReasons << reason;
        Q_EMIT tlsRejected(reason);
    });
    connect(endpoint.get(), &SandboxEndpoint::handshakeStarted, this, [this] { ++m_tlsHandshakesStarted; });
    connect(endpoint.get(), &SandboxEndpoint::handshakeCompleted, this, [this] { ++m_tlsHandshakesCompleted; });
    return endpoint;
}

bool SandboxServer::startEndpoint(std::unique_ptr<SandboxEndpoint> &slot, Service service, const QHostAddress &address,
                                  quint16 port)
{
    // A second listen on the same service fails and leaves the running endpoint untouched.
    if (slot) {
        m_error = QStringLiteral("already listening on port %1").arg(slot->port());
        return false;
    }
    std::unique_ptr<SandboxEndpoint> endpoint = makeEndpoint(service);
    if (!endpoint->listenPlain(address, port)) {
        m_error = endpoint->errorString();
        return false;
    }
    // The host is stored only after a successful listen, keyed by the service's int value; the URL
    // getters read it back.
    m_hosts[int(service)] = hostOf(address);
    // The slot is filled last, so a failed listen leaves the service not listening.
    slot = std::move(endpoint);
    return true;
}

bool SandboxServer::listen(const QHostAddress &address, quint16 port)
{
    return startEndpoint(m_backend, Service::Backend, address, port);
}

quint16 SandboxServer::port() const
{
    return m_backend ? m_backend->port() : 0;
}

QString SandboxServer::baseUrl() const
{
    if (!m_backend)
        return {};
    return QStringLiteral("http://%1:%2/padServer/").arg(m_hosts.value(int(Service::Backend))).arg(port());
}

bool SandboxServer::listenPicture(const QHostAddress &address, quint16 port)
{
    return startEndpoint(m_picture, Service::Picture, address, port);
}

quint16 SandboxServer::picturePort() const
{
    return m_picture ? m_picture->port() : 0;
}

QString SandboxServer::pictureUrl() const
{
    if (!m_picture)
        return {};
    return QStringLiteral("http://%1:%2/").arg(m_hosts.value(int(Service::Picture))).arg(picturePort());
}

void SandboxServer::setPictureText(const QString &userName, const QString &text)
{
    m_pictureTexts.insert(userName, text);
}

void SandboxServer::removePictureText(const QString &userName)
{
    m_pictureTexts.remove(userName);
}

bool SandboxServer::listenUpload(const QHostAddress &address, quint16 port)
{
    return startEndpoint(m_upload, Service::Upload, address, port);
}

bool SandboxServer::listenUploadTls(const QString &certDir, const QHostAddress &address, quint16 port)
{
    // Same guard as startEndpoint; TLS needs a configuration first, so this path builds the
    // endpoint itself.
    if (m_uploadTls) {
        m_error = QStringLiteral("already listening on port %1").arg(m_uploadTls->port());
        return false;
    }
    // Records the failing path in m_error; the || chain below stops at the first file that cannot
    // be read.
    auto readFile = [this](const QString &path, QByteArray *bytes) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            m_error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
            return false;
        }
        *bytes = file.readAll();
        return true;
    };
    QByteArray certPem, keyPem, caPem;
    if (!readFile(certDir + QStringLiteral("/server.pem"), &certPem)
        || !readFile(certDir + QStringLiteral("/server.key"), &keyPem)
        || !readFile(certDir + QStringLiteral("/ca.pem"), &caPem))
        return false;
    const QSslCertificate certificate(certPem, QSsl::Pem);
    // The key is tried as RSA, then as EC; a key that parses as neither stays null and is rejected
    // below.
    QSslKey key(keyPem, QSsl::Rsa, QSsl::Pem);
    if (key.isNull())
        key = QSslKey(keyPem, QSsl::Ec, QSsl::Pem);
    // Every certificate in ca.pem is trusted, not only the first.
    const QList<QSslCertificate> authorities = QSslCertificate::fromData(caPem, QSsl::Pem);
    if (certificate.isNull() || key.isNull() || authorities.isEmpty()) {
        m_error = QStringLiteral("no usable server certificate, key and CA in %1").arg(certDir);
        return false;
    }

    // Starts from the default configuration; setCaCertificates below replaces its CA list instead
    // of adding to it.
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(certificate);
    configuration.setPrivateKey(key);
    // Only the sandbox's own CA vouches for clients: a certificate from anywhere else is refused.
    configuration.setCaCertificates(authorities);
    // VerifyPeer makes a client certificate mandatory, so a client without an accepted one fails
    // the handshake and is counted through handshakeFailed.
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);

    std::unique_ptr<SandboxEndpoint> endpoint = makeEndpoint(Service::UploadTls);
    if (!endpoint->listenTls(configuration, address, port)) {
        m_error = endpoint->errorString();
        return false;
    }
    m_hosts[int(Service::UploadTls)] = hostOf(address);
    m_uploadTls = std::move(endpoint);
    return true;
}

quint16 SandboxServer::uploadPort() const
{
    return m_upload ? m_upload->port() : 0;
}

quint16 SandboxServer::uploadTlsPort() const
{
    return m_uploadTls ? m_uploadTls->port() : 0;
}

QString SandboxServer::uploadUrl() const
{
    if (!m_upload)
        return {};
    return QStringLiteral("http://%1:%2").arg(m_hosts.value(int(Service::Upload))).arg(uploadPort());
}

QString SandboxServer::uploadTlsUrl() const
{
    if (!m_uploadTls)
        return {};
    return QStringLiteral("https://%1:%2").arg(m_hosts.value(int(Service::UploadTls))).arg(uploadTlsPort());
}

// ---- Recording and scripts ---------------------------------------------------------------------

QList<SandboxServer::RecordedRequest> SandboxServer::requestsFor(const QString &action) const
{
    // Exact match on the action, in arrival order.
    QList<RecordedRequest> result;
    for (const RecordedRequest &request : m_requests) {
        if (request.action == action)
            result.append(request);
    }
    return result;
}

void SandboxServer::script(const QString &action, const ScriptedAnswer &answer)
{
    // Replaces any sequence with a single answer; takeScript never removes the last entry, so that
    // answer repeats.
    m_scripts.insert(action, {answer});
}

void SandboxServer::scriptSequence(const QString &action, const QList<ScriptedAnswer> &answers)
{
    // An empty list would never answer anyway, so the script is dropped instead.
    if (answers.isEmpty())
        m_scripts.remove(action);
    else
        m_scripts.insert(action, answers);
}

void SandboxServer::clearScript(const QString &action)
{
    m_scripts.remove(action);
}

void SandboxServer::clearScripts()
{
    m_scripts.clear();
}

bool SandboxServer::takeScript(const QString &action, ScriptedAnswer *answer)
{
    auto it = m_scripts.find(action);
    if (it == m_scripts.end() || it->isEmpty())
        return false;
    *answer = it->size() > 1 ? it->takeFirst() : it->first();
    return true;
}

QByteArray SandboxServer::envelope(const QVariant &status, const QString &statusInfo, const QJsonValue &jsonData,
                                   const QJsonObject &extra)
{
    QJsonObject object;
    // fromVariant keeps the variant's type: the int 0 becomes a number, the string "0" becomes
    // text.
    object.insert(QStringLiteral("status"), QJsonValue::fromVariant(status));
    object.insert(QStringLiteral("statusInfo"), statusInfo);
    object.insert(QStringLiteral("jsonData"), jsonData);
    // Inserted last, so an extra key named "status", "statusInfo" or "jsonData" overwrites the
    // standard one.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        object.insert(it.key(), it.value());
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

SandboxServer::ScriptedAnswer SandboxServer::json(const QByteArray &body, int status)
{
    // Keeps ScriptedAnswer's default JSON content type.
    ScriptedAnswer answer;
    answer.status = status;
    answer.body = body;
    return answer;
}

SandboxServer::ScriptedAnswer SandboxServer::json(const QJsonObject &object, int status)
{
    return json(QJsonDocument(object).toJson(QJsonDocument::Compact), status);
}

SandboxServer::ScriptedAnswer SandboxServer::statusAnswer(int status, const QString &text, const QString &textKey)
{
    return json(QJsonObject {{QStringLiteral("status"), status}, {textKey, text}});
}

SandboxServer::ScriptedAnswer SandboxServer::expired(const QString &textKey)
{
    // Status -1 with the fixed message text, under whichever key the caller names.
    return statusAnswer(-1, QStringLiteral("登录已失效，请重新登录"), textKey);
}

SandboxServer::ScriptedAnswer SandboxServer::errorPage(int status)
{
    // The reason is the StatusCode enum key: 404 gives "NotFound", so the title reads "404
    // NotFound". A code the enum lacks gives "Error".
    const char *key = QMetaEnum::fromType<QHttpServerResponder::StatusCode>().valueToKey(status);
    const QByteArray reason = key ? QByteArray(key) : QByteArray("Error");
    ScriptedAnswer answer;
    answer.status = status;
    answer.contentType = "text/html;charset=utf-8";
    answer.body = "<html><head><title>" + QByteArray::number(status) + ' ' + reason
        + "</title></head><body><h1>HTTP Status " + QByteArray::number(status) + " - " + reason
        + "</h1><hr/><p>padServer</p></body></html>";
    return answer;
}

QByteArray SandboxServer::encode(const QString &text, const char *charset)
{
    // Converts from UTF-8 into charset; a charset iconv does not know yields an empty array.
    iconv_t converter = iconv_open(charset, "UTF-8");
    if (converter == iconv_t(-1))
        return {};
    QByteArray in = text.toUtf8();
    // Four output bytes per UTF-8 byte plus slack leaves room for one iconv call to convert
    // everything; any conversion error also yields an empty array.
    QByteArray out(in.size() * 4 + 16, '\0');
    char *inPtr = in.data();
    size_t inLeft = size_t(in.size());
    char *outPtr = out.data();
    size_t outLeft = size_t(out.size());
    const size_t result = iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(converter);
    if (result == size_t(-1))
        return {};
    // outLeft is the unused tail of the buffer, so this keeps exactly the bytes written.
    out.truncate(out.size() - qsizetype(outLeft));
    return out;
}

// ---- Demo back end -----------------------------------------------------------------------------

void SandboxServer::loadDemoData()
{
    // Makes a second call a no-op, so demo registrations and state sections are added once.
    if (m_demoLoaded)
        return;
    m_demoLoaded = true;
    registerMainDemo(*this);
    registerWorkOrderDemo(*this);
    registerMerchantDemo(*this);
    registerScheduleDemo(*this);
    registerTMSDemo(*this);
    registerBatchUploadDemo(*this);
    registerRegionDemo(*this);
    registerTreatyReturnDemo(*this);
    registerMerDocumentDemo(*this);
    registerCollectDemo(*this);
    registerApplyListsDemo(*this);

    // The first lambda writes the signed-in ids sorted, so the JSON is the same whatever the set's
    // order. The second accepts only an array of strings, building a new set so a rejected value
    // leaves m_signedIn as it was.
    m_demoState.addSection(
        QStringLiteral("sessions"),
        [this] {
            QStringList users(m_signedIn.cbegin(), m_signedIn.cend());
            users.sort();
            return QJsonValue(QJsonArray::fromStringList(users));
        },
        [this](const QJsonValue &value) {
            if (!value.isArray())
                return false;
            QSet<QString> users;
            for (const QJsonValue &user : value.toArray()) {
                if (!user.isString())
                    return false;
                users.insert(user.toString());
            }
            m_signedIn = users;
            return true;
        });
    // Kept records become an object of kind to array. Reading back is all or nothing as above: any
    // non-array kind or non-object record returns false before m_kept changes.
    m_demoState.addSection(
        QStringLiteral("kept"),
        [this] {
            QJsonObject kinds;
            for (auto it = m_kept.cbegin(); it != m_kept.cend(); ++it) {
                QJsonArray records;
                for (const QJsonObject &record : it.value())
                    records.append(record);
                kinds.insert(it.key(), records);
            }
            return QJsonValue(kinds);
        },
        [this](const QJsonValue &value) {
            if (!value.isObject())
                return false;
            QHash<QString, QList<QJsonObject>> kept;
            const QJsonObject kinds = value.toObject();
            for (auto it = kinds.constBegin(); it != kinds.constEnd(); ++it) {
                if (!it.value().isArray())
                    return false;
                QList<QJsonObject> &records = kept[it.key()];
                for (const QJsonValue &record : it.value().toArray()) {
                    if (!record.isObject())
                        return false;
                    records.append(record.toObject());
                }
            }
            m_kept = kept;
            return true;
        });
}

void SandboxServer::registerAction(const QString &action, ActionHandler handler)
{
    // A later registration of the same action replaces the earlier handler.
    m_actions.insert(action, std::move(handler));
}

QJsonDocument SandboxServer::dataFile(const QString &name)
{
    // Read from the Qt resource path; both a missing file and unparsable JSON give a null
    // document.
    QFile file(QStringLiteral(":/sandbox/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll());
}

void SandboxServer::keep(const QString &kind, const QJsonObject &record)
{
    // Appended per kind, so kept() returns records in arrival order.
    m_kept[kind].append(record);
}

// ---- Answering ---------------------------------------------------------------------------------

void SandboxServer::handle(Service service, const QHttpServerRequest &request, const QByteArray &rawTarget,
                           QHttpServerResponder &&responder)
{
    RecordedRequest recorded;
    // The method enum's key, upper-cased ("Post" becomes "POST", which uploadAnswer compares
    // against); a value with no key becomes "UNKNOWN".
    const char *method = QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(int(request.method()));
    recorded.method = method ? QByteArray(method).toUpper() : QByteArray("UNKNOWN");
    recorded.target = QString::fromUtf8(rawTarget);
    // Splits at the first '?': "/padServer/a/b?x=1" gives action "a/b" and query "x=1", and
    // "/image/showImg/dmname/u" gives "image/showImg/dmname/u". The path is not percent-decoded.
    const qsizetype question = recorded.target.indexOf(QLatin1Char('?'));
    const QString path = question < 0 ? recorded.target : recorded.target.left(question);
    recorded.query = question < 0 ? QString() : recorded.target.mid(question + 1);
    if (path.startsWith(kBackendPrefix))
        recorded.action = path.mid(kBackendPrefix.size());
    else if (path.startsWith(QLatin1Char('/')))
        recorded.action = path.mid(1);
    else
        recorded.action = path;
    recorded.headers = request.headers();
    recorded.body = request.body();
    recorded.service = service;

    // Recorded and signalled before any answer is chosen, so even dropped or never-answered
    // requests are seen.
    m_requests.append(recorded);
    Q_EMIT requestReceived(recorded);

    const ScriptedAnswer answer = answerFor(recorded);
    if (answer.dropConnection) {
        // Closes at once with no response bytes; the responder is discarded unused.
        responder.socket()->abort();
        return;
    }
    if (answer.delayMs <= 0 && !answer.neverAnswer) {
        deliver(responder, answer);
        return;
    }
    // The id, not the socket, keys the held answer, so one connection can have several held
    // answers and the timer can find its own.
    const quint64 id = m_nextPending++;
    QTcpSocket *socket = responder.socket();
    // The socket is read before the responder is moved into Pending, since the move leaves the
    // local responder unusable.
    m_pending.emplace(id, std::make_unique<Pending>(std::move(responder), socket));
    // No timer is started; the answer stays held until the socket closes or the server is
    // destroyed, and delayMs is ignored.
    if (answer.neverAnswer)
        return;
    // With this as context, the timer does not fire after the server is gone. The answer is copied
    // into the lambda.
    QTimer::singleShot(answer.delayMs, this, [this, id, answer] {
        auto it = m_pending.find(id);
        if (it == m_pending.end())
            return; // the client went away meanwhile
        // The entry is taken out before writing; the Pending and its responder end with the
        // lambda.
        std::unique_ptr<Pending> pending = std::move(it->second);
        m_pending.erase(it);
        deliver(pending->responder, answer);
    });
}

SandboxServer::ScriptedAnswer SandboxServer::answerFor(const RecordedRequest &request)
{
    ScriptedAnswer answer;
    // A script for the action wins on every service, before any built-in handling.
    if (takeScript(request.action, &answer))
        return answer;

    switch (request.service) {
    case Service::Upload:
    case Service::UploadTls:
        // The upload services match on the last path segment and end here in every case, so they
        // never reach registered actions.
        if (lastSegment(request.action) == QLatin1String("uploadProcess.action"))
            return uploadAnswer(request);
        if (lastSegment(request.action) == QLatin1String("downloadProcess.action"))
            return downloadAnswer(request);
        return textAnswer(404, QStringLiteral("Not Found"));
    case Service::Picture:
        return pictureAnswer(request);
    case Service::Backend:
        // On the back end, tile requests come before actions; anything else falls through to
        // m_actions.
        if (MapTiles::isTileRequest(request))
            return MapTiles::answer(request);
        break;
    }

    const auto handler = m_actions.constFind(request.action);
    if (handler != m_actions.cend()) {
        // Runs after every handled action; a failed save only logs, and the answer is still sent.
        const ScriptedAnswer answer = (*handler)(request);
        // Before the answer leaves: whoever reads the answer may stop the sandbox right after it.
        if (!m_demoState.saveIfChanged())
            qWarning().noquote() << "fieldpad-sandbox: the state is not kept:" << m_demoState.errorString();
        return answer;
    }
    // A QJsonValue::Undefined inserted into a QJsonObject leaves the key out, so this envelope has
    // no "jsonData"; it is sent with HTTP 404.
    return json(envelope(0, QStringLiteral("未知的请求"), QJsonValue(QJsonValue::Undefined)), 404);
}

void SandboxServer::deliver(QHttpServerResponder &responder, const ScriptedAnswer &answer)
{
    // The status is cast as given, so a script can send any code.
    const auto status = QHttpServerResponder::StatusCode(answer.status);
    // An empty content type sends no Content-Type header at all, rather than the default.
    if (answer.contentType.isEmpty())
        responder.write(answer.body, QHttpServerResponder::HeaderList {}, status);
    else
        responder.write(answer.body, answer.contentType, status);
}

void SandboxServer::dropPendingOf(QTcpSocket *socket)
{
    // Removes every held answer of the closing socket, since a keep-alive connection may hold
    // several.
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (it->second->socket == socket)
            it = m_pending.erase(it);
        else
            ++it;
    }
}

SandboxServer::ScriptedAnswer SandboxServer::uploadAnswer(const RecordedRequest &request)
{
    if (request.method != "POST")
        return textAnswer(405, QStringLiteral("Method Not Allowed"));

    // Failure still answers HTTP 200, with the same unquoted-key body form as a success.
    auto failure = [] {
        ScriptedAnswer answer;
        answer.contentType = "text/html;charset=UTF-8";
        answer.body = "{success:false,data:[]}";
        return answer;
    };
    // The upload server files every batch under the branch, the batch and the record it belongs
    // to; a request without them cannot be stored.
    static const QStringList required = {QStringLiteral("branchCode"), QStringLiteral("businessId"),
                                         QStringLiteral("uuid"), QStringLiteral("userId"), QStringLiteral("orgCode")};
    // isEmpty rejects both a missing key (null) and one with an empty value.
    for (const QString &key : required) {
        if (request.queryValue(key).isEmpty())
            return failure();
    }

    QList<MultipartParser::Part> parts;
    QString error;
    // The boundary comes from the Content-Type header; an unparsable body also gets the failure
    // reply.
    const QByteArray boundary = MultipartParser::boundary(request.header("Content-Type"));
    if (!MultipartParser::parse(request.body, boundary, &parts, &error))
        return failure();

    // The folder uses the decoded query values, e.g. "upload/B1/42/".
    const QString folder
        = QStringLiteral("upload/%1/%2/")
              .arg(request.queryValue(QStringLiteral("branchCode")), request.queryValue(QStringLiteral("businessId")));
    QByteArray data;
    // Every part, file or form field, is kept; only parts with a file name get a stored path and a
    // reply entry.
    for (const MultipartParser::Part &part : parts) {
        Upload upload;
        upload.fieldName = part.name;
        upload.fileName = part.fileName;
        upload.contentType = part.contentType;
        upload.partHeaders = part.headers;
        upload.data = part.data;
        upload.query = request.query;
        upload.tls = request.service == Service::UploadTls;
        if (part.hasFileName) {
            // Only the base name counts: a name with folders must not climb out of the batch.
            const QString baseName = part.fileName.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
            upload.storedPath = folder + baseName;
            // Text after the last dot, lower-cased: "IMG.JPG" gives "jpg"; a name without a dot
            // gives an empty type.
            const QString type
                = baseName.contains(QLatin1Char('.')) ? baseName.section(QLatin1Char('.'), -1).toLower() : QString();
            if (!data.isEmpty())
                data += ',';
            // uploadFileName repeats the name as sent, folders included, while filePath holds the
            // stored one; fileSize is in bytes.
            data += "{uploadFileName:" + jsonText(part.fileName) + ",filePath:" + jsonText(upload.storedPath)
                + ",fileType:" + jsonText(type) + ",fileSize:" + QByteArray::number(part.data.size()) + '}';
        }
        m_uploads.append(upload);
    }
    // A batch without files (an application without photographs) has nothing to store and
    // succeeds with an empty list, which its registration then names.

    ScriptedAnswer answer;
    answer.contentType = "text/html;charset=UTF-8";
    answer.body = "{success:true,data:[" + data + "]}";
    return answer;
}

SandboxServer::ScriptedAnswer SandboxServer::downloadAnswer(const RecordedRequest &request) const
{
    const QString path = request.queryValue(QStringLiteral("filePath"));
    // Searched newest first, so a re-upload to the same stored path replaces what is served. Form
    // fields have an empty storedPath and never match, even when filePath is missing.
    for (auto it = m_uploads.crbegin(); it != m_uploads.crend(); ++it) {
        if (!it->storedPath.isEmpty() && it->storedPath == path) {
            ScriptedAnswer answer;
            // Served with the part's own content type, or octet-stream when it had none.
            answer.contentType = it->contentType.isEmpty() ? QByteArray("application/octet-stream") : it->contentType;
            answer.body = it->data;
            return answer;
        }
    }
    return textAnswer(404, QStringLiteral("文件不存在"));
}

SandboxServer::ScriptedAnswer SandboxServer::pictureAnswer(const RecordedRequest &request) const
{
    // The action has no leading '/', so kPicturePrefix matches directly; the rest is decoded, so
    // "image/showImg/dmname/ann%20lee" looks up "ann lee".
    if (!request.action.startsWith(kPicturePrefix))
        return textAnswer(404, QStringLiteral("Not Found"));
    const QString userName = decodeComponent(request.action.mid(kPicturePrefix.size()));
    const auto text = m_pictureTexts.constFind(userName);
    if (text == m_pictureTexts.cend())
        return textAnswer(404, QStringLiteral("未找到该用户"));
    ScriptedAnswer answer;
    answer.contentType = "image/png";
    // An empty PNG from QrPicture is treated as a failure and answered with 500.
    answer.body = QrPicture::png(*text);
    if (answer.body.isEmpty())
        return textAnswer(500, QStringLiteral("二维码生成失败"));
    return answer;
}

bool SandboxServer::certificatesComplete(const QString &certDir)
{
    // An empty folder name fails without touching the file system.
    if (certDir.isEmpty())
        return false;
    // All five files must exist as regular files, including the two client bundles that
    // listenUploadTls itself does not read.
    for (const char *name : {"ca.pem", "server.pem", "server.key", "client1.p12", "other-client.p12"})
        if (!QFileInfo(QDir(certDir).absoluteFilePath(QLatin1String(name))).isFile())
            return false;
    return true;
}

QString SandboxServer::certificatePassword()
{
    // qEnvironmentVariable returns the default only when the variable is unset.
    return qEnvironmentVariable("FIELDPAD_CERT_PASSWORD", QStringLiteral("sandbox"));
}

QJsonObject SandboxServer::appConfig(const QString &certDir) const
{
    // Both keys are always present; a service that is not listening contributes an empty string.
    QJsonObject config{
        {QStringLiteral("baseUrl"), baseUrl()},
        {QStringLiteral("pictureUrl"), pictureUrl()},
    };
    // Map and geocode entries appear only while the back end listens, since they point at its host
    // and port.
    if (m_backend) {
        config.insert(QStringLiteral("mapTileUrl"), MapTiles::urlTemplate(m_hosts.value(int(Service::Backend)), port()));
        config.insert(QStringLiteral("mapApiKey"), MapTiles::apiKey());
        // The demo's reverse geocoding ("geocode/reverse", DemoRegion.cpp).
        config.insert(QStringLiteral("geocodeUrl"),
                      QStringLiteral("http://%1:%2/geocode/").arg(m_hosts.value(int(Service::Backend))).arg(port()));
    }
    // Only paths are written here; nothing checks the files exist, which certificatesComplete
    // does.
    if (!certDir.isEmpty()) {
        const QDir dir(certDir);
        config.insert(QStringLiteral("uploadCaFile"), dir.absoluteFilePath(QStringLiteral("ca.pem")));
        config.insert(QStringLiteral("clientCertFile"), dir.absoluteFilePath(QStringLiteral("client1.p12")));
        config.insert(QStringLiteral("clientCertPassword"), certificatePassword());
    }
    return config;
}

void SandboxServer::setSignedIn(const QString &userId, bool signedIn)
{
    // Signing in twice or signing out an id that is not signed in changes nothing.
    if (signedIn)
        m_signedIn.insert(userId);
    else
        m_signedIn.remove(userId);
}
