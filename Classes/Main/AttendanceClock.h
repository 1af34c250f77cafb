#pragma once

#include <QObject>

#include <functional>

class QTimer;

// The one repeating attendance timer of the process. It runs from the answer to the
// attendance-interval request until a sign-in screen loads again or the app ends.
namespace AttendanceClock {

// Replaces any running timer.
void start(int intervalMs, QObject *target, std::function<void()> tick);
void stop();
bool isRunning();
int intervalMs();

} // namespace AttendanceClock
