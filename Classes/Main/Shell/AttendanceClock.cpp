#include "AttendanceClock.h"

#include "Log.h"
#include "Session.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

namespace {
QPointer<QTimer> s_timer;
QPointer<QObject> s_target;
std::function<void()> s_onStop;
quint64 s_session = 0;

void stopTimer()
{
    if (s_timer) {
        qCInfo(lcApp).noquote() << "attendance timer stopped";
        s_timer->stop();
        s_timer->deleteLater();
    }
    s_timer = nullptr;
    const std::function<void()> onStop = std::exchange(s_onStop, {});
    const QPointer<QObject> target = std::exchange(s_target, nullptr);
    if (onStop && target)
        onStop();
}

// An ended session reports no more; the sign-in screen that follows would stop it as well, but
// not when it cannot be shown.
void stopOnSessionEnd()
{
    QObject::connect(Session::instance(), &Session::ended, Session::instance(), [] { AttendanceClock::stop(); });
}
Q_COREAPP_STARTUP_FUNCTION(stopOnSessionEnd)

} // namespace

namespace AttendanceClock {

void start(int intervalMs, QObject *target, std::function<void()> tick, std::function<void()> onStop)
{
    stopTimer();
    // The timer belongs to its target: a target that goes takes its timer with it.
    s_timer = new QTimer(target);
    s_timer->setInterval(intervalMs);
    QObject::connect(s_timer, &QTimer::timeout, target, std::move(tick));
    s_target = target;
    s_onStop = std::move(onStop);
    s_timer->start();
}

void stop()
{
    ++s_session;
    stopTimer();
}

bool isRunning()
{
    return s_timer && s_timer->isActive();
}

int intervalMs()
{
    return s_timer ? s_timer->interval() : 0;
}

quint64 session()
{
    return s_session;
}

} // namespace AttendanceClock
