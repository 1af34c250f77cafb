#include "SuccessMessage.h"

#include "PopAfter.h"
#include "ProgressHud.h"
#include "ViewController.h"

#include <QPointer>

namespace SuccessMessage {

void show(ProgressHud *hud, const QString &text, std::function<void()> afterwards)
{
    if (!hud) {
        if (afterwards)
            afterwards();
        return;
    }
    hud->setMode(ProgressHud::Mode::Text);
    hud->setLabelText(text);
    hud->show(true);
    hud->setHidesOnTap(true);
    hud->hide(true, Seconds);
    if (afterwards)
        QObject::connect(hud, &ProgressHud::wasHidden, hud, std::move(afterwards), Qt::SingleShotConnection);
}

void showThenPop(ViewController *screen, ProgressHud *hud, const QString &text)
{
    if (!screen)
        return;
    // No hold on the screen: a screen the user has left may go with its overlay and the message.
    show(hud, text, [screen = QPointer<ViewController>(screen)] {
        if (screen)
            popIfOnTop(screen);
    });
}

} // namespace SuccessMessage
