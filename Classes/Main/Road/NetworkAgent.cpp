#include "NetworkAgent.h"

#include "Log.h"
#include "OffThread.h"
#include "QueryString.h"
#include "Session.h"

#include <QIODevice>
#include <QJsonDocument>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>

#include <cstring>

namespace {

// A request body that the network stack can read once and never rewind. The stack sends a request
// again on its own when a connection closes before the answer, or in the middle of it; every
// action of the back end does something (a POST records, a GET signs out, receives or forwards a
// work order), so a second copy must never go out. The stack reports the failure instead when it
// cannot rewind the body (ContentReSendError). A GET carries an empty one for that alone.
class OneShotBody : public QIODevice
{
public:
    OneShotBody(const QByteArray &data, QObject *parent) : QIODevice(parent), m_data(data)
    {
        open(QIODevice::ReadOnly);
    }

    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    qint64 bytesAvailable() const override { return m_data.size() - m_read + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 n = qMin(maxSize, qint64(m_data.size()) - m_read);
        if (n <= 0)
            return -1;
        std::memcpy(data, m_data.constData() + m_read, size_t(n));
        m_read += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_read = 0;
};

// The connection failed (refused, closed early, timed out, TLS, proxy) as opposed to an HTTP
// status the server chose to send. An answer cut short by a closing connection is one, even when
// what did arrive looks complete.
bool connectionFailed(QNetworkReply::NetworkError error)
{
    return (error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied)
        || error == QNetworkReply::ProtocolFailure;
}

// The character set an answer declares in its Content-Type, UTF-8 when it declares none or one
// we cannot read.
QString decodeBody(const QByteArray &body, const QByteArray &contentType)
{
    for (const QByteArray &part : contentType.split(';')) {
        const QByteArray p = part.trimmed();
        if (p.toLower().startsWith("charset=")) {
            QByteArray name = p.mid(8).trimmed();
            if (name.startsWith('"') && name.endsWith('"') && name.size() >= 2)
                name = name.mid(1, name.size() - 2);
            QStringDecoder decoder(name.constData());
            if (decoder.isValid())
                return decoder.decode(body);
            break;
        }
    }
    return QString::fromUtf8(body);
}

QByteArray mimeType(const QByteArray &contentType)
{
    return contentType.split(';').first().trimmed().toLower();
}

// A reply that timed out or was aborted is closed: there is nothing to read, and reading it anyway
// only complains that the device is not open.
QByteArray bodyOf(QNetworkReply *reply)
{
    return reply->isOpen() ? reply->readAll() : QByteArray();
}

// Whether the body is all the answer announced. A connection closed in the middle of an answer
// does not always reach the reply as an error: the stack may end the reply there as if the close
// marked its end, and a cut body can still parse. An answer the stack decompressed is measured by
// the stack alone (its announced length is of the compressed bytes).
bool bodyIsWhole(QNetworkReply *reply, const QByteArray &body)
{
    if (!reply->rawHeader(QByteArrayLiteral("Content-Encoding")).isEmpty())
        return true;
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    return !announced.isValid() || announced.toLongLong() == body.size();
}

// Every request of the road: the back end never redirects, so a redirect is a stranger's answer
// (a portal, a moved host). Followed, it would turn a POST into a GET without its body, or hand
// the answer of another action to the caller; it fails instead, as a status other than 2xx.
// "Connection: close" asks the server to close after its answer; what keeps a request off a
// connection the server is closing is the manager of its own (sendAlone).
void setRoadHeaders(QNetworkRequest &http, int timeoutMs)
{
    http.setTransferTimeout(timeoutMs);
    http.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    http.setRawHeader(QByteArrayLiteral("Connection"), QByteArrayLiteral("close"));
    // The body is read once, unbuffered, so the stack cannot send the request a second time.
    http.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
}

// Sends one request through a network access manager of its own, which goes with the reply.
// Qt keeps a connection open after its answer, whatever the request's "Connection: close" says,
// and writes the next request to the same host into it; a server that closes idle connections
// may be closing that one just then, and the request fails unsent (the stack cannot send an
// unrewindable body again, ContentReSendError). A manager's connections are its own, so a fresh
// one has none to reuse: each request opens a connection the server has only just accepted.
QNetworkReply *sendAlone(QObject *parent, const std::function<QNetworkReply *(QNetworkAccessManager &)> &send)
{
    auto *manager = new QNetworkAccessManager(parent);
    QNetworkReply *reply = send(*manager);
    QObject::connect(reply, &QNetworkReply::finished, manager, &QObject::deleteLater, Qt::QueuedConnection);
    return reply;
}

bool isSuccessStatus(const QVariant &status)
{
    return status.isValid() && status.toInt() >= 200 && status.toInt() <= 299;
}

// Answers name people (contacts, colleagues, who forwarded what to whom): the log keeps them masked.
void logAnswer(const BaseRequest *request)
{
    qCDebug(lcNet).noquote() << "answer" << request->httpStatus() << Log::maskPersonal(request->responseString());
}

// An answer as its reader takes it: the text in its character set and, where asked, that text
// parsed once as JSON (kept only when it is an object or a list).
struct ReadAnswer
{
    QString text;
    QJsonDocument json;
};

ReadAnswer readBody(const QByteArray &body, const QByteArray &contentType, bool parse)
{
    ReadAnswer answer {decodeBody(body, contentType), {}};
    if (parse) {
        QJsonParseError error;
        QJsonDocument doc = QJsonDocument::fromJson(answer.text.toUtf8(), &error);
        if (error.error == QJsonParseError::NoError && (doc.isObject() || doc.isArray()))
            answer.json = std::move(doc);
    }
    return answer;
}

// The worker that reads large answers: apart from the global pool, which decodes photographs.
QThreadPool &answerReaders()
{
    static QThreadPool pool;
    static const bool configured = [] {
        pool.setMaxThreadCount(2);
        return true;
    }();
    Q_UNUSED(configured);
    return pool;
}

} // namespace

bool NetworkAgent::neverSent(QNetworkReply::NetworkError error, bool requestWritten)
{
    switch (error) {
    case QNetworkReply::NoError:
        return false;
    // Before a byte of the request could go: nothing to connect to, or a connection refused.
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
    case QNetworkReply::ProtocolUnknownError:
        return true;
    // The stack had sent it once and would have sent it again: it went.
    case QNetworkReply::ContentReSendError:
        return false;
    default:
        // The connection failed (closed, reset, timed out, the network gone): only what was
        // written can have arrived. Any other error is an answer of the server, which had it.
        return error < QNetworkReply::ContentAccessDenied && error != QNetworkReply::ProtocolFailure
            ? !requestWritten
            : false;
    }
}

QString NetworkAgent::decodeAnswer(const QByteArray &body, const QByteArray &contentType)
{
    return decodeBody(body, contentType);
}

NetworkAgent *NetworkAgent::sharedNetworkAgent()
{
    static QMutex creation;
    static NetworkAgent *agent = nullptr;
    QMutexLocker lock(&creation);
    if (!agent) {
        agent = new NetworkAgent;
        // The agent lives as long as the process, but each request's manager runs a thread of its
        // own: none may outlive the application object, whose end would pull from under it what
        // it uses. Requests still out then are dropped unanswered.
        qAddPostRoutine([] {
            for (QNetworkAccessManager *manager : agent->findChildren<QNetworkAccessManager *>(Qt::FindDirectChildrenOnly)) {
                for (QNetworkReply *reply : manager->findChildren<QNetworkReply *>())
                    QObject::disconnect(reply, nullptr, agent, nullptr);
                delete manager;
            }
        });
    }
    return agent;
}

NetworkAgent::NetworkAgent()
{
    connect(Session::instance(), &Session::began, this, &NetworkAgent::dropEndedRefreshes);
    connect(Session::instance(), &Session::ended, this, &NetworkAgent::dropEndedRefreshes);
}

void NetworkAgent::dropEndedRefreshes()
{
    const quint64 now = Session::instance()->generation();
    QList<BaseRequest *> waiting;
    m_backgroundQueue.removeIf([&](BaseRequest *request) {
        if (request->m_session >= now)
            return false;
        waiting << request;
        return true;
    });
    QList<QPointer<QNetworkReply>> out;
    for (auto it = m_backgroundReplies.cbegin(); it != m_backgroundReplies.cend(); ++it)
        if (it.key()->m_session < now)
            out << it.value();
    if (!waiting.isEmpty() || !out.isEmpty())
        qCInfo(lcNet).noquote() << "refreshes of an ended session given up:" << waiting.size() << "waiting,"
                                << out.size() << "out";
    // Told on the next turn, as a sent request would be.
    for (BaseRequest *request : std::as_const(waiting))
        QTimer::singleShot(0, this, [request] { complete(request, false); });
    // The replies end at once; each frees its slot as it finishes.
    for (const QPointer<QNetworkReply> &reply : std::as_const(out))
        if (reply)
            reply->abort();
}

void NetworkAgent::setTimeoutsForTesting(int getMs, int postMs)
{
    m_getTimeoutMs = getMs;
    m_postTimeoutMs = postMs;
}

void NetworkAgent::send(BaseRequest::Description description, BaseRequest::CompletionBlock success,
                        BaseRequest::CompletionBlock failure)
{
    auto *request = new BaseRequest(std::move(description), std::move(success), std::move(failure));
    request->m_session = Session::instance()->generation();
    if (request->requestMethod() == BaseRequestMethodPost)
        addPostRequest(request);
    else
        addGetRequest(request);
}

void NetworkAgent::requestUrl(const QString &url, const QVariant &param, const QString &baseUrl, qint64 method,
                              qint64 serializerType, BaseRequest::CompletionBlock success,
                              BaseRequest::CompletionBlock failure, RequestPriority priority)
{
    send({baseUrl, url, param, method, serializerType, priority}, std::move(success), std::move(failure));
}

void NetworkAgent::complete(BaseRequest *request, bool success)
{
    std::unique_ptr<BaseRequest> owned(request);
    const BaseRequest::CompletionBlock block =
        success ? request->successCompletionBlock() : request->failureCompletionBlock();
    if (block)
        block(request);
    // A large answer, read on a worker, is freed on one too once the callback has taken what it
    // keeps: tens of thousands of records made on another thread take the GUI thread a frame or
    // more to free. (LargeAnswerBytes of UTF-8 are at least a third as many characters.)
    if (request->m_responseString.size() >= LargeAnswerBytes / 3)
        OffThread::dispose(std::make_pair(std::exchange(request->m_responseJson, {}),
                                          std::exchange(request->m_responseString, {})));
}

void NetworkAgent::addPostRequest(BaseRequest *request)
{
    const QString url = request->baseUrl() + request->requestUrl();
    const QByteArray body = QJsonDocument::fromVariant(request->requestParam()).toJson(QJsonDocument::Compact);
    // What the user typed about other people (names, phone numbers, positions) stays out of the log.
    Log::systemMasked(QString(), QString::fromUtf8(body));
    qCInfo(lcNet).noquote() << "POST" << Log::maskPersonal(url);

    QNetworkRequest http{QUrl(url)};
    http.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    setRoadHeaders(http, m_postTimeoutMs);
    http.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    auto *upload = new OneShotBody(body, this);
    QNetworkReply *reply = sendAlone(this, [&](QNetworkAccessManager &manager) { return manager.post(http, upload); });
    upload->setParent(reply);
    watchWriting(request, reply);
    connect(reply, &QNetworkReply::finished, this, [this, request, reply] { finishPost(request, reply); });
}

void NetworkAgent::watchWriting(BaseRequest *request, QNetworkReply *reply)
{
    // The stack tells once it has written the whole of a request with a body, before it reports
    // any failure of the connection (both come from its thread, in that order). It never tells
    // of a request without one: a GET counts as written from the start, so that a GET that
    // failed on a live connection is never taken for one that never left.
    connect(reply, &QNetworkReply::requestSent, this, [request] { request->m_requestWritten = true; });
}

void NetworkAgent::readAnswer(BaseRequest *request, const QByteArray &body, const QByteArray &contentType, bool parse,
                              std::function<void()> then)
{
    if (body.size() < LargeAnswerBytes) {
        ReadAnswer answer = readBody(body, contentType, parse);
        request->m_responseString = std::move(answer.text);
        request->m_responseJson = std::move(answer.json);
        then();
        return;
    }
    // The request stays the agent's until its callback has run; the agent lives as long as the
    // app, so the hand-back always finds it.
    answerReaders().start([this, request, body, contentType, parse, then = std::move(then)]() mutable {
        auto answer = std::make_shared<ReadAnswer>(readBody(body, contentType, parse));
        QMetaObject::invokeMethod(
            this,
            [request, answer, then = std::move(then)] {
                request->m_responseString = std::move(answer->text);
                request->m_responseJson = std::move(answer->json);
                then();
            },
            Qt::QueuedConnection);
    });
}

void NetworkAgent::finishPost(BaseRequest *request, QNetworkReply *reply)
{
    reply->deleteLater();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QByteArray body = bodyOf(reply);
    request->m_httpStatus = status.toInt();
    // No answer, or not all of it: refused, unreachable, timed out or cut short.
    const bool arrived = status.isValid() && !connectionFailed(reply->error()) && bodyIsWhole(reply, body);
    const QString error = QStringLiteral("Httperror:%1%2").arg(reply->errorString()).arg(int(reply->error()));
    request->m_neverSent = !status.isValid() && neverSent(reply->error(), request->m_requestWritten);
    readAnswer(request, body, reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(),
               arrived && isSuccessStatus(status), [request, arrived, error, status] {
                   if (!arrived) {
                       Log::system(error);
                       complete(request, false);
                       return;
                   }
                   logAnswer(request);
                   // An error page, a redirect or a refusal of the server itself says nothing about
                   // the record, whatever its body reads like.
                   if (!isSuccessStatus(status)) {
                       qCInfo(lcNet).noquote() << "answer not accepted: HTTP" << status.toInt();
                       complete(request, false);
                       return;
                   }
                   complete(request, true);
               });
}

QString NetworkAgent::getUrl(const BaseRequest &request)
{
    const QString url = request.baseUrl() + request.requestUrl();
    const QString query = QueryString::fromParameters(request.requestParam().toMap());
    return url + (url.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?')) + query;
}

void NetworkAgent::addGetRequest(BaseRequest *request)
{
    // Both serializer types put GET parameters into the query the same way, so the type changes
    // nothing on the wire.
    if (request->requestMethod() != BaseRequestMethodGet) {
        qCWarning(lcNet).noquote() << "request method" << request->requestMethod() << "is not sent:"
                                   << request->requestUrl();
        delete request;
        return;
    }
    // Queries carry names too (who signs in, the merchant searched for).
    Log::systemMasked(QString(), request->baseUrl() + request->requestUrl());
    if (request->priority() == RequestPriority::Background)
        m_backgroundQueue.enqueue(request);
    else
        m_getQueue.enqueue(request);
    startNextGet();
}

void NetworkAgent::startNextGet()
{
    while (m_getsInFlight < MaxConcurrentGets) {
        if (!m_getQueue.isEmpty())
            sendGet(m_getQueue.dequeue());
        else if (!m_backgroundQueue.isEmpty() && m_backgroundInFlight < MaxBackgroundGets)
            sendGet(m_backgroundQueue.dequeue());
        else
            break;
    }
}

void NetworkAgent::getLeft(const BaseRequest *request)
{
    --m_getsInFlight;
    if (request->priority() == RequestPriority::Background) {
        --m_backgroundInFlight;
        m_backgroundReplies.remove(const_cast<BaseRequest *>(request));
    }
}

void NetworkAgent::sendGet(BaseRequest *request)
{
    ++m_getsInFlight;
    if (request->priority() == RequestPriority::Background)
        ++m_backgroundInFlight;
    const QUrl url(getUrl(*request));
    if (!url.isValid() || url.scheme().isEmpty()) {
        qCWarning(lcNet).noquote() << "not a valid URL:" << url.errorString();
        // Answer on the next turn of the event loop, as a sent request would.
        request->m_neverSent = true;
        QTimer::singleShot(0, this, [this, request] {
            getLeft(request);
            complete(request, false);
            startNextGet();
        });
        return;
    }
    QNetworkRequest http(url);
    setRoadHeaders(http, m_getTimeoutMs);
    http.setRawHeader(QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json, text/html"));
    http.setHeader(QNetworkRequest::ContentLengthHeader, 0);
    auto *noBody = new OneShotBody(QByteArray(), this);
    QNetworkReply *reply = sendAlone(
        this, [&](QNetworkAccessManager &manager) { return manager.sendCustomRequest(http, QByteArrayLiteral("GET"), noBody); });
    noBody->setParent(reply);
    request->m_requestWritten = true;
    if (request->priority() == RequestPriority::Background)
        m_backgroundReplies.insert(request, reply);
    connect(reply, &QNetworkReply::finished, this, [this, request, reply] { finishGet(request, reply); });
}

void NetworkAgent::finishGet(BaseRequest *request, QNetworkReply *reply)
{
    reply->deleteLater();
    getLeft(request);
    const QByteArray body = bodyOf(reply);
    const QByteArray contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int status = statusAttribute.toInt();
    request->m_httpStatus = status;

    const QByteArray mime = mimeType(contentType);
    // The reply's own error and the length as well: a body cut short can still parse.
    const bool delivered = reply->error() == QNetworkReply::NoError && bodyIsWhole(reply, body)
        && isSuccessStatus(statusAttribute) && (mime == "application/json" || mime == "text/html");
    const bool connectionLost = !statusAttribute.isValid() || connectionFailed(reply->error());
    request->m_neverSent = !statusAttribute.isValid() && neverSent(reply->error(), request->m_requestWritten);
    const QString error = QStringLiteral("Httperror:%1%2").arg(reply->errorString()).arg(int(reply->error()));
    // The next queued GET leaves before this callback runs, as it would from the client's queue.
    startNextGet();
    readAnswer(request, body, contentType, delivered,
               [request, delivered, connectionLost, error, status, contentType] {
                   const bool received = delivered && !request->m_responseJson.isNull();
                   if (!received) {
                       if (connectionLost)
                           Log::system(error);
                       else
                           qCInfo(lcNet).noquote() << "answer not accepted: HTTP" << status << contentType;
                   }
                   logAnswer(request);
                   complete(request, received);
               });
}
