// A day on the app's screens, offscreen against the sandbox's demo data, in two cycles measured
// one after the other: the work orders (my work orders → a work order's detail → back, the
// work-order map, the perform screen, the search) and the merchants (the saved applications → a
// new application until its template came → back; a merchant's detail → a branch → back; the
// terminal-management requests), over and over. After a warm-up, the growth of the process's heap
// and resident memory per cycle (the slope over samples every few cycles), against the same cycle
// of bare widgets (a QListView and a few plain fields per screen, made and deleted the same way)
// measured in the same run. A screen or a widget that is left behind, or a cache that keeps an
// entry per deleted widget, shows as growth here.
//
// The heap is what is allocated. glibc keeps up to seven freed blocks of each small size per
// thread for reuse (its tcache), and mallinfo2 counts those as in use: they fill over hundreds of
// cycles (a bounded amount, but it read as 0.4-0.75 KB per cycle where a heap profile of the
// same cycles found no live allocation added), so the bench runs itself again with that cache
// off.
//
//   cmake --build build --target bench && build/bench/soak [cycles] [warm-up cycles]
#include "BenchSandbox.h"
#include "BranchDetailsViewController.h"
#include "CollectViewController.h"
#include "Log.h"
#include "MerchantApplicationScenes.h"
#include "MerchantDetailViewController.h"
#include "MerchantScenes.h"
#include "MyTaskDetailViewController.h"
#include "MyTaskViewController.h"
#include "NavigationController.h"
#include "SandboxServer.h"
#include "Storyboard.h"
#include "TaskMapViewController.h"
#include "TaskPerformController.h"
#include "TMSUpdateViewController.h"
#include "TaskSearchViewController.h"
#include "TreatyViewController.h"
#include "UserDefaults.h"
#include "UserInfo.h"
#include "Window.h"
#include "WorkOrderScenes.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <unistd.h>
#include <vector>

