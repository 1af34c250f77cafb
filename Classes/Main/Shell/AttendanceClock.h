#pragma once

#include <QObject>

#include <functional>

class QTimer;

// The one repeating attendance timer of the process. It runs from the answer to the
// attendance-interval request until a sign-in screen loads again, the session ends or the app ends.
namespace AttendanceClock {

// Replaces any running timer: the old one stops first (its onStop runs) and the session stays
// the same. The timer belongs to target and goes with it; tick and onStop run only while target
// lives.
void start(int intervalMs, QObject *target, std::function<void()> tick, std::function<void()> onStop = {});
// Ends the session's reporting: the timer stops and its onStop runs.
void stop();
bool isRunning();
int intervalMs();
// Counts the stops. An interval asked for before the last stop belongs to a session that has
// ended (a sign-in screen loaded since, or the app is closing) and must not start the timer.
quint64 session();

} // namespace AttendanceClock
