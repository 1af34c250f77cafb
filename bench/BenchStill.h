#pragma once

// What a benchmark of the GUI thread measures: the longest stretch its event loop did not run,
// and the process's memory.
#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <ctime>
#include <functional>

namespace BenchStill {

// Ticks every millisecond from construction while the event loop runs; longestMs() is the
// longest gap between two ticks (or since the last one).
class Watch
{
public:
    Watch()
    {
        m_ticker.setInterval(1);
        QObject::connect(&m_ticker, &QTimer::timeout, [this] { tick(); });
        m_sinceTick.start();
        m_ticker.start();
    }

    double longestMs()
    {
        tick();
        return m_longestMs;
    }

private:
    void tick()
    {
        m_longestMs = std::max(m_longestMs, m_sinceTick.nsecsElapsed() / 1e6);
        m_sinceTick.restart();
    }

    QTimer m_ticker;
    QElapsedTimer m_sinceTick;
    double m_longestMs = 0;
};

// A figure of /proc/self/status in MB ("VmHWM": the peak, counting the pages of a mapped file
// read; "RssAnon": the memory of the process's own).
inline double statusMb(const QByteArray &name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(QByteArray(name + ':')))
            return line.mid(name.size() + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

// CPU time of the calling thread, in ms: what the GUI thread itself spent, whatever else ran.
inline double threadCpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

// What the GUI thread went through from start() until done() holds: its longest stand-still and
// its own busy time.
struct Measure
{
    double stillMs = 0;
    double guiCpuMs = 0;
};

inline Measure measure(const std::function<void()> &start, const std::function<bool()> &done)
{
    Measure out;
    const double cpuBefore = threadCpuMs();
    Watch still;
    start();
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    out.stillMs = still.longestMs();
    out.guiCpuMs = threadCpuMs() - cpuBefore;
    return out;
}

} // namespace BenchStill
