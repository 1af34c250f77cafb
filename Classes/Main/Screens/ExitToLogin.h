#pragma once

class ViewController;

// The expired sign-in action, the same from every screen: the session expires ("autoLogin"
// becomes 1, and whatever follows the session lets go of it: the home navigation, so that the
// next sign-in builds a fresh one, and the push registration, which waits for that sign-in), and
// the sign-in navigation is presented over the screen that got the answer. Log-out (and the
// sign-in screen's own variant) passes pushLoginScreen: the session is signed out instead, and the
// sign-in screen is pushed into that navigation first.
void exitToLogin(ViewController *from, bool pushLoginScreen = false);
