// Not a test: a program that logs what it is given the way the app logs, through whatever
// handler Log::install() puts in place, so tst_logpaths can read what really reaches stderr.
// Each argument is logged once per category, at the level each category uses for such text.
#include "Log.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Log::install();
    const QStringList lines = QCoreApplication::arguments().mid(1);
    for (const QString &line : lines) {
        qCDebug(lcNet).noquote() << "answer" << line;
        Log::system(line);
        qCWarning(lcStore).noquote() << line;
    }
    return 0;
}
