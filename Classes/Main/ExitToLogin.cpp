/*
 * Sends the user back to sign-in from any screen. It sets autoLogin to 1, builds the sign-in
 * navigation, and optionally pushes the sign-in screen into it. It then presents that navigation
 * over the calling screen and clears the delegate's home navigation.
 */
#include "ExitToLogin.h"

#include "AppDelegate.h"
#include "NavigationController.h"
#include "Storyboard.h"
#include "UserDefaults.h"

void exitToLogin(ViewController *from, bool pushLoginScreen)
{
    UserDefaults &defaults = UserDefaults::standard();
    defaults.setInteger(1, QStringLiteral("autoLogin"));
    defaults.synchronize();

    ViewController *loginNavi = Storyboard::instantiate(QStringLiteral("Login"), QStringLiteral("loginNavi"));
    if (loginNavi && pushLoginScreen) {
        if (auto *navigation = qobject_cast<NavigationController *>(loginNavi))
            if (ViewController *login = Storyboard::instantiate(QStringLiteral("Login"), QStringLiteral("loginVc")))
                navigation->pushViewController(login, false);
    }
    if (loginNavi && from)
        from->presentViewController(loginNavi, true);
    else if (loginNavi)
        loginNavi->discard();
    AppDelegate::instance()->setNavi(nullptr);
}
