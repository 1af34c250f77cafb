// My work orders answering 50,000 rows of every state (the "全部" segment of a busy engineer's
// year), offscreen against the in-process sandbox: from the query to the first frame painted with
// the rows, how long the GUI thread stands still at a stretch and how long it is busy in all.
// Before: the list model makes the rows on a worker and the rows are then sorted into the four
// states on the GUI thread, as the screen used to; now: the screen as it is. Alternating, medians
// of the rounds, in this one run; the last line is the ratio of the GUI thread's busy time.
//
//   cmake --build build --target mytasks && build/bench/mytasks [rounds]
#include "BenchList.h"
#include "BenchSandbox.h"
#include "MyTaskListModel.h"
#include "MyTaskRowPainter.h"
#include "MyTaskViewController.h"
#include "RowTable.h"
#include "SegmentedControl.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QListView>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int Rows = 50000;
const QString ListAction = QStringLiteral("taskManage/getTaskEssentialsInfo");

QByteArray answer()
{
    static const char *const states[] = {"1", "2", "3", "7", "8"};
    static const char *const names[] = {"待办", "办理中", "已办", "退回待办", "退回办理中"};
    QJsonArray rows;
    for (int i = 0; i < Rows; ++i)
        rows.append(QJsonObject {{"id", QString::number(300000 + i)},
                                 {"userId", "10231"},
                                 {"taskState", states[i % 5]},
                                 {"statusInfo", names[i % 5]},
                                 {"taskNo", QStringLiteral("GD2025%1").arg(i, 6, 10, QLatin1Char('0'))},
                                 {"merchantName", QStringLiteral("北京市朝阳区第%1号便利店有限公司").arg(i)},
                                 {"taskTypeName", "巡检"},
                                 {"contactPerson", "周建国"},
                                 {"contactMobile", QStringLiteral("138%1").arg(i, 8, 10, QLatin1Char('0'))},
                                 {"submerAddress", QStringLiteral("朝阳区建国路%1号").arg(i % 900)},
                                 {"startDate", "2025-03-05 09:30:00"},
                                 {"needEndDate", "2025-03-08 18:00:00"},
                                 {"gpsLatitude", "39.983600"},
                                 {"gpsLongitude", "116.315500"}});
    return QJsonDocument(QJsonObject {{"status", 1}, {"statusInfo", "查询成功"}, {"taskList", rows}})
        .toJson(QJsonDocument::Compact);
}

using BenchStill::Measure;

// The rows of an answer into the three states on the GUI thread, as the screen did it before.
struct SortedHere
{
    QVariantList all, wait, doing, done;

    void sort(const QVariantList &rows)
    {
        all = rows;
        wait.clear();
        doing.clear();
        done.clear();
        for (const QVariant &row : std::as_const(all)) {
            switch (TaskInfo::TaskStateCode(TaskInfo::state(row.toMap()))) {
            case TaskInfo::TaskStateCode::Done:
                done.append(row);
                break;
            case TaskInfo::TaskStateCode::Doing:
                doing.append(row);
                break;
            case TaskInfo::TaskStateCode::Todo:
                wait.append(row);
                break;
            default:
                break;
            }
        }
    }
};

// From start() until the list's rows are painted.
Measure measure(RemoteListModel &model, QListView &table, const std::function<void()> &start)
{
    return BenchList::untilPainted(model, table, Rows, [&](const std::function<void()> &) { start(); });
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
    sandbox.script(ListAction, SandboxServer::json(body));
    std::printf("my work orders: an answer of %d rows, %.1f MB, %d rounds\n", Rows, body.size() / 1048576.0, rounds);

    // The screen as the home navigation shows it, on its "全部" segment.
    MyTaskViewController screen;
    screen.resize(768, 980);
    screen.loadViewIfNeeded();
    screen.show();
    auto *screenModel = qobject_cast<RemoteListModel *>(screen.tableView()->model());
    if (!screenModel)
        return 1;
    const auto askScreen = [&] { screen.getMyTask(int(TaskInfo::TaskStateCode::All)); };
    screen.segmented()->setSelectedSegmentIndex(3);

    // Before: the same list read by the model, then sorted where the answer arrives.
    RowTable table;
    MyTaskListModel model;
    model.setRowsReader(&MyTaskListModel::rowsAsSent);
    table.setModel(&model);
    table.setRowPainter(new MyTaskRowPainter(&table));
    table.resize(768, 900);
    table.show();
    SortedHere sorted;
    QObject::connect(&model, &RemoteListModel::finished, [&](const RemoteCall::Result &result) {
        if (!result.succeeded())
            return;
        sorted.sort(model.rows());
        model.setRows(sorted.all);
    });
    const auto askHere = [&] { model.refresh(MyTaskListModel::myTasks(TaskInfo::TaskStateCode::All)); };

    // Warm-up: connections, the worker thread, glyphs, the screen's own first query.
    measure(*screenModel, *screen.tableView(), askScreen);
    measure(model, table, askHere);
    std::vector<double> stillBefore, stillNow, cpuBefore, cpuNow;
    for (int i = 0; i < rounds; ++i) {
        const Measure before = measure(model, table, askHere);
        const Measure now = measure(*screenModel, *screen.tableView(), askScreen);
        stillBefore.push_back(before.stillMs);
        stillNow.push_back(now.stillMs);
        cpuBefore.push_back(before.guiCpuMs);
        cpuNow.push_back(now.guiCpuMs);
    }
    if (screen.tableListArr().size() != Rows || sorted.all.size() != Rows) {
        std::fprintf(stderr, "the lists did not get their rows\n");
        return 1;
    }
    const double busyB = BenchSandbox::median(cpuBefore), busyN = BenchSandbox::median(cpuNow);
    std::printf("GUI thread still at a stretch: sorted there %.1f ms, the screen now %.1f ms\n",
                BenchSandbox::median(stillBefore), BenchSandbox::median(stillNow));
    std::printf("GUI thread busy: sorted there %.1f ms, the screen now %.1f ms\n", busyB, busyN);
    std::printf("ratio %.2f\n", busyN / busyB);
    return 0;
}
