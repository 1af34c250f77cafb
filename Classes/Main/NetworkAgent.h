#pragma once

#include "BaseRequest.h"

#include <QObject>
#include <QQueue>

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

// The one sender of back-end requests. GET answers count only when they are 2xx JSON (with the
// content type "application/json" or "text/html"); POST answers count whatever their status, and
// only a missing answer fails. The agent never reads an answer: screens decode the envelope.
class NetworkAgent : public QObject
{
    Q_OBJECT

public:
    static constexpr int MaxConcurrentGets = 4;
    static constexpr int DefaultGetTimeoutMs = 60000;
    static constexpr int DefaultPostTimeoutMs = 10000;

    static NetworkAgent *sharedNetworkAgent();

    // Sends one request; exactly one callback runs later, with the finished request. A method
    // other than GET (0) and POST (1) sends nothing and calls nothing.
    void requestUrl(const QString &url, const QVariant &param, const QString &baseUrl, qint64 method,
                    qint64 serializerType, BaseRequest::CompletionBlock success,
                    BaseRequest::CompletionBlock failure);

    void addPostRequest(BaseRequest *request);
    void addGetRequest(BaseRequest *request);

    // An answer body as text, in the character set its Content-Type declares (UTF-8 when it
    // declares none or one we cannot read).
    static QString decodeAnswer(const QByteArray &body, const QByteArray &contentType);

    // The URL a GET goes to: base, path, and the parameters (or a lone "?"/"&" when none).
    static QString getUrl(const BaseRequest &request);

    // Tests shorten the time-outs instead of waiting a minute.
    void setTimeoutsForTesting(int getMs, int postMs);
    int getsInFlight() const { return m_getsInFlight; }
    int getsQueued() const { return int(m_getQueue.size()); }

private:
    NetworkAgent();
    void startNextGet();
    void sendGet(BaseRequest *request);
    void finishGet(BaseRequest *request, QNetworkReply *reply);
    void finishPost(BaseRequest *request, QNetworkReply *reply);
    static void complete(BaseRequest *request, bool success);

    QNetworkAccessManager *m_http;
    QQueue<BaseRequest *> m_getQueue;
    int m_getsInFlight = 0;
    int m_getTimeoutMs = DefaultGetTimeoutMs;
    int m_postTimeoutMs = DefaultPostTimeoutMs;
};
