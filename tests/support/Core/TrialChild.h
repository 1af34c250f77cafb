#pragma once

// The child's side of a kill trial (ChildTrial.h is the trial's): what it says on stdout, line by
// line, and the arguments of a trial's round. Header-only on QtCore, for children that link
// nothing of the test kit.
//
//     const std::optional<TrialChild::Round> round = TrialChild::round(app.arguments());
//     ... TrialChild::say(QStringLiteral("ready")); ...

#include <QString>
#include <QStringList>

#include <cstdio>
#include <optional>

namespace TrialChild {

// One line on stdout, out at once: the trial reads it while the child runs, and may kill the
// child the moment after.
inline void say(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

// "<first | restart> <upload address> <index>", as ChildTrial::Child::startRound passes them.
struct Round
{
    bool restart = false;
    QString uploadUrl;
    QString index;
};

// Nothing when the arguments (the program's name first) are not a round's.
inline std::optional<Round> round(const QStringList &arguments)
{
    if (arguments.size() < 4)
        return std::nullopt;
    return Round {arguments.at(1) == QLatin1String("restart"), arguments.at(2), arguments.at(3)};
}

} // namespace TrialChild
