// The bulk upload in a child process for the kill trial, without widgets: the first start stores
// three applications with two photographs each, says "ready" and uploads them in one batch; the
// trial kills it at a random moment. Started again with "restart", it uploads the same three
// applications, as the user would after the kill, and says how that ended.
//
//   fieldpad_batchchild <first | restart> <upload address> <trial number>
// with FIELDPAD_HOME set to the child's own home (config.json in it).
#include "BatchTrial.h"
#include "TrialChild.h"

#include <QCoreApplication>
#include <QTimer>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const std::optional<TrialChild::Round> round = TrialChild::round(app.arguments());
    if (!round)
        return 2;
    const bool restart = round->restart;
    const QString prefix = QStringLiteral("k%1-").arg(round->index);
    const QStringList ids {prefix + QLatin1Char('A'), prefix + QLatin1Char('B'), prefix + QLatin1Char('C')};
    if (!restart) {
        ApplicationStore store;
        for (const QString &id : ids)
            if (!BatchTrial::store(store, id))
                return 3;
    }
    TrialChild::say(QStringLiteral("ready"));
    BatchUpload::Order order;
    order.recordIds = ids;
    order.userInfo = BatchTrial::userInfo(round->uploadUrl);
    BatchUpload::start(order, nullptr,
                       {{}, [restart](const BatchUpload::Result &result) {
                            TrialChild::say(QStringLiteral("%1 %2 in doubt %3")
                                    .arg(restart ? QStringLiteral("resumed") : QStringLiteral("done"))
                                    .arg(int(result.outcome))
                                    .arg(result.inDoubt.size()));
                            QTimer::singleShot(0, qApp, [] { qApp->quit(); });
                        }});
    return app.exec();
}
