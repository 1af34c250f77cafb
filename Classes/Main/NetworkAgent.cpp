/*
 * Sends the app's HTTP requests through one shared QNetworkAccessManager. requestUrl wraps its
 * arguments in a BaseRequest, and the agent owns that request until complete() runs its success or
 * failure block and deletes it. POSTs go out at once with a compact JSON body. GETs wait in a FIFO
 * queue with at most MaxConcurrentGets in flight, and their parameters go into the query string. A
 * POST succeeds whenever any HTTP status comes back; a GET succeeds only with a 2xx status and a
 * JSON object or array served as application/json or text/html.
 */
#include "NetworkAgent.h"

#include "Log.h"
#include "QueryString.h"

#include <QJsonDocument>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>

namespace {

// The character set an answer declares in its Content-Type, UTF-8 when it declares none or one
// we cannot read.
QString decodeBody(const QByteArray &body, const QByteArray &contentType)
{
    // Only the first charset parameter counts, and a name Qt cannot decode falls through to UTF-8.
    // Example: 'text/html; charset="ISO-8859-1"' loses its quotes and is decoded as Latin-1.
    for (const QByteArray &part : contentType.split(';')) {
        const QByteArray p = part.trimmed();
        if (p.toLower().startsWith("charset=")) {
            QByteArray name = p.mid(8).trimmed();
            // A lone quote both starts and ends with '"', so the size check keeps it from being
            // cut to a negative length.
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
    // Example: 'Application/JSON; charset=utf-8' gives 'application/json'.
    return contentType.split(';').first().trimmed().toLower();
}

// A reply that timed out or was aborted is closed: there is nothing to read, and reading it anyway
// only complains that the device is not open.
QByteArray bodyOf(QNetworkReply *reply)
{
    return reply->isOpen() ? reply->readAll() : QByteArray();
}

bool isJsonContainer(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    // A bare JSON scalar such as 42 parses without error but is not accepted.
    return error.error == QJsonParseError::NoError && (doc.isObject() || doc.isArray());
}

} // namespace

QString NetworkAgent::decodeAnswer(const QByteArray &body, const QByteArray &contentType)
{
    return decodeBody(body, contentType);
}

NetworkAgent *NetworkAgent::sharedNetworkAgent()
{
    static QMutex creation;
    static NetworkAgent *agent = nullptr;
    QMutexLocker lock(&creation);
    if (!agent)
        agent = new NetworkAgent;
    return agent;
}

NetworkAgent::NetworkAgent()
{
    m_http = new QNetworkAccessManager(this);
}

void NetworkAgent::setTimeoutsForTesting(int getMs, int postMs)
{
    m_getTimeoutMs = getMs;
    m_postTimeoutMs = postMs;
}

void NetworkAgent::requestUrl(const QString &url, const QVariant &param, const QString &baseUrl, qint64 method,
                              qint64 serializerType, BaseRequest::CompletionBlock success,
                              BaseRequest::CompletionBlock failure)
{
    auto *request = new BaseRequest;
    request->setBaseUrl(baseUrl);
    request->setRequestUrl(url);
    request->setRequestParam(param);
    request->setRequestMethod(method);
    request->setSuccessCompletionBlock(std::move(success));
    request->setFailureCompletionBlock(std::move(failure));
    request->setRequestSerializerType(serializerType);
    if (method == BaseRequestMethodPost)
        addPostRequest(request);
    else
        addGetRequest(request);
}

void NetworkAgent::complete(BaseRequest *request, bool success)
{
    // The unique_ptr deletes the request once the block returns, so a block may read the request
    // but must not keep a pointer to it.
    std::unique_ptr<BaseRequest> owned(request);
    const BaseRequest::CompletionBlock block =
        success ? request->successCompletionBlock() : request->failureCompletionBlock();
    if (block)
        block(request);
}

void NetworkAgent::addPostRequest(BaseRequest *request)
{
    const QString url = request->baseUrl() + request->requestUrl();
    const QByteArray body = QJsonDocument::fromVariant(request->requestParam()).toJson(QJsonDocument::Compact);
    Log::system(QString::fromUtf8(body));
    qCInfo(lcNet).noquote() << "POST" << url;

    QNetworkRequest http{QUrl(url)};
    http.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // A transfer that stalls this long is aborted, and finishPost then sees no HTTP status.
    http.setTransferTimeout(m_postTimeoutMs);
    QNetworkReply *reply = m_http->post(http, body);
    connect(reply, &QNetworkReply::finished, this, [this, request, reply] { finishPost(request, reply); });
}

void NetworkAgent::finishPost(BaseRequest *request, QNetworkReply *reply)
{
    // deleteLater lets the reply still be read in this slot and frees it afterwards.
    reply->deleteLater();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QByteArray body = bodyOf(reply);
    request->setResponseString(decodeBody(body, reply->header(QNetworkRequest::ContentTypeHeader).toByteArray()));
    // Any status, 4xx and 5xx included, counts as success for a POST, so its block has to check
    // the HTTP status itself.
    if (!status.isValid()) {
        // No answer at all: refused, unreachable or timed out.
        Log::system(QStringLiteral("Httperror:%1%2").arg(reply->errorString()).arg(int(reply->error())));
        complete(request, false);
        return;
    }
    request->setHttpStatus(status.toInt());
    qCDebug(lcNet).noquote() << "answer" << status.toInt() << request->responseString();
    complete(request, true);
}

QString NetworkAgent::getUrl(const BaseRequest &request)
{
    const QString url = request.baseUrl() + request.requestUrl();
    const QString query = QueryString::fromParameters(request.requestParam().toMap());
    // Example: a URL that already holds '?x=1' gets '&' before the query; one without '?' gets
    // '?'.
    return url + (url.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?')) + query;
}

void NetworkAgent::addGetRequest(BaseRequest *request)
{
    // Both serializer types put GET parameters into the query the same way, so the type changes
    // nothing on the wire.
    if (request->requestMethod() != BaseRequestMethodGet) {
        qCWarning(lcNet).noquote() << "request method" << request->requestMethod() << "is not sent:"
                                   << request->requestUrl();
        // An unsupported method never reaches either block; the request is simply freed.
        delete request;
        return;
    }
    Log::system(request->baseUrl() + request->requestUrl());
    m_getQueue.enqueue(request);
    startNextGet();
}

void NetworkAgent::startNextGet()
{
    // Sends from the front of the queue while slots are free. This runs after every enqueue and
    // every finish, so queued requests never wait while a slot is open.
    while (m_getsInFlight < MaxConcurrentGets && !m_getQueue.isEmpty())
        sendGet(m_getQueue.dequeue());
}

void NetworkAgent::sendGet(BaseRequest *request)
{
    // The slot is taken before validation so that the invalid-URL path can release it just as a
    // finished reply does.
    ++m_getsInFlight;
    const QUrl url(getUrl(*request));
    if (!url.isValid() || url.scheme().isEmpty()) {
        qCWarning(lcNet).noquote() << "not a valid URL:" << url.errorString();
        // Answer on the next turn of the event loop, as a sent request would.
        QTimer::singleShot(0, this, [this, request] {
            --m_getsInFlight;
            complete(request, false);
            startNextGet();
        });
        return;
    }
    QNetworkRequest http(url);
    http.setTransferTimeout(m_getTimeoutMs);
    http.setRawHeader(QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json, text/html"));
    QNetworkReply *reply = m_http->get(http);
    request->setRequestOperation(reply);
    connect(reply, &QNetworkReply::finished, this, [this, request, reply] { finishGet(request, reply); });
}

void NetworkAgent::finishGet(BaseRequest *request, QNetworkReply *reply)
{
    reply->deleteLater();
    // Released first, so the startNextGet below sees the free slot.
    --m_getsInFlight;
    const QByteArray body = bodyOf(reply);
    const QByteArray contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // An invalid attribute converts to 0, so a request that got no answer carries status 0.
    const int status = statusAttribute.toInt();
    request->setHttpStatus(status);
    request->setResponseString(decodeBody(body, contentType));

    const QByteArray mime = mimeType(contentType);
    // The body is checked after decoding and re-encoding as UTF-8, so answers in other declared
    // charsets still parse. Example: a 200 with application/json and {"a":1} is received; the same
    // body as text/plain, or with a 404, fails.
    const bool received = statusAttribute.isValid() && status >= 200 && status <= 299
        && (mime == "application/json" || mime == "text/html")
        && isJsonContainer(request->responseString().toUtf8());
    if (!received) {
        if (!statusAttribute.isValid())
            Log::system(QStringLiteral("Httperror:%1%2").arg(reply->errorString()).arg(int(reply->error())));
        else
            qCInfo(lcNet).noquote() << "answer not accepted: HTTP" << status << contentType;
    }
    qCDebug(lcNet).noquote() << "answer" << status << request->responseString();
    // The next queued GET leaves before this callback runs, as it would from the client's queue.
    startNextGet();
    complete(request, received);
}
