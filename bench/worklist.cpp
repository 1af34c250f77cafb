// My work orders with 1,000 rows: from the list answer's bytes to the first painted frame of the
// list (the answer decoded as the request road decodes it, the rows sorted by state, the table
// filled and the screen painted), against a bare QTableWidget filled with the same 1,000 rows
// from the same bytes and painted, measured in the same run. Prints the medians and the ratio.
//
// Then the work-order search: opening its group choice over 1,000 groups (the list made, grouped
// by pinyin and painted with the screen, at the first tap on the group field) and a search answer
// of 100 rows from its bytes to the painted screen, each against one 16 ms frame and against a
// bare QListWidget / QTableWidget of the same entries.
//
//   cmake --build build --target bench && build/bench/worklist [runs]
#include "AnswerEnvelope.h"
#include "Config.h"
#include "Log.h"
#include "MyTaskViewController.h"
#include "ProgressHud.h"
#include "TaskSearchViewController.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QTableWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const char *const Columns[]
    = {"merchantName", "taskTypeName", "contactPerson", "contactMobile", "submerAddress", "statusInfo", "startDate"};

// A list answer of count to-do rows shaped like the back end's.
QByteArray answerBytes(int count)
{
    static const QStringList merchants {"北京鲜丰水果有限公司",
                                        "京味斋餐饮管理有限公司",
                                        "便利蜂",
                                        "华联超市双榆树店",
                                        "晨光文具",
                                        "同仁堂药店知春路店",
                                        "一品咖啡"};
    static const QStringList types {"装机", "撤机", "换机", "巡检", "培训", "维护"};
    static const QStringList streets {"海淀区中关村大街27号", "海淀区成府路28号优盛大厦1层",
                                      "朝阳区望京街10号望京SOHO T1", "朝阳区三里屯路19号"};
    QJsonArray rows;
    for (int i = 0; i < count; ++i) {
        rows.append(QJsonObject {{"id", QString::number(30000 + i)},
                                 {"userId", "10231"},
                                 {"taskState", "1"},
                                 {"statusInfo", "待办"},
                                 {"taskNo", QStringLiteral("GD2025%1").arg(i, 6, 10, QLatin1Char('0'))},
                                 {"merchantName", merchants.at(i % merchants.size())},
                                 {"taskTypeName", types.at(i % types.size())},
                                 {"managerName", "王建军"},
                                 {"contactPerson", "周建国"},
                                 {"contactMobile", QStringLiteral("138%1").arg(i, 8, 10, QLatin1Char('0'))},
                                 {"submerAddress", QString(QStringLiteral("北京市") + streets.at(i % streets.size()))},
                                 {"startDate", "2025-03-05 09:30:00"},
                                 {"needEndDate", "2025-03-08 18:00:00"},
                                 {"gpsLatitude", "39.983600"},
                                 {"gpsLongitude", "116.315500"}});
    }
    return QJsonDocument(QJsonObject {{"status", 1}, {"statusInfo", "查询成功"}, {"taskList", rows}})
        .toJson(QJsonDocument::Compact);
}

double screenMs(MyTaskViewController &screen, const QByteArray &bytes)
{
    QElapsedTimer clock;
    clock.start();
    // The request road hands the answer over as text, and the screen decodes it.
    const AnswerEnvelope answer = AnswerEnvelope::decode(QString::fromUtf8(bytes));
    screen.taskListReceived(answer);
    screen.grab();
    return clock.nsecsElapsed() / 1e6;
}

double tableMs(QTableWidget &table, const QByteArray &bytes)
{
    table.clearContents();
    table.setRowCount(0);
    QElapsedTimer clock;
    clock.start();
    const QJsonArray rows = QJsonDocument::fromJson(bytes).object().value(QStringLiteral("taskList")).toArray();
    table.setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const QJsonObject row = rows.at(r).toObject();
        for (int c = 0; c < 7; ++c)
            table.setItem(r, c, new QTableWidgetItem(row.value(QLatin1String(Columns[c])).toString()));
    }
    table.grab();
    return clock.nsecsElapsed() / 1e6;
}

// A group answer of count groups with names like the back office gives them.
QByteArray groupBytes(int count)
{
    static const QStringList districts {"海淀",   "朝阳", "西城", "东城", "丰台",
                                        "石景山", "通州", "昌平", "大兴", "顺义"};
    static const QStringList kinds {"装机", "巡检", "维护", "培训", "撤机"};
    QJsonArray groups;
    for (int i = 0; i < count; ++i)
        groups.append(
            QJsonObject {{"groupId", QString::number(110000 + i)},
                         {"groupName",
                          QStringLiteral("%1%2%3组")
                              .arg(districts.at(i % districts.size()), kinds.at((i / districts.size()) % kinds.size()))
                              .arg(i / (districts.size() * kinds.size()) + 1)}});
    return QJsonDocument(QJsonObject {{"status", 1}, {"groupList", groups}}).toJson(QJsonDocument::Compact);
}

// The search screen as the home navigation shows it, its box open and the groups answered.
TaskSearchViewController *searchScreen(const QByteArray &groups)
{
    auto *screen = new TaskSearchViewController;
    screen->resize(768, 960);
    screen->loadViewIfNeeded();
    screen->groupListReceived(AnswerEnvelope::decode(QString::fromUtf8(groups)));
    screen->grab();
    return screen;
}

