/*
 * Sends a request through the shared network agent and turns its answer into one of four outcomes
 * for a handler that runs only while the caller's context lives. send() keeps one shared copy of
 * the request for both agent callbacks. The success callback decides through decide(). The failure
 * callback builds a Failed result itself and, if the request asks, reads -1 from the failure text.
 * An Expired outcome reaches Session::signInExpired before the handler is called, whether or not
 * the context still exists.
 */
#include "RemoteCall.h"

#include "Config.h"
#include "Log.h"
#include "NetworkAgent.h"
#include "Session.h"

#include <QJsonDocument>
#include <QPointer>

RemoteCall::Result RemoteCall::decide(const Request &request, const QString &responseString)
{
    // The text is parsed as UTF-8 JSON here, so that answers arriving with or without a parsed
    // document reach the same decision.
    return decide(request, responseString, QJsonDocument::fromJson(responseString.toUtf8()));
}

RemoteCall::Result RemoteCall::decide(const Request &request, const QString &responseString, const QJsonDocument &parsed)
{
    // The result carries the request's text key and failure text, so Result::statusInfo() can be
    // read without the request.
    Result result;
    result.responseString = responseString;
    result.statusInfoKey = request.statusInfoKey;
    result.failureText = request.failureText;
    result.answer = AnswerEnvelope::decode(parsed, request.failureText);
    const AnswerEnvelope &answer = result.answer;
    if (!answer.isObject()) {
        // An error page, a list, an empty or garbled text, or nesting too deep to read: nothing
        // to read, nothing to show of it.
        qCInfo(lcNet).noquote() << "answer is not a JSON object:" << request.path.section(QLatin1Char('?'), 0, 0);
        result.outcome = Failed;
    } else if (!answer.hasStatus()) {
        // Only the actions that answer with a bare list may leave the status out; for any other
        // the status reads 0, a refusal whose own text cannot be trusted (AnswerEnvelope).
        if (!request.listWithoutStatus.isEmpty() && answer.value(request.listWithoutStatus).isArray()) {
            result.outcome = Succeeded;
            result.answer = answer.acceptedWithoutStatus();
        } else {
            result.outcome = Refused;
        }
    } else if (answer.succeeded()) {
        result.outcome = Succeeded;
    } else if (answer.expired()) {
        // Only SignInAgain yields Expired, so only those requests make send() call the session on
        // -1.
        switch (request.whenExpired) {
        case WhenExpired::SignInAgain:
            result.outcome = Expired;
            break;
        case WhenExpired::Refused:
            result.outcome = Refused;
            break;
        case WhenExpired::Succeeded:
            result.outcome = Succeeded;
            break;
        }
    } else {
        // Any status that is neither success nor -1 is a refusal.
        result.outcome = Refused;
    }
    return result;
}

void RemoteCall::send(QObject *context, Request request, Handler handler)
{
    // The QPointer becomes null once context is destroyed, and deliver then drops the result
    // instead of calling into a gone object.
    const QPointer<QObject> guard(context);
    // Both callbacks outlive this call, so each holds the same shared const copy of the request.
    auto shared = std::make_shared<const Request>(std::move(request));
    auto deliver = [guard, handler = std::move(handler)](const Result &result) {
        if (guard && handler)
            handler(result);
    };
    auto success = [shared, guard, deliver](BaseRequest *r) {
        if (!shared->successLogPrefix.isEmpty())
            Log::systemMasked(shared->successLogPrefix, r->responseString());
        // A parsed document from the agent is reused. A null one sends the raw text to be parsed
        // in decide().
        const Result result = r->responseJson().isNull() ? decide(*shared, r->responseString())
                                                         : decide(*shared, r->responseString(), r->responseJson());
        // The session hears of it even when whoever asked has gone: the sign-in is over either way.
        if (result.outcome == Expired)
            Session::instance()->signInExpired(guard);
        deliver(result);
    };
    auto failure = [shared, guard, deliver](BaseRequest *r) {
        if (!shared->failureLogPrefix.isEmpty())
            Log::systemMasked(shared->failureLogPrefix, r->responseString());
        // A failure is not passed through decide(). neverSent comes from the agent's request,
        // which lets mayHaveArrived() tell an unsent request from one that may have been recorded.
        Result result;
        result.outcome = Failed;
        result.responseString = r->responseString();
        result.statusInfoKey = shared->statusInfoKey;
        result.failureText = shared->failureText;
        result.neverSent = r->neverSent();
        // Only with expiredInFailure is the failure text decoded. A -1 there becomes Expired and
        // reaches the session, as it does on the success path.
        if (shared->expiredInFailure) {
            result.answer = AnswerEnvelope::decode(r->responseString(), shared->failureText);
            if (result.answer.expired()) {
                result.outcome = Expired;
                Session::instance()->signInExpired(guard);
            }
        }
        deliver(result);
    };
    NetworkAgent::sharedNetworkAgent()->send({.baseUrl = Config::instance().baseUrl(),
                                              .requestUrl = shared->path,
                                              .requestParam = shared->body,
                                              .requestMethod = shared->method,
                                              .priority = shared->background ? RequestPriority::Background
                                                                             : RequestPriority::User},
                                             std::move(success), std::move(failure));
}
