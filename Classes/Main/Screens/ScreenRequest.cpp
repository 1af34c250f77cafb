/*
 * Sends a screen's request through RemoteCall and routes its outcome to the screen's handlers or
 * to the overlay. sendScreenRequest may stop at once when its OneAtATime already has a request
 * out. Otherwise it shows the loading text, moves the request into a shared_ptr owned by the
 * handler, and wraps that handler first with LatestAnswer and then with OneAtATime before sending.
 * When the answer arrives, the handler runs onFinished, then showOutcome, then onAnswered.
 */
#include "ScreenRequest.h"

#include "ProgressHud.h"
#include "SuccessMessage.h"
#include "ViewController.h"

void showOverlayText(ProgressHud *hud, const QString &text, double delaySeconds)
{
    OutcomeText::show(hud, text, delaySeconds);
}

ScreenRequest ScreenRequest::of(const RemoteCall::Request &request)
{
    // Only the transport fields are copied; the overlay settings, handlers, latest and oneAtATime
    // keep their defaults.
    ScreenRequest screen;
    screen.path = request.path;
    screen.method = request.method;
    screen.body = request.body;
    screen.background = request.background;
    screen.statusInfoKey = request.statusInfoKey;
    screen.listWithoutStatus = request.listWithoutStatus;
    screen.failureText = request.failureText;
    screen.whenExpired = request.whenExpired;
    screen.expiredInFailure = request.expiredInFailure;
    screen.successLogPrefix = request.successLogPrefix;
    screen.failureLogPrefix = request.failureLogPrefix;
    return screen;
}

namespace {

// What the overlay does with an outcome the screen left to it.
void showOutcome(const ScreenRequest &req, ProgressHud *overlay, const RemoteCall::Result &result)
{
    switch (result.outcome) {
    case RemoteCall::Succeeded:
        // A success handler owns the overlay: it is neither hidden nor changed here.
        if (req.onSuccess)
            req.onSuccess(result.answer);
        else if (overlay)
            overlay->hide(true);
        return;
    case RemoteCall::Refused:
        if (req.onRefused)
            req.onRefused(result.answer);
        else
            showOverlayText(overlay, result.answer.failureText(req.failureText, req.statusInfoKey), req.hideDelay);
        return;
    case RemoteCall::Expired:
        // The session has put up the sign-in; some screens still say why.
        if (req.showsExpiredText)
            showOverlayText(overlay, result.statusInfo(), req.hideDelay);
        else if (overlay)
            overlay->hide(true);
        return;
    case RemoteCall::Failed:
        if (req.onFailure)
            req.onFailure(result.responseString);
        else
            showOverlayText(overlay, req.failureText, req.failureDelay.value_or(req.hideDelay));
        return;
    }
}

} // namespace

bool sendScreenRequest(ViewController *screen, ProgressHud *hud, ScreenRequest request)
{
    // A refused start returns before the overlay is touched, so nothing is shown.
    if (request.oneAtATime && !request.oneAtATime->tryStart())
        return false;
    if (hud && !request.overlayText.isEmpty()) {
        hud->setMode(ProgressHud::Mode::Indeterminate);
        hud->setLabelText(request.overlayText);
        hud->show(true);
    }
    // The handler's copy of hold keeps the screen alive for as long as the handler exists.
    const ViewController::KeepAlive hold = screen ? screen->keepAlive() : ViewController::KeepAlive();
    // QPointer turns null if the overlay is deleted first; showOutcome checks it before hiding.
    const QPointer<ProgressHud> overlay(hud);
    // The request is moved once into shared ownership, so the handler wrappers copy a pointer
    // rather than the whole request.
    auto shared = std::make_shared<ScreenRequest>(std::move(request));
    RemoteCall::Handler handler = [shared, overlay, hold](const RemoteCall::Result &result) {
        if (shared->onFinished)
            shared->onFinished();
        showOutcome(*shared, overlay, result);
        // onAnswered is skipped only for Failed, after the outcome's handler or overlay text.
        if (shared->onAnswered && result.outcome != RemoteCall::Failed)
            shared->onAnswered();
    };
    if (shared->latest)
        handler = shared->latest->take(std::move(handler));
    if (shared->oneAtATime)
        handler = shared->oneAtATime->finishing(std::move(handler));
    RemoteCall::send(screen,
                     {.path = shared->path,
                      .method = shared->method,
                      .body = shared->body,
                      .background = shared->background,
                      .statusInfoKey = shared->statusInfoKey,
                      .failureText = shared->failureText,
                      .listWithoutStatus = shared->listWithoutStatus,
                      .whenExpired = shared->whenExpired,
                      .expiredInFailure = shared->expiredInFailure,
                      .successLogPrefix = shared->successLogPrefix,
                      .failureLogPrefix = shared->failureLogPrefix},
                     std::move(handler));
    return true;
}
