#pragma once

#include "AnswerEnvelope.h"
#include "BaseRequest.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <utility>

// One request to the back end and what came of it, free of any screen: the request goes through
// NetworkAgent, the answer is decoded once, and the caller gets one of four outcomes:
//
//     Succeeded  status 1 (or, for an action that answers without a status, its list is there)
//     Refused    any other status; an envelope without a readable status reads 0, a refusal
//     Expired    -1: the sign-in is no longer valid
//     Failed     no answer, an answer cut short, an error page, or anything else that is not a
//                JSON object. Result::neverSent tells a request that never left (no network, host
//                not found, refused: the back end has nothing of it) from one that may have
//                arrived (closed, reset or timed out after it was written, or an unreadable
//                answer): only the second leaves a record it would make in doubt.
//
// An expired sign-in is acted on here, through the session, before the caller hears of it: no
// caller writes its own expired branch. A sign-in screen, where -1 is one more refusal, says so
// on its request.
//
//     RemoteCall::send(this, {.path = TaskActions::myTaskList(...)}, [this](const RemoteCall::Result &r) {
//         if (r.outcome == RemoteCall::Succeeded) ...
//     });
//
// The handler runs only while context lives: an answer to an object that has gone is dropped
// (the session still hears of an expired sign-in).
class RemoteCall
{
public:
    enum Outcome { Succeeded, Refused, Expired, Failed };

    // What -1 means for a request.
    enum class WhenExpired {
        // The session expires and the app puts up the sign-in; the outcome is Expired.
        SignInAgain,
        // The user is at the sign-in already: -1 is one more refusal, with its text.
        Refused,
        // Log-out: a sign-in that has expired is as good as one ended; the outcome is Succeeded.
        Succeeded,
    };

    struct Request
    {
        // The action path with its query, its values escaped (QueryString::format).
        QString path;
        qint64 method = BaseRequestMethodGet;
        // The JSON body of a POST (a map or a list); GETs send an empty dictionary.
        QVariant body = QVariantMap();
        // A refresh the app makes on its own: it waits behind what the user asked for.
        bool background = false;
        // The key of the answer's text: most actions spell it "statusInfo", a few "statusinfo".
        QString statusInfoKey = QStringLiteral("statusInfo");
        // What the answer's text reads when it states no status (AnswerEnvelope::decode).
        QString failureText = AnswerEnvelope::requestFailedText();
        // For an action whose answer carries a named list and no "status" ("orgList", "taskList"):
        // that list, when there, makes the answer a success.
        QString listWithoutStatus;
        WhenExpired whenExpired = WhenExpired::SignInAgain;
        // An answer the agent could not take (an error status, another content type) whose text
        // still says -1 ends the sign-in too: the photo templates of a temporary work order.
        bool expiredInFailure = false;
        // Log prefixes of the answer text ("YES%@"-style); empty: not logged beyond the agent's own.
        QString successLogPrefix;
        QString failureLogPrefix = QStringLiteral("NO");
    };

    struct Result
    {
        Outcome outcome = Failed;
        // The decoded answer; empty (not an object) for a failure.
        AnswerEnvelope answer;
        // The answer as it came, also for a failure (an error page); empty when none came.
        QString responseString;
        // The key the request's text is read under, and the request's failure text.
        QString statusInfoKey = QStringLiteral("statusInfo");
        QString failureText = AnswerEnvelope::requestFailedText();
        // Failed before the back end can have read the request (NetworkAgent::neverSent): sending
        // it again makes no second record. False for every other outcome.
        bool neverSent = false;

        bool succeeded() const { return outcome == Succeeded; }
        // Failed in a way that may have reached the back end: whatever it asked to record may be
        // recorded.
        bool mayHaveArrived() const { return outcome == Failed && !neverSent; }
        // What the user reads of it: the back end's text under the request's key (the failure
        // text for a refusal without one, or without a status: AnswerEnvelope::statusInfo), the
        // failure text for a failure. Null for a success without a text.
        QString statusInfo() const { return outcome == Failed ? failureText : answer.statusInfo(statusInfoKey); }
    };

    using Handler = std::function<void(const Result &)>;

    // Sends the request; handler runs once, later, on the GUI thread, while context lives.
    static void send(QObject *context, Request request, Handler handler);

    // The outcome of an answer that arrived (the agent's success callback), as send() decides it.
    static Result decide(const Request &request, const QString &responseString);
    // The same for an answer the agent has parsed already: not parsed a second time.
    static Result decide(const Request &request, const QString &responseString, const QJsonDocument &parsed);
};

// Latest answer wins: a query the user can repeat (a list, a search) takes a ticket each time it
// is sent, and only the answer to the newest ticket is taken; an older one arriving late is
// dropped. The tickets outlive the holder, so a late answer never reads a destroyed one.
//
//     RemoteCall::send(this, request, m_listQuery.take([this](const RemoteCall::Result &r) { ... }));
class LatestAnswer
{
public:
    LatestAnswer() : m_latest(std::make_shared<quint64>(0)) { }

    // A new query: from now on only the handler returned here runs; every earlier one does nothing.
    template <typename Handler>
    auto take(Handler handler)
    {
        const quint64 ticket = ++*m_latest;
        return [latest = m_latest, ticket, handler = std::move(handler)](auto &&...args) {
            if (*latest == ticket)
                handler(std::forward<decltype(args)>(args)...);
        };
    }

    // The answers to every query sent so far are dropped.
    void dropAll() { ++*m_latest; }

private:
    std::shared_ptr<quint64> m_latest;
};

// One at a time: an action the user can start again before its answer has come (a second tap
// on "领取") is refused while one is out.
//
//     if (!m_receive.tryStart()) return;
//     ... send; the answer's handler calls m_receive.finish() ...
class OneAtATime
{
public:
    OneAtATime() : m_busy(std::make_shared<bool>(false)) { }

    bool isBusy() const { return *m_busy; }
    // Starts one unless one is out; false: refused.
    bool tryStart()
    {
        if (*m_busy)
            return false;
        *m_busy = true;
        return true;
    }
    void finish() { *m_busy = false; }
    // The action has done what it was for (a work order handed on): it stays refused from now on.
    void close() { *m_busy = true; }

    // A handler that ends this run before it runs handler: the guard frees even when the object
    // that held it has gone meanwhile.
    template <typename Handler>
    auto finishing(Handler handler)
    {
        return [busy = m_busy, handler = std::move(handler)](auto &&...args) {
            *busy = false;
            handler(std::forward<decltype(args)>(args)...);
        };
    }

private:
    std::shared_ptr<bool> m_busy;
};
