/*
 * Shows outcome texts in a screen's overlay and keeps each one up for OutcomeText::seconds (at
 * least two seconds, or until the user taps it), then runs what follows. SuccessMessage passes its
 * fixed Seconds into the same path.
 */
#include "SuccessMessage.h"

#include "PopAfter.h"
#include "ProgressHud.h"
#include "ViewController.h"

#include <QPointer>

namespace OutcomeText {

void hold(ProgressHud *hud, double askedSeconds, std::function<void()> afterwards)
{
    if (!hud) {
        if (afterwards)
            afterwards();
        return;
    }
    hud->setHidesOnTap(true);
    hud->hide(true, seconds(askedSeconds));
    // The single-shot connection runs afterwards on the first wasHidden only; with hud as its
    // context, it goes when the overlay is destroyed.
    if (afterwards)
        QObject::connect(hud, &ProgressHud::wasHidden, hud, std::move(afterwards), Qt::SingleShotConnection);
}

void show(ProgressHud *hud, const QString &text, double askedSeconds, std::function<void()> afterwards)
{
    if (hud) {
        hud->setMode(ProgressHud::Mode::Text);
        hud->setLabelText(text);
        hud->show(true);
    }
    hold(hud, askedSeconds, std::move(afterwards));
}

void showThenPop(ViewController *screen, ProgressHud *hud, const QString &text)
{
    if (!screen)
        return;
    // No hold on the screen: a screen the user has left may go with its overlay and the text.
    show(hud, text, 0, [screen = QPointer<ViewController>(screen)] {
        if (screen)
            popIfOnTop(screen);
    });
}

} // namespace OutcomeText

namespace SuccessMessage {

void show(ProgressHud *hud, const QString &text, std::function<void()> afterwards)
{
    OutcomeText::show(hud, text, Seconds, std::move(afterwards));
}

void showThenPop(ViewController *screen, ProgressHud *hud, const QString &text)
{
    OutcomeText::showThenPop(screen, hud, text);
}

} // namespace SuccessMessage
