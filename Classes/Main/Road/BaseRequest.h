#pragma once

#include <QJsonDocument>
#include <QString>
#include <QVariant>

#include <functional>

enum BaseRequestMethod : qint64 { BaseRequestMethodGet = 0, BaseRequestMethodPost = 1 };
enum BaseRequestSerializerType : qint64 { BaseRequestSerializerTypeJSON = 0, BaseRequestSerializerTypeHTTP = 1 };

// Who wants the answer: the user, who is waiting for it, or a refresh the app makes on its own
// (badge counts, attendance, push registration). Waiting GETs of the user leave first.
enum class RequestPriority { User, Background };

// One request to the back end, from the request operation until its callback has returned. What it
// asks for is fixed when it is made; the agent adds only the answer.
class BaseRequest
{
public:
    using CompletionBlock = std::function<void(BaseRequest *)>;

    // What a sender asks for, in one piece:
    //
    //     NetworkAgent::sharedNetworkAgent()->send({.baseUrl = Config::instance().baseUrl(),
    //                                               .requestUrl = path,
    //                                               .priority = RequestPriority::Background},
    //                                              success, failure);
    struct Description
    {
        QString baseUrl;
        // The action path with its query, appended to the base URL as it stands.
        QString requestUrl;
        // The parameter dictionary: query parameters of a GET, the JSON body (a map or a list) of
        // a POST.
        QVariant requestParam = QVariantMap();
        qint64 requestMethod = BaseRequestMethodGet;
        qint64 requestSerializerType = BaseRequestSerializerTypeHTTP;
        RequestPriority priority = RequestPriority::User;
    };

    BaseRequest(Description description, CompletionBlock success, CompletionBlock failure)
        : m_description(std::move(description)),
          m_successCompletionBlock(std::move(success)),
          m_failureCompletionBlock(std::move(failure))
    {
    }

    const Description &description() const { return m_description; }
    QString baseUrl() const { return m_description.baseUrl; }
    QString requestUrl() const { return m_description.requestUrl; }
    QVariant requestParam() const { return m_description.requestParam; }
    qint64 requestMethod() const { return m_description.requestMethod; }
    qint64 requestSerializerType() const { return m_description.requestSerializerType; }
    RequestPriority priority() const { return m_description.priority; }

    // The answer body as text; empty when none arrived.
    QString responseString() const { return m_responseString; }
    // The answer read as JSON once, when it arrived as the action's answer (a 2xx answer, whole):
    // an object or a list; a null document otherwise. Readers take it instead of parsing the text
    // again.
    const QJsonDocument &responseJson() const { return m_responseJson; }
    // The HTTP status of the answer, 0 when none arrived. Not read by screens; kept for the log.
    int httpStatus() const { return m_httpStatus; }
    // The request failed before the back end can have read it (NetworkAgent::neverSent): no
    // connection came about, or the request was never written whole. Sending it again cannot
    // make a second record. False for every other failure, which may have reached the back end.
    bool neverSent() const { return m_neverSent; }

    CompletionBlock successCompletionBlock() const { return m_successCompletionBlock; }
    CompletionBlock failureCompletionBlock() const { return m_failureCompletionBlock; }

private:
    friend class NetworkAgent;

    Description m_description;
    CompletionBlock m_successCompletionBlock;
    CompletionBlock m_failureCompletionBlock;
    QString m_responseString;
    QJsonDocument m_responseJson;
    int m_httpStatus = 0;
    bool m_requestWritten = false;
    quint64 m_session = 0; // Session::generation() when it was asked for
    bool m_neverSent = false;
};
