#pragma once

#include "AnswerEnvelope.h"
#include "BaseRequest.h"
#include "RemoteCall.h"
#include "SuccessMessage.h"

#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class ProgressHud;
class ViewController;

// A screen's request: a RemoteCall with the screen's overlay. The overlay names the action while
// the request is out; then each outcome reaches the screen's handler, or without one the overlay
// shows what the user reads: a refusal its text (an answer without a status the failure text,
// whatever its text says), a failure (no answer, or one that is not a JSON object) the failure
// text, each for the screen's delay; a success or an expired sign-in (which the session has acted
// on) hide it. The screen stays alive until the answer has been handled, even when it has been
// left in the meantime.
struct ScreenRequest
{
    // The same request with the screen's overlay (built once as a RemoteCall::Request, say by a
    // list that also asks it).
    static ScreenRequest of(const RemoteCall::Request &request);

    // The action path with its query, its values escaped (QueryString::format).
    QString path;
    qint64 method = BaseRequestMethodGet;
    // The JSON body of a POST (a map or a list); GETs send an empty dictionary.
    QVariant body = QVariantMap();

    // A refresh the screen makes on its own (badge counts): it waits behind the requests the user
    // asked for.
    bool background = false;

    // Shown while the request is out; an empty text keeps whatever the overlay shows.
    QString overlayText;
    // How long an outcome text stays before the overlay hides, in seconds (OutcomeText: never
    // shorter than its least time, and a tap hides it).
    double hideDelay = OutcomeText::MinimumSeconds;
    // How long the failure text stays, when not hideDelay.
    std::optional<double> failureDelay;
    QString statusInfoKey = QStringLiteral("statusInfo");
    // The named list that stands for success in an answer without a status (RemoteCall).
    QString listWithoutStatus;
    // Also what AnswerEnvelope::statusInfo() reads for an answer without a status.
    QString failureText = AnswerEnvelope::requestFailedText();
    RemoteCall::WhenExpired whenExpired = RemoteCall::WhenExpired::SignInAgain;
    bool expiredInFailure = false;
    // After the expired sign-in, the overlay shows the back end's text as well.
    bool showsExpiredText = false;
    // Log prefixes of the answer text ("YES%@"-style); empty: not logged beyond the agent's own.
    QString successLogPrefix;
    QString failureLogPrefix = QStringLiteral("NO");

    // A query the user can repeat: the answer to an earlier one is dropped, overlay and all.
    LatestAnswer *latest = nullptr;
    // An action that may not start twice: while one is out, nothing is sent.
    OneAtATime *oneAtATime = nullptr;

    // Runs first when the answer (or the failure) arrives, whatever it is, while the screen lives.
    std::function<void()> onFinished;
    // Succeeded. The overlay is left to the handler (most hide it or show a text of their own);
    // without a handler it hides.
    std::function<void(const AnswerEnvelope &)> onSuccess;
    // Refused; when unset the overlay shows the answer's text.
    std::function<void(const AnswerEnvelope &)> onRefused;
    // No answer, or one that is not a JSON object; when unset the overlay shows failureText.
    std::function<void(const QString &responseString)> onFailure;
    // Runs last when the back end answered at all (any outcome but Failed), after the outcome's
    // handler or overlay text.
    std::function<void()> onAnswered;
};

// Sends the request for screen, with hud as its overlay (may be null: nothing is shown). False
// when its OneAtATime has one out: nothing is sent.
bool sendScreenRequest(ViewController *screen, ProgressHud *hud, ScreenRequest request);

// Shows text in the overlay (text only), held as every outcome is (OutcomeText): for delaySeconds
// when that is longer than the rule's least time, and until a tap at most.
void showOverlayText(ProgressHud *hud, const QString &text, double delaySeconds);