namespace {

// Heap in use and resident set, in KB.
struct Memory
{
    double heapKb;
    double rssKb;
};

Memory memory()
{
    malloc_trim(0);
    const struct mallinfo2 info = mallinfo2();
    double rss = 0;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
                rss = line.mid(6).trimmed().split(' ').value(0).toDouble();
    return {double(info.uordblks + info.hblkhd) / 1024.0, rss};
}

// Events handled and deferred deletions done, so that what a cycle left is what stays.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

template <typename T> bool gone(QPointer<T> &screen)
{
    return QTest::qWaitFor([&screen] { return screen.isNull(); }, 10000);
}

bool pushAndPop(NavigationController *navigation, ViewController *screen, const std::function<bool()> &ready)
{
    QPointer<ViewController> held(screen);
    navigation->pushViewController(screen, false);
    if (!QTest::qWaitFor(ready, 10000))
        return false;
    navigation->popViewController(false);
    return gone(held);
}

// One cycle through the app's screens; false when one of them did not come up.
bool appCycle(NavigationController *navigation)
{
    auto *list = qobject_cast<MyTaskViewController *>(Storyboard::instantiate("MyTask", "MyTaskNavi"));
    if (!list)
        return false;
    QPointer<MyTaskViewController> held(list);
    navigation->pushViewController(list, false);
    if (!QTest::qWaitFor([list] { return !list->tableListArr().isEmpty(); }, 10000))
        return false;
    const QVariantMap row = list->tableListArr().first().toMap();
    auto *detail = qobject_cast<MyTaskDetailViewController *>(Storyboard::instantiate("MyTask", "taskDetail"));
    detail->setTaskInfoDic(row);
    QVariantMap record;
    if (!pushAndPop(navigation, detail, [detail, &record] {
            record = detail->taskDetailDict();
            return !record.isEmpty();
        }))
        return false;
    navigation->popViewController(false);
    if (!gone(held))
        return false;

    auto *map = qobject_cast<TaskMapViewController *>(Storyboard::instantiate("MyTask", "taskMap"));
    map->setTaskList({row});
    if (!pushAndPop(navigation, map, [] { return true; }))
        return false;

    auto *perform = qobject_cast<TaskPerformController *>(Storyboard::instantiate("MyTask", "doTask"));
    perform->setTaskDetailDic(record);
    perform->setTaskState(2);
    if (!pushAndPop(navigation, perform, [perform] { return !perform->allView().isEmpty(); }))
        return false;

    auto *search = qobject_cast<TaskSearchViewController *>(Storyboard::instantiate("TaskSearch", "TaskSearchNavi"));
    return pushAndPop(navigation, search, [search] { return search->groupNameArr().size() > 1; });
}

// One cycle through the merchant screens; false when one of them did not come up.
bool merchantCycle(NavigationController *navigation)
{
    auto *saved = qobject_cast<TreatyViewController *>(Storyboard::instantiate("TreatyCollect", "TreatyCollectNavi"));
    if (!saved)
        return false;
    QPointer<TreatyViewController> savedHeld(saved);
    navigation->pushViewController(saved, false);
    auto *form = qobject_cast<CollectViewController *>(Storyboard::instantiate("TreatyCollect", "CollectViewController"));
    if (!form)
        return false;
    form->setOperatingFlag(0);
    if (!pushAndPop(navigation, form, [form] { return !form->templateList().isEmpty() && !form->allViewList().isEmpty(); }))
        return false;
    navigation->popViewController(false);
    if (!gone(savedHeld))
        return false;

    auto *detail = qobject_cast<MerchantDetailViewController *>(Storyboard::instantiate("MerchantSearch", "MerchantDetail"));
    if (!detail)
        return false;
    detail->setMerchantId(QStringLiteral("M110005"));
    detail->setMerchantName(QStringLiteral("北京王府井百货大楼"));
    detail->setMerchantCode(QStringLiteral("898110053110005"));
    detail->setOrgId(QStringLiteral("1100"));
    QPointer<MerchantDetailViewController> detailHeld(detail);
    navigation->pushViewController(detail, false);
    if (!QTest::qWaitFor([detail] { return !detail->subbranchListArr().isEmpty(); }, 10000))
        return false;
    auto *branch = qobject_cast<BranchDetailsViewController *>(Storyboard::instantiate("MerchantSearch", "BranchDetails"));
    branch->setBranchDictory(detail->subbranchListArr().first().toMap());
    if (!pushAndPop(navigation, branch, [branch] { return !branch->terminalInfoArr().isEmpty(); }))
        return false;
    navigation->popViewController(false);
    if (!gone(detailHeld))
        return false;

    auto *tms = qobject_cast<TMSUpdateViewController *>(Storyboard::instantiate("TMSUpdate", "TMSUpdateNavi"));
    return tms && pushAndPop(navigation, tms, [tms] { return !tms->TMSArr().isEmpty(); });
}

// The same cycle of bare widgets: a list of the same rows, then pages of plain fields.
bool bareCycle(NavigationController *navigation, const QStringList &rows)
{
    auto page = [navigation](const std::function<void(QWidget *)> &fill) {
        auto *screen = new ViewController;
        fill(screen);
        return pushAndPop(navigation, screen, [] { return true; });
    };
    return page([&rows](QWidget *w) { (new QListView(w))->setModel(new QStringListModel(rows, w)); })
        && page([](QWidget *w) {
               for (int i = 0; i < 22; ++i) {
                   new QLabel(QStringLiteral("字段"), w);
                   (new QPlainTextEdit(w))->setReadOnly(true);
               }
           })
        && page([](QWidget *w) { new QLabel(QStringLiteral("地图"), w); })
        && page([](QWidget *w) {
               for (int i = 0; i < 12; ++i)
                   new QLineEdit(w);
           })
        && page([](QWidget *w) { (new QListView(w))->setModel(new QStringListModel(w)); });
}

struct Growth
{
    double heapKb;
    double rssKb;
};

// The merchants' cycle of bare widgets: a list, a form of sections with paged fields, a detail
// with a list, a page of fields with a list, a list.
bool bareMerchantCycle(NavigationController *navigation, const QStringList &rows)
{
    auto page = [navigation](const std::function<void(QWidget *)> &fill) {
        auto *screen = new ViewController;
        fill(screen);
        return pushAndPop(navigation, screen, [] { return true; });
    };
    const auto list = [&rows](QWidget *w) { (new QListView(w))->setModel(new QStringListModel(rows, w)); };
    return page(list) && page([](QWidget *w) {
               for (int i = 0; i < 40; ++i)
                   new QLineEdit(w);
           })
        && page([&list](QWidget *w) {
               for (int i = 0; i < 10; ++i)
                   new QLabel(QStringLiteral("字段"), w);
               list(w);
           })
        && page([&list](QWidget *w) {
               for (int i = 0; i < 8; ++i)
                   new QLabel(QStringLiteral("字段"), w);
               list(w);
           })
        && page(list);
}

// The growth per cycle: the slope of the memory in use, sampled every few cycles after the
// warm-up, fitted as a line (what happens to be in flight at one sample does not count as growth).
template <typename Cycle> bool measure(int warmUp, int cycles, Cycle cycle, Growth *out)
{
    for (int i = 0; i < warmUp; ++i)
        if (!cycle())
            return false;
    constexpr int Samples = 11;
    const int step = std::max(1, cycles / (Samples - 1));
    std::vector<double> x, heap, rss;
    for (int i = 0; i <= cycles; ++i) {
        if (i % step == 0) {
            settle();
            const Memory now = memory();
            x.push_back(i);
            heap.push_back(now.heapKb);
            rss.push_back(now.rssKb);
        }
        if (i < cycles && !cycle())
            return false;
    }
    const auto slope = [&x](const std::vector<double> &y) {
        const double n = double(x.size());
        double sx = 0, sy = 0, sxx = 0, sxy = 0;
        for (size_t k = 0; k < x.size(); ++k) {
            sx += x[k];
            sy += y[k];
            sxx += x[k] * x[k];
            sxy += x[k] * y[k];
        }
        return (n * sxy - sx * sy) / (n * sxx - sx * sx);
    };
    *out = {slope(heap), slope(rss)};
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsSet("FIELDPAD_SOAK_NO_TCACHE")) {
        QByteArray tunables = qgetenv("GLIBC_TUNABLES");
        tunables += QByteArray(tunables.isEmpty() ? "" : ":") + "glibc.malloc.tcache_count=0";
        qputenv("GLIBC_TUNABLES", tunables);
        qputenv("FIELDPAD_SOAK_NO_TCACHE", "1");
        execv("/proc/self/exe", argv);
        std::fprintf(stderr, "cannot run again without glibc's tcache (%s): its fill counts as growth\n",
                     std::strerror(errno));
    }
    QTemporaryDir home;
    BenchSandbox::prepare(home);
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    Log::setSink([](QtMsgType, const QString &, const QString &) {});
    const int cycles = argc > 1 ? std::max(10, atoi(argv[1])) : 100;
    const int warmUp = argc > 2 ? std::max(1, atoi(argv[2])) : 20;

