// The store in a child process for the store trial: it makes the fixed run of changes of
// StoreTrial::steps() on its own Documents folder and says after each one that it is done; the
// trial kills it at a random moment in between.
//
//   fieldpad_storechild    with FIELDPAD_HOME set to the child's own home
#include "StoreTrial.h"
#include "TrialChild.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ApplicationStore store;
    const QList<StoreTrial::Step> steps = StoreTrial::steps();
    TrialChild::say(QStringLiteral("ready"));
    for (qsizetype i = 0; i < steps.size(); ++i) {
        for (const QString &name : steps.at(i).newPhotos)
            if (!StoreTrial::writePhoto(name))
                return 2;
        const StoreResult result = steps.at(i).run(store);
        if (!result.ok()) {
            TrialChild::say(QStringLiteral("failed %1 %2").arg(i).arg(storeErrorName(result.error)));
            return 1;
        }
        TrialChild::say(QStringLiteral("done %1").arg(i));
    }
    TrialChild::say(QStringLiteral("finished"));
    return 0;
}
