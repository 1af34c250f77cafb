/*
 * Goes back from a screen only while it is the top of its navigation, either at once or after a
 * delay that holds the screen alive.
 */
#include "PopAfter.h"

#include "NavigationController.h"
#include "ViewController.h"

#include <QTimer>

bool popIfOnTop(ViewController *screen)
{
    NavigationController *navigation = screen->navigationController();
    if (!navigation || navigation->topViewController() != screen)
        return false;
    navigation->popViewController(true);
    return true;
}

void popAfter(ViewController *screen, int delayMs)
{
    const ViewController::KeepAlive hold = screen->keepAlive();
    // The timer uses screen as its context and hold keeps it alive until the call.
    QTimer::singleShot(delayMs, screen, [screen, hold] { popIfOnTop(screen); });
}
