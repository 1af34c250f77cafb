// The saved list (商户进件) with 50,000 applications stored, each opening in a process of its own
// as a user meets it after a start: how long the GUI thread stands still at a stretch while the
// list is read, and the process's peak memory. Before: the store read on the GUI thread
// (TreatyListModel::reload, as the screen used to); after: read on a worker (refresh), the event
// loop ticking every millisecond meanwhile. Beside it, the bulk upload's start with one of them
// ticked: every record loaded whole, against the list and the batch's record alone; and a row
// opened for editing as the first read of the store. Alternating,
// medians of the rounds, in this one run; the last line is the list's stand-still ratio.
//
//   cmake --build build --target savedlist && build/bench/savedlist [rounds]
#include "ApplicationStore.h"
#include "BenchStill.h"
#include "Paths.h"
#include "TreatyListModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Stored = 50000;

struct Opening
{
    double stillMs = 0; // the longest stretch the event loop did not run
    double totalMs = 0; // until the rows were there
    double peakMb = 0; // VmHWM: counts the pages of the mapped file read
    double ownMb = 0; // RssAnon at the end: the process's own memory
};

// The child's side of the bulk upload's first step with one application ticked: every record
// loaded whole (as it used to), or the list and the batch's whole record.
int startBatch(bool wholeStore)
{
    ApplicationStore store;
    QElapsedTimer clock;
    clock.start();
    const QString ticked = QStringLiteral("5E2B0C4A-1A2B-4C3D-8E9F-%1").arg(Stored / 2, 12, 10, QLatin1Char('0'));
    qsizetype found = 0;
    if (QCoreApplication::arguments().value(1).startsWith(QStringLiteral("--edit"))) {
        // A row tapped: the form loads the application, the first read of the store in the
        // process, either alone or after the list's fields were read (as the list screen does).
        if (!wholeStore)
            static_cast<void>(ApplicationStore::journal(ticked)->read());
        found = store.load({ticked}).applications.size();
    } else if (wholeStore) {
        const StoreContents all = store.load();
        for (const StoredApplication &application : all.applications)
            found += application.info.id() == ticked;
    } else {
        const StoreContents listed = store.list();
        found = store.load({ticked}).applications.size() * (listed.applications.size() == Stored);
    }
    if (found != 1) {
        std::fprintf(stderr, "the ticked application was not found\n");
        return 1;
    }
    const double ms = clock.nsecsElapsed() / 1e6;
    std::printf("%.2f %.2f %.1f %.1f\n", ms, ms, BenchStill::statusMb("VmHWM"), BenchStill::statusMb("RssAnon"));
    return 0;
}

// The child's side: opens the list one way and prints its figures.
int openList(bool onWorker)
{
    TreatyListModel model;
    Opening figures;
    QElapsedTimer clock;
    clock.start();
    if (!onWorker) {
        if (!model.reload().ok())
            return 1;
        figures.stillMs = figures.totalMs = clock.nsecsElapsed() / 1e6;
    } else {
        BenchStill::Watch still;
        bool done = false;
        QObject::connect(&model, &TreatyListModel::loaded, [&](const StoreResult &result) { done = result.ok(); });
        model.refresh();
        while (!done && model.isLoading())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        figures.stillMs = still.longestMs();
        figures.totalMs = clock.nsecsElapsed() / 1e6;
        if (!done)
            return 1;
    }
    if (model.rowCount() != Stored) {
        std::fprintf(stderr, "%d rows listed\n", model.rowCount());
        return 1;
    }
    std::printf("%.2f %.2f %.1f %.1f\n", figures.stillMs, figures.totalMs, BenchStill::statusMb("VmHWM"),
                BenchStill::statusMb("RssAnon"));
    return 0;
}

