#pragma once

class ViewController;

// Goes back from screen when it is still on top of its navigation: a screen the user has left
// already (the bar's back button) must not take their next screen away. True when it went back.
bool popIfOnTop(ViewController *screen);

// popIfOnTop after delayMs, so that the text in the screen's overlay can be read first. The screen
// stays alive until then.
void popAfter(ViewController *screen, int delayMs);