    SandboxServer sandbox;
    if (!BenchSandbox::start(sandbox, home))
        return 1;

    // 张伟 signed in, as the sign-in leaves him.
    QVariantMap record;
    for (const QJsonValue &user : SandboxServer::dataFile("users.json").object().value("users").toArray())
        if (user.toObject().value("userName").toString() == QLatin1String("zhangwei"))
            record = user.toObject().value("record").toObject().toVariantMap();
    if (record.isEmpty()) {
        std::fprintf(stderr, "the demo user is missing\n");
        return 1;
    }
    UserInfo::storeRecord(record);
    UserDefaults::standard().synchronize();
    sandbox.setSignedIn(record.value("userId").toString(), true);
    registerWorkOrderScenes();
    registerMerchantApplicationScenes();
    registerMerchantScenes();

    auto *navigation = new NavigationController(new ViewController);
    Window::instance()->setRootViewController(navigation);
    Window::instance()->makeKeyAndVisible();

    QStringList rows;
    for (int i = 0; i < 20; ++i)
        rows << QStringLiteral("商户 %1").arg(i);
    // The sandbox runs in this process and records every request: forgotten after each cycle,
    // so that only the app's own memory is measured.
    const auto recorded = [&sandbox](const std::function<bool()> &cycle) {
        return [&sandbox, cycle] {
            const bool ok = cycle();
            sandbox.clearRequests();
            return ok;
        };
    };
    struct Round
    {
        const char *title;
        std::function<bool()> screens;
        std::function<bool()> bare;
    };
    const Round rounds[] = {
        {"work-order screens (my work orders, detail, map, perform, search)",
         recorded([navigation] { return appCycle(navigation); }),
         [navigation, &rows] { return bareCycle(navigation, rows); }},
        {"merchant screens (saved applications, a new application's form, merchant detail, branch, TMS list)",
         recorded([navigation] { return merchantCycle(navigation); }),
         [navigation, &rows] { return bareMerchantCycle(navigation, rows); }},
    };
    for (const Round &round : rounds) {
        Growth ours {}, bare {};
        if (!measure(warmUp, cycles, round.screens, &ours)) {
            std::fprintf(stderr, "a screen of the cycle did not come up: %s\n", round.title);
            return 1;
        }
        if (!measure(warmUp, cycles, round.bare, &bare))
            return 1;
        std::printf("%s, %d cycles after %d to warm up\n", round.title, cycles, warmUp);
        std::printf("  heap in use  %7.2f KB per cycle (target <= 0.5)\n", ours.heapKb);
        std::printf("  resident     %7.2f KB per cycle\n", ours.rssKb);
        std::printf("  bare widgets, same cycle: heap %7.2f KB, resident %7.2f KB per cycle\n", bare.heapKb,
                    bare.rssKb);
    }
    return 0;
}