bool opened(const QString &how, const QString &home, Opening *out)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {how, home});
    if (!child.waitForFinished(600000) || child.exitCode() != 0) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(how), child.readAllStandardError().constData());
        return false;
    }
    const QList<QByteArray> words = child.readAllStandardOutput().simplified().split(' ');
    if (words.size() != 4)
        return false;
    *out = {words.at(0).toDouble(), words.at(1).toDouble(), words.at(2).toDouble(), words.at(3).toDouble()};
    return true;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc >= 3 && QByteArray(argv[1]).startsWith("--")) {
        Paths::setHomeForTesting(QString::fromLocal8Bit(argv[2]));
        const QByteArray how(argv[1]);
        if (how.startsWith("--batch") || how.startsWith("--edit"))
            return startBatch(how == "--batch-whole-store" || how == "--edit-cold");
        return openList(how == "--worker");
    }
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    QTemporaryDir home;
    // The store as the store benchmark writes it: applications as the collection form saves them.
    if (QProcess::execute(QStringLiteral(STORE_BENCH), {QStringLiteral("--make"), home.path(), QString::number(Stored)})
        != 0) {
        std::fprintf(stderr, "cannot write the store\n");
        return 1;
    }
    Paths::setHomeForTesting(home.path());
    std::printf("store of %d applications, %.1f MB, %d rounds\n", Stored,
                QFileInfo(ApplicationStore::filePath()).size() / 1e6, rounds);

    std::vector<double> stillBefore, stillAfter, totalBefore, totalAfter, peakBefore, peakAfter, ownBefore, ownAfter;
    for (int i = 0; i < rounds; ++i) {
        Opening before, after;
        if (!opened(QStringLiteral("--gui-thread"), home.path(), &before)
            || !opened(QStringLiteral("--worker"), home.path(), &after))
            return 1;
        stillBefore.push_back(before.stillMs);
        stillAfter.push_back(after.stillMs);
        totalBefore.push_back(before.totalMs);
        totalAfter.push_back(after.totalMs);
        peakBefore.push_back(before.peakMb);
        peakAfter.push_back(after.peakMb);
        ownBefore.push_back(before.ownMb);
        ownAfter.push_back(after.ownMb);
    }
    const double stillB = median(stillBefore), stillA = median(stillAfter);
    std::printf("GUI thread still at a stretch: read there %.1f ms, read on a worker %.1f ms\n", stillB, stillA);
    std::printf("rows there after: read there %.0f ms, read on a worker %.0f ms\n", median(totalBefore),
                median(totalAfter));
    std::printf("peak memory: read there %.0f MB (%.0f MB of its own), read on a worker %.0f MB (%.0f MB of its own)\n",
                median(peakBefore), median(ownBefore), median(peakAfter), median(ownAfter));

    // The bulk upload's start with one application ticked, fewer rounds: the whole store loaded
    // takes gigabytes and a minute here.
    std::vector<double> loadAll, loadBatch, peakAll, peakBatch;
    for (int i = 0; i < std::max(1, rounds / 2); ++i) {
        Opening all, batch;
        if (!opened(QStringLiteral("--batch-whole-store"), home.path(), &all)
            || !opened(QStringLiteral("--batch-list"), home.path(), &batch))
            return 1;
        loadAll.push_back(all.totalMs);
        loadBatch.push_back(batch.totalMs);
        peakAll.push_back(all.peakMb);
        peakBatch.push_back(batch.peakMb);
    }
    std::printf("bulk upload of one: every record loaded whole %.0f ms, peak %.0f MB; the list and the batch's "
                "record %.0f ms, peak %.0f MB (%.2fx)\n",
                median(loadAll), median(peakAll), median(loadBatch), median(peakBatch),
                median(loadBatch) / median(loadAll));
    Opening cold, warmed;
    if (!opened(QStringLiteral("--edit-cold"), home.path(), &cold)
        || !opened(QStringLiteral("--edit-listed-first"), home.path(), &warmed))
        return 1;
    std::printf("a row opened for editing, the store not read before: alone %.0f ms, peak %.0f MB; the listed "
                "fields read first %.0f ms, peak %.0f MB\n",
                cold.totalMs, cold.peakMb, warmed.totalMs, warmed.peakMb);
    std::printf("ratio %.2f\n", stillA / stillB);
    return 0;
}
