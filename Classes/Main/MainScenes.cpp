#include "MainScenes.h"

#include "GesturePasswordController.h"
#include "NavigationController.h"
#include "Storyboard.h"
#include "WaitViewController.h"

void registerMainScenes()
{
    // The launch scene sits in a navigation controller: the gesture screen is pushed onto it.
    Storyboard::registerScene(QStringLiteral("Main"), QStringLiteral("WaitNavi"), [] {
        auto *wait = new WaitViewController;
        wait->setStoryboardIdentity(QStringLiteral("Main"), QStringLiteral("WaitViewController"));
        return new NavigationController(wait);
    });
    Storyboard::registerSegue(QStringLiteral("WaitViewController"), QStringLiteral("loginSegue"),
                              QStringLiteral("Login"), QStringLiteral("loginVc"), Storyboard::SegueKind::Push);

    // The gesture screen; openers set its "type" (and "userName" when creating) before pushing it.
    Storyboard::registerScene(QStringLiteral("Login"), QStringLiteral("gestureVerify"),
                              [] { return new GesturePasswordController; });
}
