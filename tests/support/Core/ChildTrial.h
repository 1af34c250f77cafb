#pragma once

// The machinery of a kill trial: child processes, each with a home of its own, started a few at a
// time, their stdout read line by line (what TrialChild::say wrote), and each killed once its
// moment (counted from the line that starts the clock) has come; then what the back end
// registered.
//
//     QList<ChildTrial::Child> children(Trials);
//     ... children[i].killAfterMs = QRandomGenerator::global()->bounded(span);
//     ChildTrial::runAll(children, AtOnce, 60000, [&](ChildTrial::Child &c) { return c.start(program, args); });

#include "SandboxServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QSet>
#include <QStringList>
#include <QTest>

#include <functional>
#include <memory>

namespace ChildTrial {

struct Child
{
    int index = 0;
    QString home;
    std::shared_ptr<QProcess> process;
    QStringList lines; // everything it said, in order, over all its starts
    QString clockLine = QStringLiteral("ready"); // the line (its start) from which killAfterMs counts
    qint64 killAfterMs = -1; // -1: left to finish
    QElapsedTimer since;
    qint64 lastLineMs = -1; // when it last said something, on the since clock; -1: nothing since
    bool killed = false; // by step(), at some start

    // Starts program with FIELDPAD_HOME set to home (made with its Documents folder), config.json
    // copied from configFrom when given, offscreen. False when it did not start.
    bool start(const QString &program, const QStringList &args, const QString &configFrom = {})
    {
        if (!QDir().mkpath(home + QStringLiteral("/Documents")))
            return false;
        if (!configFrom.isEmpty()) {
            QFile::remove(home + QStringLiteral("/config.json"));
            if (!QFile::copy(configFrom, home + QStringLiteral("/config.json")))
                return false;
        }
        since.invalidate();
        lastLineMs = -1;
        process = std::make_shared<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("FIELDPAD_HOME"), home);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process->setProcessEnvironment(environment);
        process->start(program, args);
        return process->waitForStarted(5000);
    }

    // A round of a trial whose children take "<first | restart> <upload address> <index>": its
    // home is homes/<index>.
    bool startRound(const QString &program, const QString &homes, bool restart, const QString &uploadUrl,
                    const QString &configFrom)
    {
        home = QDir(homes).filePath(QString::number(index));
        return start(program,
                     {restart ? QStringLiteral("restart") : QStringLiteral("first"), uploadUrl, QString::number(index)},
                     configFrom);
    }

    bool said(const QString &line) const { return lines.contains(line); }
    // The first line that begins with prefix, without it; null when none did.
    QString after(const QString &prefix) const
    {
        for (const QString &line : lines)
            if (line.startsWith(prefix))
                return line.mid(prefix.size());
        return {};
    }

    bool running() const { return process && process->state() != QProcess::NotRunning; }

    // What it said and what it wrote to stderr, for a failure's message.
    QString trace() const
    {
        return lines.join(QLatin1Char('|')) + QLatin1Char(' ')
               + (process ? QString::fromUtf8(process->readAllStandardError()) : QString());
    }

    // Reads what it said; kills it once its moment has come.
    void step()
    {
        if (!process)
            return;
        while (process->canReadLine()) {
            const QString line = QString::fromUtf8(process->readLine()).trimmed();
            lines << line;
            if (!since.isValid() && line.startsWith(clockLine))
                since.start();
            if (since.isValid())
                lastLineMs = since.elapsed();
        }
        if (since.isValid() && killAfterMs >= 0 && since.elapsed() >= killAfterMs && running()) {
            process->kill();
            killed = true;
        }
    }
};

// Starts children [first, end) with start(child) and waits (up to timeoutMs) for each to end.
// False when one did not start or one did not end.
inline bool runGroup(QList<Child> &children, qsizetype first, qsizetype end, int timeoutMs,
                     const std::function<bool(Child &)> &start)
{
    for (qsizetype i = first; i < end; ++i) {
        if (!start(children[i]))
            return false;
    }
    const bool ended = QTest::qWaitFor(
        [&] {
            bool running = false;
            for (qsizetype i = first; i < end; ++i) {
                children[i].step();
                running = running || children[i].running();
            }
            return !running;
        },
        timeoutMs);
    if (!ended)
        return false;
    for (qsizetype i = first; i < end; ++i) {
        children[i].process->waitForFinished(1000);
        children[i].step();
    }
    return true;
}

// Starts the children atOnce at a time with start(child) and waits (up to timeoutMs per group) for
// each to end. False when one did not start or a group did not end.
inline bool runAll(QList<Child> &children, int atOnce, int timeoutMs, const std::function<bool(Child &)> &start)
{
    for (qsizetype first = 0; first < children.size(); first += atOnce)
        if (!runGroup(children, first, qMin(children.size(), first + atOnce), timeoutMs, start))
            return false;
    return true;
}

// One child left to finish tells how long the whole way takes: *span is its time from the clock
// line to the last line it said, at least 50 ms. What follows that line is only the program's
// exit, which a sanitizer build makes several times longer than the work itself. False when it
// did not start or end within timeoutMs.
inline bool timeWhole(Child &child, int timeoutMs, const std::function<bool(Child &)> &start, qint64 *span)
{
    QList<Child> one {child};
    const bool ended = runAll(one, 1, timeoutMs, start);
    child = one.first();
    *span = qMax<qint64>(50, child.lastLineMs >= 0 ? child.lastLineMs : child.since.elapsed());
    return ended;
}

// How long the rounds of one trial may take before no new group starts: on a machine with every
// core busy a trial still ends well within its test's limit, having run fewer rounds, and asserts
// what those showed. A trial's restarts of the rounds it ran come on top.
inline constexpr qint64 RoundsBudgetMs = 30000;

// The same within a time budget: groups start while budgetMs has not run out (the first group
// always does); the children of groups never started are dropped from the list. Says how many
// rounds ran. False when one did not start or a group did not end.
inline bool runWithin(QList<Child> &children, int atOnce, int timeoutMs, qint64 budgetMs,
                      const std::function<bool(Child &)> &start)
{
    QElapsedTimer clock;
    clock.start();
    const qsizetype planned = children.size();
    qsizetype ran = 0;
    while (ran < children.size() && (ran == 0 || clock.elapsed() < budgetMs)) {
        const qsizetype end = qMin(children.size(), ran + atOnce);
        if (!runGroup(children, ran, end, timeoutMs, start))
            return false;
        ran = end;
    }
    children.resize(ran);
    qInfo("%lld of %lld rounds ran in %lld ms", qlonglong(ran), qlonglong(planned), qlonglong(clock.elapsed()));
    return true;
}

// The names of the photographs and signatures the back end has registered; empty (when given)
// counts the registrations that named none.
inline QSet<QString> registeredNames(const SandboxServer &server, int *empty = nullptr)
{
    QSet<QString> names;
    for (const QJsonObject &registration : server.kept(QStringLiteral("picRegistration"))) {
        int items = 0;
        for (const QString &kind : {QStringLiteral("pictures"), QStringLiteral("signatures")})
            for (const QJsonValue &item : registration.value(kind).toArray()) {
                names << item.toObject().value(QStringLiteral("uploadFileName")).toString();
                ++items;
            }
        if (empty && items == 0)
            ++*empty;
    }
    return names;
}

} // namespace ChildTrial
