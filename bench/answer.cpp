// A large answer (a list of 5 MB, as a search over a whole province returns) through the road,
// offscreen against the in-process sandbox: how long the GUI thread is busy with it and how long
// it stands still at a stretch, against the same fetch with the two parses the road used to make
// on the GUI thread (the agent's check that the answer is JSON, then the envelope's own parse)
// done there on arrival. Both in the same run, alternating.
//
//   cmake --build build --target bench && build/bench/answer [rounds]
#include "BenchSandbox.h"
#include "BenchStill.h"
#include "RemoteCall.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <vector>

namespace {

using BenchStill::threadCpuMs;

QByteArray largeAnswer()
{
    QJsonArray rows;
    for (int i = 0; i < 28000; ++i)
        rows.append(QJsonObject {{"merchantNo", QStringLiteral("898110%1").arg(i, 9, 10, QLatin1Char('0'))},
                                 {"merchantName", QStringLiteral("北京市朝阳区第%1号便利店有限公司").arg(i)},
                                 {"status", i % 3},
                                 {"applyDate", "2026-11-30 09:15:00"},
                                 {"orgName", "北京分公司"}});
    return QJsonDocument(QJsonObject {{"status", 1}, {"statusInfo", "查询成功"}, {"jsonData", rows}})
        .toJson(QJsonDocument::Compact);
}

struct Measure
{
    double guiCpuMs = 0;
    double longestStillMs = 0;
    int rows = 0;
};

// One fetch; `twoParsesHere` adds what the road used to do on the GUI thread.
Measure fetch(bool twoParsesHere)
{
    Measure measure;
    bool done = false;
    RemoteCall::Request request;
    request.path = QStringLiteral("bench/largeList");
    const double cpuBefore = threadCpuMs();
    BenchStill::Watch still;
    RemoteCall::send(QCoreApplication::instance(), request, [&](const RemoteCall::Result &result) {
        if (twoParsesHere) {
            for (int i = 0; i < 2; ++i)
                QJsonDocument::fromJson(result.responseString.toUtf8());
        }
        measure.rows = int(result.answer.list().size());
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    measure.longestStillMs = still.longestMs();
    measure.guiCpuMs = threadCpuMs() - cpuBefore;
    return measure;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    BenchSandbox::prepare(home);
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    SandboxServer sandbox;
    if (!BenchSandbox::start(sandbox, home))
        return 1;
    const QByteArray body = largeAnswer();
    sandbox.script(QStringLiteral("bench/largeList"), SandboxServer::json(body));
    std::printf("answer of %.1f MB, %d rounds\n", body.size() / 1048576.0, rounds);

    fetch(false); // warm-up: connections, the worker thread
    std::vector<double> cpuBefore, cpuAfter, stillBefore, stillAfter;
    for (int i = 0; i < rounds; ++i) {
        const Measure before = fetch(true);
        const Measure after = fetch(false);
        if (before.rows == 0 || after.rows != before.rows) {
            std::fprintf(stderr, "the answer did not arrive whole (%d, %d rows)\n", before.rows, after.rows);
            return 1;
        }
        cpuBefore.push_back(before.guiCpuMs);
        cpuAfter.push_back(after.guiCpuMs);
        stillBefore.push_back(before.longestStillMs);
        stillAfter.push_back(after.longestStillMs);
    }
    const double cpuB = BenchSandbox::median(cpuBefore), cpuA = BenchSandbox::median(cpuAfter);
    const double stillB = BenchSandbox::median(stillBefore), stillA = BenchSandbox::median(stillAfter);
    std::printf("GUI thread busy: parsed twice there %.1f ms, the road now %.1f ms (%.2fx)\n", cpuB, cpuA, cpuA / cpuB);
    std::printf("longest stand-still: parsed twice there %.1f ms, the road now %.1f ms (%.2fx)\n", stillB, stillA,
                stillA / stillB);
    std::printf("ratio %.2f\n", cpuA / cpuB);
    return 0;
}
