#include "AttendanceClock.h"

#include "Log.h"

#include <QPointer>
#include <QTimer>

namespace {
QPointer<QTimer> s_timer;
}

namespace AttendanceClock {

void start(int intervalMs, QObject *target, std::function<void()> tick)
{
    stop();
    // The timer belongs to its target: a target that goes takes its timer with it.
    s_timer = new QTimer(target);
    s_timer->setInterval(intervalMs);
    QObject::connect(s_timer, &QTimer::timeout, target, std::move(tick));
    s_timer->start();
}

void stop()
{
    if (s_timer) {
        qCInfo(lcApp).noquote() << "attendance timer stopped";
        s_timer->stop();
        s_timer->deleteLater();
    }
    s_timer = nullptr;
}

bool isRunning()
{
    return s_timer && s_timer->isActive();
}

int intervalMs()
{
    return s_timer ? s_timer->interval() : 0;
}

} // namespace AttendanceClock
