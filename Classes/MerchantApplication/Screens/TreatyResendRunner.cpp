#include "TreatyResendRunner.h"

#include "PhotoUploadOverlay.h"
#include "ProgressHud.h"
#include "SiteQuestions.h"
#include "SubmissionEnding.h"
#include "TreatyResend.h"
#include "UserRecord.h"
#include "ViewController.h"

#include <QPointer>
#include <QTimer>

namespace TreatyResendRunner {

namespace {

constexpr double TextEndingDelay = 0.3;
constexpr int ClosingDelayMs = 500;

void send(ViewController *form, ProgressHud *hud, const QVariantMap &merCollectDict, const QString &protocolId,
          int uploadType, std::function<void()> back, bool resendInDoubt)
{
    const QPointer<ProgressHud> overlay(hud);
    if (hud) {
        hud->setMode(ProgressHud::Mode::Indeterminate);
        hud->setLabelText(QStringLiteral("文字上传中"));
        hud->show(true);
    }
    SubmissionJob::Callbacks callbacks;
    callbacks.showText = PhotoUploadOverlay::showIn(hud);
    callbacks.textAccepted = [overlay](const SubmissionJob::Result &result) {
        // The back end's word on the text, until the photographs' first text replaces it.
        if (overlay && result.textPosted && !result.statusInfo.isEmpty())
            overlay->setLabelText(result.statusInfo);
    };
    const QPointer<ViewController> screen(form);
    callbacks.finished = [screen, overlay, back, merCollectDict, protocolId, uploadType, hold = form->keepAlive()](
                             const SubmissionJob::Result &result) {
        if (result.outcome == SubmissionJob::Outcome::Done) {
            // The registration's text stays readable before the form goes.
            QTimer::singleShot(ClosingDelayMs, screen, [back, hold] {
                if (back)
                    back();
            });
            return;
        }
        showSubmissionEnding(screen, overlay, result, TextEndingDelay, [=] {
            if (screen)
                send(screen, overlay, merCollectDict, protocolId, uploadType, back, true);
        });
    };
    SubmissionJob::Order order = TreatyResend::order(merCollectDict, protocolId, uploadType, UserRecord::stored());
    order.resendInDoubt = resendInDoubt;
    SubmissionJob::start(order, form, std::move(callbacks));
}

} // namespace

void run(ViewController *form, ProgressHud *hud, const QVariantMap &merCollectDict, const QString &protocolId,
         std::function<void()> back)
{
    if (!form)
        return;
    const QPointer<ProgressHud> overlay(hud);
    SiteQuestions::askNetwork(form, form, false,
                              [form, overlay, merCollectDict, protocolId, back](const SiteQuestions::Answers &answers) {
                                  send(form, overlay, merCollectDict, protocolId, answers.uploadType, back, false);
                              });
}

} // namespace TreatyResendRunner
