#pragma once

#include "Log.h"

#include <QStringList>
#include <QTest>

// What reaches the app's log while it lives (through Log::setSink; the test's own sink, if it
// set one, is replaced meanwhile and not restored).
//
//     LogWatch log;
//     ... act ...
//     QVERIFY(log.waitFor(QStringLiteral("attendance interval refused")));
class LogWatch
{
public:
    LogWatch()
    {
        Log::setSink([this](QtMsgType, const QString &, const QString &message) { m_lines << message; });
    }
    ~LogWatch() { Log::setSink({}); }
    LogWatch(const LogWatch &) = delete;
    LogWatch &operator=(const LogWatch &) = delete;

    const QStringList &lines() const { return m_lines; }
    // Lines containing fragment.
    int count(const QString &fragment) const { return int(m_lines.filter(fragment).size()); }
    // Waits until at least `times` lines contain fragment.
    bool waitFor(const QString &fragment, int times = 1, int timeoutMs = 5000)
    {
        return QTest::qWaitFor([&] { return count(fragment) >= times; }, timeoutMs);
    }

private:
    QStringList m_lines;
};
