#include "ExitToLogin.h"

#include "NavigationController.h"
#include "Session.h"
#include "Storyboard.h"
#include "Window.h"

namespace {

// Where the sign-in comes up: over what the user sees now. The answer may reach a screen the
// user has already left, or one with something presented over it; from there nothing could be
// presented and the user would be left on screens that no longer work.
ViewController *presenterFor(ViewController *from)
{
    if (Window::exists())
        if (ViewController *top = Window::instance()->topmostViewController())
            return top;
    return from;
}

} // namespace

void exitToLogin(ViewController *from, bool pushLoginScreen)
{
    if (pushLoginScreen)
        Session::instance()->signOut();
    else
        Session::instance()->expire();

    ViewController *presenter = presenterFor(from);
    // Several answers can expire at once; one sign-in is enough.
    if (!presenter || presenter->sceneIdentifier() == QLatin1String("loginNavi"))
        return;

    ViewController *loginNavi = Storyboard::instantiate(QStringLiteral("Login"), QStringLiteral("loginNavi"));
    if (!loginNavi)
        return;
    if (pushLoginScreen) {
        if (auto *navigation = qobject_cast<NavigationController *>(loginNavi))
            if (ViewController *login = Storyboard::instantiate(QStringLiteral("Login"), QStringLiteral("loginVc")))
                navigation->pushViewController(login, false);
    }
    presenter->presentViewController(loginNavi, true);
}
