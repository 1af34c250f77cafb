#pragma once

#include <functional>

// Ctrl+C in the terminal (SIGINT) and SIGTERM end the program through its event loop, as closing
// the window does, so that what runs on quitting still runs (the user defaults are written out).
namespace QuitSignals {

// From now on either signal calls onSignal on the main thread, QCoreApplication::quit when none is
// given. Needs the application object; the first call in a process counts.
void install(std::function<void()> onSignal = {});

} // namespace QuitSignals
