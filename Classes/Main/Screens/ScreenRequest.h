#pragma once

#include "AnswerEnvelope.h"
#include "BaseRequest.h"

#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>

class ProgressHud;
class ViewController;

// The road every screen's request travels: the overlay text naming the action, the request
// through NetworkAgent, the envelope decoded, and the shared branches: status 1 to the screen,
// -1 to the expired sign-in action, any other status shown as "statusInfo" (an answer without a
// status as "请求出错", whatever its text says), a failure shown as "请求出错"; an answer that is
// not a JSON object is a failure too. The overlay hides after the screen's delay. The screen stays alive until the answer
// has been handled, even when it has been left in the meantime.
struct ScreenRequest
{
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
    // How long an outcome text stays before the overlay hides, in seconds.
    double hideDelay = 0.5;
    QString statusInfoKey = QStringLiteral("statusInfo");
    // Also what AnswerEnvelope::statusInfo() reads for an answer without a status.
    QString failureText = AnswerEnvelope::requestFailedText();
    // -1 leads to the expired sign-in action; a few screens have no such branch.
    bool handlesExpired = true;
    // Log prefixes of the answer text ("YES%@"-style); empty: not logged beyond the agent's own.
    QString successLogPrefix;
    QString failureLogPrefix = QStringLiteral("NO");

    // Runs first when the answer (or the failure) arrives, whatever it is, while the screen lives.
    std::function<void()> onFinished;
    // Status 1. The overlay is left to the handler (most hide it or show a text of their own);
    // without a handler it hides.
    std::function<void(const AnswerEnvelope &)> onSuccess;
    // Any other status except -1; when unset the overlay shows the status text.
    std::function<void(const AnswerEnvelope &)> onOtherStatus;
    // No answer, or one that is not a JSON object; when unset the overlay shows failureText.
    std::function<void(const QString &responseString)> onFailure;
};

// Sends the request for screen, with hud as its overlay (may be null: nothing is shown).
void sendScreenRequest(ViewController *screen, ProgressHud *hud, ScreenRequest request);

// Shows text in the overlay (text only) and hides it after delaySeconds.
void showOverlayText(ProgressHud *hud, const QString &text, double delaySeconds);
