/*
 * Sends a returned application again. run() first asks which network to use, then builds the job's
 * order for that choice. send() puts the overlay into "文字上传中" and starts SubmissionJob with
 * callbacks. Once the back end takes the text, accepted() runs and the answer's text replaces the
 * overlay's. A Done ending shows SentText and then calls back(); any other ending goes to
 * showSubmissionEnding(), whose retry sends the same order again with resendInDoubt set.
 */
#include "TreatyResendRunner.h"

#include "PhotoUploadOverlay.h"
#include "ProgressHud.h"
#include "SiteQuestions.h"
#include "SubmissionEnding.h"
#include "SuccessMessage.h"
#include "ViewController.h"

#include <QPointer>

namespace TreatyResendRunner {

namespace {

constexpr double TextEndingDelay = OutcomeText::MinimumSeconds;

void send(ViewController *form, ProgressHud *hud, const SubmissionJob::Order &order, std::function<void()> accepted,
          std::function<void()> back)
{
    // Guarded pointers let the callbacks run safely after the overlay or the form has been
    // destroyed; each use checks them first.
    const QPointer<ProgressHud> overlay(hud);
    if (hud) {
        hud->setMode(ProgressHud::Mode::Indeterminate);
        hud->setLabelText(QStringLiteral("文字上传中"));
        hud->show(true);
    }
    SubmissionJob::Callbacks callbacks;
    callbacks.showText = PhotoUploadOverlay::showIn(hud);
    const QPointer<ViewController> screen(form);
    callbacks.textAccepted = [screen, overlay, accepted](const SubmissionJob::Result &result) {
        // What the back end took can no longer change on the form.
        if (screen && accepted)
            accepted();
        // The back end's word on the text, until the photographs' first text replaces it.
        if (overlay && result.textPosted && !result.statusInfo.isEmpty())
            overlay->setLabelText(result.statusInfo);
    };
    // hold is copied into the success message's callback, so whatever keepAlive() returns lives
    // until back() has run.
    callbacks.finished = [screen, overlay, order, accepted, back, hold = form->keepAlive()](
                             const SubmissionJob::Result &result) {
        if (result.outcome == SubmissionJob::Outcome::Done) {
            // Said long enough to be read (or until tapped), then the form goes.
            SuccessMessage::show(overlay, SentText, [back, hold] {
                if (back)
                    back();
            });
            return;
        }
        // The retry closure sends again only while the form still exists; the order is copied, so
        // the first try's order stays as it was.
        showSubmissionEnding(screen, overlay, result, TextEndingDelay, [=] {
            if (screen) {
                SubmissionJob::Order again = order;
                again.resendInDoubt = true;
                // The retry goes through send() again with the same overlay and callbacks, so it
                // shows the same texts and endings as the first try.
                send(screen, overlay, again, accepted, back);
            }
        });
    };
    SubmissionJob::start(order, form, std::move(callbacks));
}

} // namespace

void run(ViewController *form, ProgressHud *hud, OrderFor order, std::function<void()> accepted,
         std::function<void()> back)
{
    // With no form or no order builder, no sheet is shown and nothing is sent.
    if (!form || !order)
        return;
    const QPointer<ProgressHud> overlay(hud);
    SiteQuestions::askNetwork(form, form, false, [form, overlay, order, accepted, back](const SiteQuestions::Answers &answers) {
        // The order is built only after the user has chosen a network, from that choice's
        // uploadType.
        send(form, overlay, order(answers.uploadType), accepted, back);
    });
}

} // namespace TreatyResendRunner
