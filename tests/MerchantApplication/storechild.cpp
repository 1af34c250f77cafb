// The store in a child process for the store trial: it makes the fixed run of changes of
// StoreTrial::steps() on its own Documents folder and says after each one that it is done; the
// trial kills it at a random moment in between.
//
//   fieldpad_storechild    with FIELDPAD_HOME set to the child's own home
#include "StoreTrial.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

void say(const QByteArray &line)
{
    std::fputs(QByteArray(line + '\n').constData(), stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ApplicationStore store;
    const QList<StoreTrial::Step> steps = StoreTrial::steps();
    say("ready");
    for (qsizetype i = 0; i < steps.size(); ++i) {
        for (const QString &name : steps.at(i).newPhotos)
            if (!StoreTrial::writePhoto(name))
                return 2;
        const StoreResult result = steps.at(i).run(store);
        if (!result.ok()) {
            say("failed " + QByteArray::number(i) + ' ' + storeErrorName(result.error).toUtf8());
            return 1;
        }
        say("done " + QByteArray::number(i));
    }
    say("finished");
    return 0;
}
