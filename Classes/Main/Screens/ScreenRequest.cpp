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

    // The failure branch: no answer, or one that is no envelope at all.
    auto failed = [shared, overlay](const QString &responseString) {
        const ScreenRequest &req = *shared;
        if (req.onFailure)
            req.onFailure(responseString);
        else
            showOverlayText(overlay, req.failureText, req.hideDelay);
    };
    auto success = [shared, guard, overlay, hold, failed](BaseRequest *r) {
        const ScreenRequest &req = *shared;
        if (!req.successLogPrefix.isEmpty())
            Log::systemMasked(req.successLogPrefix, r->responseString());
        if (!guard)
            return;
        if (req.onFinished)
            req.onFinished();
        const AnswerEnvelope envelope = AnswerEnvelope::decode(r->responseString(), req.failureText);
        if (!envelope.isObject()) {
            // A list, an empty or garbled text, or nesting too deep to read: the request got
            // nowhere, and the user is told so rather than shown an empty box.
            qCInfo(lcNet).noquote() << "answer is not a JSON object:" << req.path.section(QLatin1Char('?'), 0, 0);
            failed(r->responseString());
            return;
        }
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
            // The server's text for a refusal it stated; without a status, its text (which may
            // well be a success text) is no outcome.
            showOverlayText(overlay, envelope.failureText(req.failureText, req.statusInfoKey), req.hideDelay);
    };
    auto failure = [shared, guard, hold, failed](BaseRequest *r) {
        const ScreenRequest &req = *shared;
        if (!req.failureLogPrefix.isEmpty())
            Log::systemMasked(req.failureLogPrefix, r->responseString());
        if (!guard)
            return;
        if (req.onFinished)
            req.onFinished();
        failed(r->responseString());
    };
    NetworkAgent::sharedNetworkAgent()->send(
        {.baseUrl = Config::instance().baseUrl(),
         .requestUrl = shared->path,
         .requestParam = shared->body,
         .requestMethod = shared->method,
         .priority = shared->background ? RequestPriority::Background : RequestPriority::User},
        success, failure);
}