double groupChoiceMs(const QByteArray &groups)
{
    TaskSearchViewController *screen = searchScreen(groups);
    QElapsedTimer clock;
    clock.start();
    screen->selectedDIYSelectField(screen->groupSelectField());
    screen->grab();
    const double ms = clock.nsecsElapsed() / 1e6;
    const bool shown = screen->groupSelectView() && screen->groupSelectView()->dataArr().size() == 1001;
    delete screen;
    return shown ? ms : -1;
}

double bareListMs(const QByteArray &groups)
{
    QListWidget list;
    list.resize(718, 320);
    QElapsedTimer clock;
    clock.start();
    for (const QJsonValue &group :
         QJsonDocument::fromJson(groups).object().value(QStringLiteral("groupList")).toArray())
        list.addItem(group.toObject().value(QStringLiteral("groupName")).toString());
    list.grab();
    return clock.nsecsElapsed() / 1e6;
}

double searchResultMs(TaskSearchViewController &screen, const QByteArray &bytes)
{
    QElapsedTimer clock;
    clock.start();
    screen.taskListReceived(AnswerEnvelope::decode(QString::fromUtf8(bytes)));
    screen.grab();
    return clock.nsecsElapsed() / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A home of its own whose back end refuses at once: the screen's own first query fails
    // before the measuring starts, and nothing reaches a real server.
    QTemporaryDir home;
    qputenv("FIELDPAD_HOME", home.path().toUtf8());
    QFile config(home.path() + QStringLiteral("/config.json"));
    if (!config.open(QIODevice::WriteOnly))
        return 1;
    config.write(QJsonDocument(QJsonObject {{"baseUrl", "http://127.0.0.1:9/padServer/"}}).toJson());
    config.close();
    Config::reload();

    QApplication app(argc, argv);
    Log::setSink([](QtMsgType, const QString &, const QString &) {});
    const int runs = argc > 1 ? std::max(3, atoi(argv[1])) : 9;
    const QByteArray bytes = answerBytes(1000);

    // The screen as the home navigation shows it: 768 wide, below the bar.
    MyTaskViewController screen;
    screen.resize(768, 980);
    screen.loadViewIfNeeded();
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 3000) {
        app.processEvents(QEventLoop::AllEvents, 50);
        const ProgressHud *hud = ProgressHud::HUDForView(&screen);
        if (settle.elapsed() > 300 && (!hud || !hud->isShowing()))
            break;
    }
    QTableWidget table(0, 7);
    table.resize(768, 980);
    table.setHorizontalHeaderLabels({"商户名称", "类型", "联系人", "联系电话", "分店地址", "状态", "派工时间"});

    // Fonts, glyphs and styles loaded once, before measuring.
    screenMs(screen, bytes);
    tableMs(table, bytes);

    std::vector<double> ours, bare;
    for (int i = 0; i < runs; ++i) {
        ours.push_back(screenMs(screen, bytes));
        bare.push_back(tableMs(table, bytes));
    }
    if (screen.tableListArr().size() != 1000 || table.rowCount() != 1000) {
        std::fprintf(stderr, "the lists did not get their 1,000 rows\n");
        return 1;
    }
    const double o = median(ours), b = median(bare);
    std::printf("1,000 work orders, answer bytes to first painted frame (median of %d runs)\n", runs);
    std::printf("  my work orders %7.2f ms, bare QTableWidget %7.2f ms, ratio %4.2f (target <= 1.5)\n", o, b, o / b);

    // The work-order search.
    const QByteArray groups = groupBytes(1000);
    const QByteArray hundred = answerBytes(100);
    TaskSearchViewController *search = searchScreen(groups);
    search->msgBox()->BoxHidden();
    QTableWidget table100(0, 7);
    table100.resize(768, 980);
    groupChoiceMs(groups);
    bareListMs(groups);
    searchResultMs(*search, hundred);
    tableMs(table100, hundred);
    std::vector<double> choice, list, result, bare100;
    for (int i = 0; i < runs; ++i) {
        choice.push_back(groupChoiceMs(groups));
        list.push_back(bareListMs(groups));
        result.push_back(searchResultMs(*search, hundred));
        bare100.push_back(tableMs(table100, hundred));
    }
    if (*std::min_element(choice.begin(), choice.end()) < 0 || search->taskListArr().size() != 100) {
        std::fprintf(stderr, "the group choice or the search result did not get its entries\n");
        return 1;
    }
    delete search;
    const double gc = median(choice), gl = median(list), sr = median(result), st = median(bare100);
    const auto frame = [](double ms) {
        return ms < 16.0 ? "within one 16 ms frame" : "over one 16 ms frame!";
    };
    std::printf("work-order search (median of %d runs)\n", runs);
    std::printf("  group choice of 1,000 groups %6.2f ms, bare QListWidget %6.2f ms, ratio %4.2f (%s)\n", gc, gl,
                gc / gl, frame(gc));
    std::printf("  search result of 100 rows    %6.2f ms, bare QTableWidget %6.2f ms, ratio %4.2f (%s)\n", sr, st,
                sr / st, frame(sr));
    return 0;
}
