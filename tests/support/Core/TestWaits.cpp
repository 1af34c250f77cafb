#include "TestWaits.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

namespace TestWaits {

QString checkDelay(const QElapsedTimer &since, int delayMs, const std::function<bool()> &done)
{
    bool limitPassed = false;
    bool doneAtLimit = false;
    QTimer limit;
    limit.setTimerType(Qt::PreciseTimer);
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [&] {
        limitPassed = true;
        doneAtLimit = done();
    });
    const int limitMs = delayMs + delayMs / 10;
    limit.start(limitMs);
    qint64 doneAfter = -1;
    // Looking late only makes doneAfter larger: the lower bound cannot fail because of load.
    (void)QTest::qWaitFor(
        [&] {
            if (doneAfter < 0 && done())
                doneAfter = since.elapsed();
            return limitPassed;
        },
        limitMs + 60000);
    if (!limitPassed)
        return QStringLiteral("the %1 ms limit never fired").arg(limitMs);
    if (!doneAtLimit)
        return QStringLiteral("not done %1 ms after it was seen starting (delay %2 ms)").arg(limitMs).arg(delayMs);
    // Qt's coarse timers may fire up to 5% early, and the clock's start and the timer's are a few
    // milliseconds apart: allow a tenth before the delay, which still catches a shortened one.
    if (doneAfter < delayMs - delayMs / 10)
        return QStringLiteral("done after %1 ms, before the delay of %2 ms").arg(doneAfter).arg(delayMs);
    return {};
}

void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void waitForTimersDue(int ms)
{
    QTimer due;
    due.setSingleShot(true);
    due.setTimerType(Qt::PreciseTimer);
    bool fired = false;
    QObject::connect(&due, &QTimer::timeout, [&fired] { fired = true; });
    due.start(ms);
    (void)QTest::qWaitFor([&fired] { return fired; }, ms + 60000);
}

} // namespace TestWaits
