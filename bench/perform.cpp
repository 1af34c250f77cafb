// Opening a work order to perform it: the perform screen pushed for the demo work order 30001 on
// its twelve-step template, from the template's answer (as it arrives from the sandbox over HTTP)
// to the screen built and painted, against a bare QTabWidget built from the same answer bytes
// with a page of plain fields per step and painted, measured in the same run. Also the time
// from the push to the template request (the screen's own loading) and until the overlay has
// gone (its 0.5 s text is what the screen is required to show).
//
//   cmake --build build --target bench && build/bench/perform [runs]
#include "BenchSandbox.h"
#include "Log.h"
#include "NavigationController.h"
#include "ProgressHud.h"
#include "SandboxServer.h"
#include "TaskPerformController.h"
#include "Window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <vector>

using BenchSandbox::median;

namespace {

QElapsedTimer g_clock;
qint64 g_answerAt = -1;  // ns: the template's answer arrived (its "yes" log line)
qint64 g_paintedAt = -1; // ns: built and painted after it
QPointer<QWidget> g_screen;

QJsonArray templateSteps()
{
    return SandboxServer::dataFile("taskperform.json").object().value("templates").toObject().value("3").toArray();
}

QByteArray templateBytes()
{
    return QJsonDocument(QJsonObject {{"status", 1}, {"statusinfo", "查询成功"}, {"taskList", templateSteps()}})
        .toJson(QJsonDocument::Compact);
}

QVariantMap demoTask()
{
    for (const QJsonValue &task : SandboxServer::dataFile("workorders.json").object().value("tasks").toArray())
        if (task.toObject().value("id").toString() == QLatin1String("30001"))
            return task.toObject().toVariantMap();
    return {};
}

// The same answer as a bare tab widget: a tab per step, a label and two fields on each.
double bareMs(const QByteArray &bytes)
{
    QElapsedTimer clock;
    clock.start();
    QTabWidget tabs;
    tabs.resize(768, 960);
    for (const QJsonValue &step : QJsonDocument::fromJson(bytes).object().value("taskList").toArray()) {
        auto *page = new QWidget;
        auto *layout = new QVBoxLayout(page);
        layout->addWidget(new QLabel(step.toObject().value("actionName").toString()));
        layout->addWidget(new QLineEdit);
        layout->addWidget(new QLineEdit);
        tabs.addTab(page, step.toObject().value("actionName").toString());
    }
    tabs.grab();
    return clock.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    BenchSandbox::prepare(home);
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    const int runs = argc > 1 ? std::max(3, atoi(argv[1])) : 9;
    g_clock.start();
    // The answers are read from the system log, which the app keeps quiet by default.
    QLoggingCategory::setFilterRules(QStringLiteral("fieldpad.*=true"));
    // The answer's log line comes just before the screen takes it: the time it arrived. What
    // the screen does with it runs in the same turn of the event loop, so a zero timer posted
    // now runs once that is done.
    Log::setSink([](QtMsgType, const QString &, const QString &message) {
        if (qEnvironmentVariableIsSet("PERFORM_DEBUG"))
            std::fprintf(stderr, "log: %s\n", qPrintable(message.left(200)));
        if (g_answerAt >= 0 || !message.startsWith(QLatin1String("yes")) || !message.contains("actionName"))
            return;
        g_answerAt = g_clock.nsecsElapsed();
        QTimer::singleShot(0, [] {
            if (g_screen)
                g_screen->grab();
            g_paintedAt = g_clock.nsecsElapsed();
        });
    });

    // Positions replayed as in the demo.
    SandboxServer sandbox;
    if (!BenchSandbox::start(sandbox, home, {{"nmeaFile", QStringLiteral(FIELDPAD_DEMO_NMEA)}}))
        return 1;
    const QByteArray bytes = templateBytes();
    sandbox.script("taskManage/getTaskTemplet", SandboxServer::json(bytes));
    const QVariantMap task = demoTask();
    if (task.isEmpty() || templateSteps().size() != 12) {
        std::fprintf(stderr, "the demo work order or its template is missing\n");
        return 1;
    }

    auto *navigation = new NavigationController(new ViewController);
    Window::instance()->setRootViewController(navigation);
    Window::instance()->makeKeyAndVisible();

    std::vector<double> built, loaded, answered, overlay, returnedOverlay, bare;
    // The last runs open a returned work order, whose hint stays 1.5 s.
    for (int run = 0; run <= runs + 3; ++run) {
        const bool returned = run > runs;
        g_answerAt = g_paintedAt = -1;
        sandbox.clearRequests();
        auto *screen = new TaskPerformController;
        screen->setTaskDetailDic(task);
        screen->setTaskState(returned ? 7 : 1);
        screen->setIsBackTask(returned);
        g_screen = screen;
        const qint64 pushed = g_clock.nsecsElapsed();
        navigation->pushViewController(screen, false);
        const qint64 loadedAt = g_clock.nsecsElapsed();
        if (!QTest::qWaitFor([] { return g_paintedAt >= 0; }, 10000) || screen->allView().size() != 12) {
            std::fprintf(stderr, "the perform screen was not built\n");
            return 1;
        }
        if (!QTest::qWaitFor([screen] { return !screen->waitHud() || !screen->waitHud()->isShowing(); }, 10000)) {
            std::fprintf(stderr, "the overlay stayed\n");
            return 1;
        }
        const qint64 hiddenAt = g_clock.nsecsElapsed();
        navigation->popViewController(false);
        if (!QTest::qWaitFor([screen = QPointer<TaskPerformController>(screen)] { return !screen; }, 5000)) {
            std::fprintf(stderr, "the perform screen stayed after it was left\n");
            return 1;
        }
        if (run == 0) {
            std::printf("first opening in the process: push to answer %.2f ms, answer to painted %.2f ms, to overlay "
                        "gone %.2f ms\n",
                        (g_answerAt - pushed) / 1e6, (g_paintedAt - g_answerAt) / 1e6, (hiddenAt - g_answerAt) / 1e6);
            continue; // warm-up
        }
        if (returned) {
            returnedOverlay.push_back((hiddenAt - g_answerAt) / 1e6);
            continue;
        }
        built.push_back((g_paintedAt - g_answerAt) / 1e6);
        answered.push_back((g_answerAt - pushed) / 1e6);
        loaded.push_back((loadedAt - pushed) / 1e6);
        overlay.push_back((hiddenAt - g_answerAt) / 1e6);
        bare.push_back(bareMs(bytes));
    }

    const double ours = median(built);
    const double theirs = median(bare);
    std::printf("perform screen of work order 30001, 12 steps, %d runs (medians)\n", runs);
    std::printf("  push to template request (screen loading)  %7.2f ms\n", median(loaded));
    std::printf("  push to template answer                    %7.2f ms\n", median(answered));
    std::printf("  template answer to built and painted       %7.2f ms (target <= 300)\n", ours);
    std::printf("  template answer to overlay gone            %7.2f ms (0.5 s text required)\n", median(overlay));
    std::printf("  returned work order: answer to hint gone   %7.2f ms (1.5 s hint required)\n",
                median(returnedOverlay));
    std::printf("  bare QTabWidget of the same steps          %7.2f ms\n", theirs);
    std::printf("  ratio built / bare: %4.2f\n", ours / theirs);
    return 0;
}
