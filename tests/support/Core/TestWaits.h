#pragma once

// Waiting on the event loop without a wall-clock bound that a busy machine could miss: for what a
// timer or a queued call does, or must not do.
#include <QString>

#include <functional>

class QElapsedTimer;

namespace TestWaits {

// Checks a delay without a wall-clock upper bound, so that a busy machine cannot fail it. Call it
// as soon as the action that set a delay of delayMs going has visibly happened (a text showing
// that is hidden after a delay, say), with `since` started before that action; done() must turn
// true in the delay's own timer callback, not later. It waits until a timer of delayMs + 10 %,
// started now, fires, and returns what went wrong, or an empty string when done() first held
//  - no earlier than delayMs after `since` (less a tenth: a coarse timer may fire 5 % early, and
//    `since` starts a little before the delay does), and
//  - by the time that timer fired: timers fire in the order they fall due however late the event
//    loop gets to them, and the delay's own timer fell due first.
QString checkDelay(const QElapsedTimer &since, int delayMs, const std::function<bool()> &done);

// Runs what one turn of the event loop would: everything already posted (queued calls, deferred
// deletions), without waiting for anything that is still to come.
void settle();

// For seeing that something a timer would do has not happened: returns once a timer of ms,
// started now, has fired. Every timer falling due before it has fired by then, however busy the
// machine (timers fire in the order they fall due).
void waitForTimersDue(int ms);

} // namespace TestWaits
