#include "MainScenes.h"

#include "GesturePasswordController.h"
#include "ChangePwdViewController.h"
#include "LoginViewController.h"
#include "MessageCodeViewController.h"
#include "EditionViewController.h"
#include "HomeViewController.h"
#include "MeViewController.h"
#include "NavigationController.h"
#include "Storyboard.h"
#include "WaitViewController.h"
#include "showImageViewController.h"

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

    // The gesture screen; openers hand over its "type" (and "userName" when creating) before pushing it.
    Storyboard::registerScene(QStringLiteral("Login"), QStringLiteral("gestureVerify"),
                              [] { return new GesturePasswordController; });

    // The sign-in. "loginNavi" starts at the launch scene: after an expired sign-in or a log-out
    // ("autoLogin" 1) it always goes on to the password, and a log-out pushes "loginVc" at once.
    Storyboard::registerScene(QStringLiteral("Login"), QStringLiteral("loginVc"),
                              [] { return new LoginViewController; });
    Storyboard::registerScene(QStringLiteral("Login"), QStringLiteral("loginNavi"), [] {
        auto *wait = new WaitViewController;
        wait->setStoryboardIdentity(QStringLiteral("Login"), QStringLiteral("WaitViewController"));
        return new NavigationController(wait);
    });
    Storyboard::registerScene(QStringLiteral("Me"), QStringLiteral("changePwdVC"),
                              [] { return new ChangePwdViewController; });
    Storyboard::registerScene(QStringLiteral("Me"), QStringLiteral("messageCodeVC"),
                              [] { return new MessageCodeViewController; });

    // Home: the tiles' navigation, with the picture screen in the same storyboard.
    Storyboard::registerScene(QStringLiteral("Home"), QStringLiteral("HomeNavi"), [] {
        auto *home = new HomeViewController;
        home->setStoryboardIdentity(QStringLiteral("Home"), QStringLiteral("HomeViewController"));
        return new NavigationController(home);
    });
    Storyboard::registerScene(QStringLiteral("Home"), QStringLiteral("showImageViewController"),
                              [] { return new showImageViewController; });
    Storyboard::registerSegue(QStringLiteral("HomeViewController"), QStringLiteral("showImage"), QStringLiteral("Home"),
                              QStringLiteral("showImageViewController"), Storyboard::SegueKind::Push);
    Storyboard::registerScene(QStringLiteral("Edition"), QStringLiteral("EditionVC"),
                              [] { return new EditionViewController; });
    Storyboard::registerScene(QStringLiteral("Me"), QStringLiteral("MeVC"), [] { return new MeViewController; });
}
