#pragma once

#include "BaseRequest.h"

#include <QNetworkReply>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQueue>

#include <functional>
#include <memory>


// The one sender of back-end requests. GET answers count only when they are 2xx JSON (with the
// content type "application/json" or "text/html") and arrived whole; POST answers count when they
// are 2xx and arrived whole, whatever their body. A redirect is never followed: it fails like any
// other status. The agent never reads an answer: screens decode the envelope.
//
// At most four GETs are out at a time; the rest wait, the user's ahead of background refreshes,
// and background refreshes never take the last slot, so a slow back end cannot keep a request
// of the user waiting behind them. A refresh outlives its session in nothing: when a session begins
// or ends, refreshes asked for before give up (their failure callback runs), so that ones that
// never answer cannot hold the next session's refreshes back. Every request is sent once: never again by the network stack,
// even when the connection closes before the answer or in the middle of it. And every request
// goes on a connection opened for it alone, never on one kept alive from an earlier answer,
// which the server may be closing just as the request is written.
class NetworkAgent : public QObject
{
    Q_OBJECT

public:
    static constexpr int MaxConcurrentGets = 4;
    static constexpr int MaxBackgroundGets = MaxConcurrentGets - 1;
    static constexpr int DefaultGetTimeoutMs = 60000;
    static constexpr int DefaultPostTimeoutMs = 10000;

    static NetworkAgent *sharedNetworkAgent();

    // Sends one request, as its sender made it; exactly one callback runs later, with the finished
    // request. A method other than GET (0) and POST (1) sends nothing and calls nothing.
    void send(BaseRequest::Description description, BaseRequest::CompletionBlock success, BaseRequest::CompletionBlock failure);
    // The same request operation, its parts given one by one.
    void requestUrl(const QString &url, const QVariant &param, const QString &baseUrl, qint64 method,
                    qint64 serializerType, BaseRequest::CompletionBlock success,
                    BaseRequest::CompletionBlock failure, RequestPriority priority = RequestPriority::User);

    // An answer body as text, in the character set its Content-Type declares (UTF-8 when it
    // declares none or one we cannot read).
    static QString decodeAnswer(const QByteArray &body, const QByteArray &contentType);

    // Whether a request that failed with error cannot have reached the back end. Never: the
    // connection never came about (refused, host not found, the TLS handshake refused, a scheme
    // we cannot send), or the network stack never wrote the whole request (requestWritten false:
    // no network, or the connection went before it could). Any answer of the server, and a
    // connection lost or timed out once the request was written, may have reached it.
    static bool neverSent(QNetworkReply::NetworkError error, bool requestWritten);

    // The URL a GET goes to: base, path, and the parameters (or a lone "?"/"&" when none).
    static QString getUrl(const BaseRequest &request);

    // From this size on, an answer's text is decoded and parsed on a worker thread: a list of
    // thousands of records takes long enough to freeze the screen.
    static constexpr qsizetype LargeAnswerBytes = 256 * 1024;

    // Tests shorten the time-outs instead of waiting a minute.
    void setTimeoutsForTesting(int getMs, int postMs);
    int getsInFlight() const { return m_getsInFlight; }
    int getsQueued() const { return int(m_getQueue.size() + m_backgroundQueue.size()); }

private:
    NetworkAgent();
    void addPostRequest(BaseRequest *request);
    void addGetRequest(BaseRequest *request);
    void startNextGet();
    // Refreshes asked for before the current session began or ended give up.
    void dropEndedRefreshes();
    void sendGet(BaseRequest *request);
    void getLeft(const BaseRequest *request);
    void watchWriting(BaseRequest *request, QNetworkReply *reply);
    void finishGet(BaseRequest *request, QNetworkReply *reply);
    void finishPost(BaseRequest *request, QNetworkReply *reply);
    static void complete(BaseRequest *request, bool success);
    void readAnswer(BaseRequest *request, const QByteArray &body, const QByteArray &contentType, bool parse,
                    std::function<void()> then);

    QQueue<BaseRequest *> m_getQueue;
    QQueue<BaseRequest *> m_backgroundQueue;
    QHash<BaseRequest *, QPointer<QNetworkReply>> m_backgroundReplies; // the refreshes out
    int m_getsInFlight = 0;
    int m_backgroundInFlight = 0;
    int m_getTimeoutMs = DefaultGetTimeoutMs;
    int m_postTimeoutMs = DefaultPostTimeoutMs;
};
