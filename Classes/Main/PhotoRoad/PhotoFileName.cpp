/*
 * Builds picture file names from a time and a Rule, and decides which names may be treated as
 * photographs. unique() formats the time with formatTime and adds the rule's prefix and extension.
 * It then adds -1, -2 ... until neither Documents nor the caller's isTaken check knows the name.
 * notPhotographs() runs isPhotograph over a list and keeps the refused names in their order.
 */
#include "PhotoFileName.h"

#include "Paths.h"

#include <QFileInfo>

namespace PhotoFileName {

QDateTime systemNow()
{
    return QDateTime::currentDateTime();
}

QString formatTime(const QDateTime &time, const QString &pattern)
{
    const QDate date = time.date();
    const QTime clock = time.time();
    QString out;
    // The pattern is read one run of equal letters at a time: "yyyyMMdd" gives the runs yyyy, MM
    // and dd, and each run's length becomes the minimum width of its zero-padded number.
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar letter = pattern.at(i);
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern.at(i + run) == letter)
            ++run;
        int value = -1;
        switch (letter.unicode()) {
        case 'y':
            // Only a run of exactly two y gives the short year (2024 in "yy" is 24); "yyy" pads
            // the full year to at least three digits.
            value = run == 2 ? date.year() % 100 : date.year();
            break;
        case 'M':
            value = date.month();
            break;
        case 'd':
            value = date.day();
            break;
        case 'h':
            // Hours 0 and 12 both read 12 on the 12-hour clock, and 13 reads 1.
            value = clock.hour() % 12 == 0 ? 12 : clock.hour() % 12;
            break;
        case 'H':
            value = clock.hour();
            break;
        case 'm':
            value = clock.minute();
            break;
        case 's':
            value = clock.second();
            break;
        default:
            break;
        }
        // A letter outside the table, such as a dash, keeps value -1, so its whole run is copied
        // unchanged.
        if (value < 0)
            out += pattern.mid(i, run);
        else
            out += QStringLiteral("%1").arg(value, int(run), 10, QLatin1Char('0'));
        i += run;
    }
    return out;
}

QString unique(const Rule &rule, const QDateTime &time, const std::function<bool(const QString &)> &isTaken)
{
    const QString stem = rule.prefix + formatTime(time, rule.timePattern);
    auto taken = [&](const QString &name) {
        // A name counts as taken when a file exists at its Documents path or the optional caller
        // check reports it.
        return QFileInfo::exists(Paths::documentFile(name)) || (isTaken && isTaken(name));
    };
    QString name = stem + rule.extension;
    // The bare stem is tried first, and n starts at 1, so the first clash gives stem-1.jpg and the
    // next gives stem-2.jpg.
    for (int n = 1; taken(name); ++n)
        name = stem + QLatin1Char('-') + QString::number(n) + rule.extension;
    return name;
}

bool isPhotograph(const QString &name)
{
    static const QStringList extensions {QStringLiteral(".jpg"), QStringLiteral(".jpeg"), QStringLiteral(".png")};
    // Hidden names, names with either path separator, and names for which Paths::documentFile
    // gives no path are refused before any extension is looked at.
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')) || name.contains(QLatin1Char('/'))
        || name.contains(QLatin1Char('\\')) || Paths::documentFile(name).isEmpty())
        return false;
    for (const QString &extension : extensions)
        if (name.size() > extension.size() && name.endsWith(extension, Qt::CaseInsensitive))
            return true;
    return false;
}

QStringList notPhotographs(const QStringList &names)
{
    QStringList refused;
    for (const QString &name : names)
        if (!isPhotograph(name))
            refused << name;
    return refused;
}

} // namespace PhotoFileName
