#pragma once

class ViewController;

// The expired sign-in action, the same from every screen: "autoLogin" becomes 1, the sign-in
// navigation is presented over the screen that got the answer, and the home navigation is
// forgotten so that the next sign-in builds a fresh one; a push binding that answers from now on
// waits for that sign-in. Log-out (and the sign-in screen's own variant) first pushes the sign-in
// screen into that navigation.
void exitToLogin(ViewController *from, bool pushLoginScreen = false);
