/*
 * Swaps the factories of named shell scenes so that opening them yields a LoginStub, HomeStub or
 * GestureStub. The navigation scenes wrap the stub as their root screen.
 */
#include "ShellStubs.h"

#include "NavigationController.h"
#include "Storyboard.h"

namespace ShellStubs {

void replaceSignIn()
{
    Storyboard::replaceSceneForTesting("Login", "loginVc", [] { return new LoginStub; });
    Storyboard::replaceSceneForTesting("Login", "loginNavi", [] { return new NavigationController(new LoginStub); });
}

void replaceHome()
{
    Storyboard::replaceSceneForTesting("Home", "HomeNavi", [] { return new NavigationController(new HomeStub); });
}

void replaceGesture()
{
    Storyboard::replaceSceneForTesting("Login", "gestureVerify", [] { return new GestureStub; });
}

} // namespace ShellStubs
