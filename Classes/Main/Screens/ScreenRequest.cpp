#include "ScreenRequest.h"

#include "Config.h"
#include "ExitToLogin.h"
#include "Log.h"
#include "NetworkAgent.h"
#include "ProgressHud.h"
#include "ViewController.h"

void showOverlayText(ProgressHud *hud, const QString &text, double delaySeconds)
{
    if (!hud)
        return;
    hud->setMode(ProgressHud::Mode::Text);
    hud->setLabelText(text);
    hud->show(true);
    hud->hide(true, delaySeconds);
}

void sendScreenRequest(ViewController *screen, ProgressHud *hud, ScreenRequest request)
{
    if (hud && !request.overlayText.isEmpty()) {
        hud->setMode(ProgressHud::Mode::Indeterminate);
        hud->setLabelText(request.overlayText);
        hud->show(true);
    }
    const ViewController::KeepAlive hold = screen ? screen->keepAlive() : ViewController::KeepAlive();
    const QPointer<ViewController> guard(screen);
    const QPointer<ProgressHud> overlay(hud);
    auto shared = std::make_shared<ScreenRequest>(std::move(request));

    auto success = [shared, guard, overlay, hold](BaseRequest *r) {
        const ScreenRequest &req = *shared;
        if (!req.successLogPrefix.isEmpty())
            Log::system(req.successLogPrefix + r->responseString());
        if (!guard)
            return;
        if (req.onFinished)
            req.onFinished();
        const AnswerEnvelope envelope = AnswerEnvelope::decode(r->responseString());
        if (envelope.succeeded()) {
            if (req.onSuccess)
                req.onSuccess(envelope);
            else if (overlay)
                overlay->hide(true);
            return;
        }
        if (envelope.expired() && req.handlesExpired) {
            if (overlay)
                overlay->hide(true);
            exitToLogin(guard);
            return;
        }
        if (req.onOtherStatus)
            req.onOtherStatus(envelope);
        else
            // Not an envelope at all (an error page): the overlay shows no text for its delay.
            showOverlayText(overlay, envelope.statusInfo(req.statusInfoKey), req.hideDelay);
    };
    auto failure = [shared, guard, overlay, hold](BaseRequest *r) {
        const ScreenRequest &req = *shared;
        if (!req.failureLogPrefix.isEmpty())
            Log::system(req.failureLogPrefix + r->responseString());
        if (!guard)
            return;
        if (req.onFinished)
            req.onFinished();
        if (req.onFailure)
            req.onFailure(r->responseString());
        else
            showOverlayText(overlay, req.failureText, req.hideDelay);
    };
    NetworkAgent::sharedNetworkAgent()->send(
        {.baseUrl = Config::instance().baseUrl(),
         .requestUrl = shared->path,
         .requestParam = shared->body,
         .requestMethod = shared->method,
         .priority = shared->background ? RequestPriority::Background : RequestPriority::User},
        success, failure);
}
