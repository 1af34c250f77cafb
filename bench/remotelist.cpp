// A search that answers 50,000 rows (a merchant search over a whole province), through the list
// model the remote lists share into a shown row table with the merchant list's painter, offscreen
// against the in-process sandbox: from the query to the first frame painted with the rows, how long
// the GUI thread stands still at a stretch and how long it is busy in all. Before: the rows made
// from the answer on the GUI thread when it arrives, as the lists used to; after: the road as it
// is. Alternating, medians of the rounds, in this one run; the last line is the stand-still ratio.
//
//   cmake --build build --target remotelist && build/bench/remotelist [rounds]
#include "BenchList.h"
#include "BenchSandbox.h"
#include "MerchantRowPainter.h"
#include "RemoteListModel.h"
#include "RowTable.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

constexpr int Rows = 50000;

QByteArray answer()
{
    QJsonArray rows;
    for (int i = 0; i < Rows; ++i)
        rows.append(QJsonObject {{"name", QStringLiteral("北京市朝阳区第%1号便利店有限公司").arg(i)},
                                 {"merchantNo", QStringLiteral("898110%1").arg(i, 9, 10, QLatin1Char('0'))},
                                 {"address", QStringLiteral("朝阳区建国路%1号").arg(i % 900)},
                                 {"contactPerson", "王建国"},
                                 {"tel", "13800138000"}});
    return QJsonDocument(QJsonObject {{"status", 1}, {"statusInfo", "查询成功"}, {"modelMapList", rows}})
        .toJson(QJsonDocument::Compact);
}

using BenchStill::Measure;

// One search into the shown table, over the rows of the search before, until the new rows are
// painted.
Measure search(RemoteListModel &model, RowTable &table, bool rowsHere)
{
    RemoteCall::Request request;
    request.path = QStringLiteral("bench/merchants");
    return BenchList::untilPainted(model, table, Rows, [&](const std::function<void()> &shown) {
        if (!rowsHere) {
            model.refresh(request);
            return;
        }
        // The rows made where the answer arrives, then shown.
        RemoteCall::send(&model, request, [&model, shown](const RemoteCall::Result &result) {
            model.setRows(RowsModel::rowsOf(result.answer, QStringLiteral("modelMapList")));
            shown();
        });
    });
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    BenchSandbox::prepare(home);
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    SandboxServer sandbox;
    if (!BenchSandbox::start(sandbox, home))
        return 1;
    const QByteArray body = answer();
    sandbox.script(QStringLiteral("bench/merchants"), SandboxServer::json(body));
    std::printf("answer of %d rows, %.1f MB, %d rounds\n", Rows, body.size() / 1048576.0, rounds);

    RowTable table;
    RemoteListModel model(QStringLiteral("name"), QStringLiteral("modelMapList"));
    table.setModel(&model);
    table.setRowPainter(new MerchantRowPainter(&table));
    table.resize(768, 900);
    table.show();

    search(model, table, false); // warm-up: connections, the worker thread, glyphs
    std::vector<double> stillBefore, stillAfter, cpuBefore, cpuAfter;
    for (int i = 0; i < rounds; ++i) {
        const Measure before = search(model, table, true);
        const Measure after = search(model, table, false);
        stillBefore.push_back(before.stillMs);
        stillAfter.push_back(after.stillMs);
        cpuBefore.push_back(before.guiCpuMs);
        cpuAfter.push_back(after.guiCpuMs);
    }
    const double stillB = BenchSandbox::median(stillBefore), stillA = BenchSandbox::median(stillAfter);
    std::printf("GUI thread still at a stretch: rows made there %.1f ms, the road now %.1f ms\n", stillB, stillA);
    std::printf("GUI thread busy: rows made there %.1f ms, the road now %.1f ms\n", BenchSandbox::median(cpuBefore),
                BenchSandbox::median(cpuAfter));
    std::printf("ratio %.2f\n", stillA / stillB);
    return 0;
}
