/*
 * Sends one of the perform screen's loads and turns the session's verdict on the answer into what
 * the user sees. A load the session keeps calls loaded; a refusal or failure shows a message and
 * calls nothing.
 */
#include "TaskPerformLoads.h"

#include "AlertView.h"
#include "ProgressHud.h"
#include "ScreenAnswers.h"
#include "ScreenRequest.h"

#include <QPointer>

using Load = TaskPerformSession::Load;
using LoadEnding = TaskPerformSession::LoadEnding;

void TaskPerformLoads::send(ViewController *screen, ProgressHud *hud, TaskPerformSession &session, Load load,
                            std::function<void(Load)> loaded)
{
    ScreenRequest request;
    // The session picks the path for each kind of load.
    request.path = session.loadPath(load);
    request.successLogPrefix = QStringLiteral("yes");
    // Only the form's request clears the overlay's details and shows its own loading text; the
    // other loads keep the request's defaults.
    if (load == Load::Form) {
        if (hud)
            hud->setDetailsLabelText(QString());
        request.overlayText = QStringLiteral("正在获取模板数据");
    }
    // The handlers run only while the screen, and with it its session, lives.
    const QPointer<ProgressHud> overlay(hud);
    auto ended = [&session, overlay, load, loaded](RemoteCall::Outcome outcome, const AnswerEnvelope &answer) {
        // The session decides the ending from the call's outcome and the answer, so the same
        // failure can mean different things for different loads.
        switch (session.loadEnded(load, outcome, answer)) {
        case LoadEnding::Loaded:
            loaded(load);
            return;
        case LoadEnding::Refused:
            // The back end may have it configured by the time the page is selected again.
            if (load == Load::PhotoTemplate) {
                auto *alert
                    = new AlertView(QStringLiteral("拍照模板尚未配置"), QString(), QString(), {QStringLiteral("确定")});
                alert->show();
            } else if (load == Load::Form) {
                // Its reason, instead of leaving the loading text up.
                showOverlayText(overlay, answer.statusInfo(), ScreenAnswers::AnswerDelay);
            }
            // A refused load of any other kind ends silently, leaving what the page already shows.
            return;
        case LoadEnding::Unusable:
        // An answer the session cannot use reads to the user the same as a failed call.
        case LoadEnding::Failed:
            showOverlayText(overlay, AnswerEnvelope::requestFailedText(), ScreenAnswers::AnswerDelay);
            return;
        }
    };
    request.onSuccess = [ended](const AnswerEnvelope &answer) { ended(RemoteCall::Succeeded, answer); };
    request.onRefused = [ended](const AnswerEnvelope &answer) { ended(RemoteCall::Refused, answer); };
    // A failed call has no answer, so an empty envelope stands in for it and the session judges it
    // by the outcome alone.
    request.onFailure = [ended](const QString &) { ended(RemoteCall::Failed, AnswerEnvelope()); };
    sendScreenRequest(screen, hud, request);
}
