#pragma once

#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>

#include <QNetworkReply>

enum BaseRequestMethod : qint64 { BaseRequestMethodGet = 0, BaseRequestMethodPost = 1 };
enum BaseRequestSerializerType : qint64 { BaseRequestSerializerTypeJSON = 0, BaseRequestSerializerTypeHTTP = 1 };

// Who wants the answer: the user, who is waiting for it, or a refresh the app makes on its own
// (badge counts, attendance, push registration). Waiting GETs of the user leave first.
enum class RequestPriority { User, Background };

// One request to the back end, from the request operation until its callback has returned.
class BaseRequest
{
public:
    using CompletionBlock = std::function<void(BaseRequest *)>;

    // The operation that carries a GET; none on the POST road.
    QNetworkReply *requestOperation() const { return m_requestOperation; }
    void setRequestOperation(QNetworkReply *reply) { m_requestOperation = reply; }

    qint64 requestMethod() const { return m_requestMethod; }
    void setRequestMethod(qint64 method) { m_requestMethod = method; }

    QVariant requestParam() const { return m_requestParam; }
    void setRequestParam(const QVariant &param) { m_requestParam = param; }

    QString baseUrl() const { return m_baseUrl; }
    void setBaseUrl(const QString &url) { m_baseUrl = url; }

    QString requestUrl() const { return m_requestUrl; }
    void setRequestUrl(const QString &url) { m_requestUrl = url; }

    QString responseString() const { return m_responseString; }
    void setResponseString(const QString &text) { m_responseString = text; }

    qint64 requestSerializerType() const { return m_requestSerializerType; }
    void setRequestSerializerType(qint64 type) { m_requestSerializerType = type; }

    CompletionBlock failureCompletionBlock() const { return m_failureCompletionBlock; }
    void setFailureCompletionBlock(CompletionBlock block) { m_failureCompletionBlock = std::move(block); }

    CompletionBlock successCompletionBlock() const { return m_successCompletionBlock; }
    void setSuccessCompletionBlock(CompletionBlock block) { m_successCompletionBlock = std::move(block); }

    void clearCompletionBlock()
    {
        m_failureCompletionBlock = nullptr;
        m_successCompletionBlock = nullptr;
    }

    RequestPriority priority() const { return m_priority; }
    void setPriority(RequestPriority priority) { m_priority = priority; }

    // The HTTP status of the answer, 0 when none arrived. Not read by screens; kept for the log.
    int httpStatus() const { return m_httpStatus; }
    void setHttpStatus(int status) { m_httpStatus = status; }

private:
    QPointer<QNetworkReply> m_requestOperation;
    qint64 m_requestMethod = BaseRequestMethodGet;
    QVariant m_requestParam;
    QString m_baseUrl;
    QString m_requestUrl;
    QString m_responseString;
    qint64 m_requestSerializerType = BaseRequestSerializerTypeHTTP;
    CompletionBlock m_failureCompletionBlock;
    CompletionBlock m_successCompletionBlock;
    RequestPriority m_priority = RequestPriority::User;
    int m_httpStatus = 0;
};
