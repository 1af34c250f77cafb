#pragma once

// What the perform-screen tests share: the screen opened as the detail opens it (a list under it)
// and steps chosen through the segments; the template's answers are the kit's WorkOrderAnswers.
#include "AlertView.h"
#include "Config.h"
#include "HandOver.h"
#include "Paths.h"
#include "PhotoTestSupport.h"
#include "PositionReplay.h"
#include "SegmentedControl.h"
#include "TaskInfo.h"
#include "TaskPerformController.h"
#include "WorkOrderAnswers.h"
#include "WorkOrderTests.h"

#include <QScrollArea>

namespace TaskPerformTests {

using WorkOrderAnswers::DefineAction;
using WorkOrderAnswers::DocumentAction;
using WorkOrderAnswers::documents;
using WorkOrderAnswers::FaultAction;
using WorkOrderAnswers::faults;
using WorkOrderAnswers::step;
using WorkOrderAnswers::steps;
using WorkOrderAnswers::SubmitAction;
using WorkOrderAnswers::TemplateAction;
using WorkOrderAnswers::templateAnswer;

// The perform screen made from its scene and handed the work order as the detail hands it, pushed
// over a list: the navigation is [home, list, perform].
inline TaskPerformController *open(const QVariantMap &task, QPointer<NavigationController> *navi,
                                   bool isBackTask = false)
{
    auto *screen = qobject_cast<TaskPerformController *>(Storyboard::instantiate("MyTask", "doTask"));
    if (!screen)
        return nullptr;
    HandOver::set(screen, "taskDetailDic", task);
    HandOver::set(screen, "taskState", TaskInfo::state(task));
    HandOver::set(screen, "isBackTask", isBackTask);
    auto *navigation = new NavigationController(new ViewController);
    Window::instance()->setRootViewController(navigation);
    Window::instance()->makeKeyAndVisible();
    auto *list = new ViewController;
    list->setObjectName("list");
    navigation->pushViewController(list, false);
    navigation->pushViewController(screen, false);
    *navi = navigation;
    return screen;
}

// The template has been answered and its segments built.
inline bool waitBuilt(TaskPerformController *screen)
{
    return QTest::qWaitFor([screen] { return screen->segmentedControl() != nullptr; }, 5000);
}

// The user taps segment i.
inline void select(TaskPerformController *screen, int i)
{
    SegmentedControl *segments = screen->segmentedControl();
    UiTest::tapAt(segments, segments->segmentRect(i).center());
}

// The page the user sees: the selected segment's, shown.
inline QWidget *shownPage(TaskPerformController *screen)
{
    QWidget *page = screen->allView().value(screen->selectedSegment());
    return page && page->isVisible() ? page : nullptr;
}

inline QString className(const QObject *object)
{
    return object ? QString::fromLatin1(object->metaObject()->className()) : QString();
}

// The user submits from the last step: "提交", then "是" or "否" to "是否在现场", then the network
// ("内网" / "外网"). False when a question did not come.
inline bool submitAs(TaskPerformController *screen, bool atScene, const QString &network = QStringLiteral("内网"))
{
    select(screen, screen->segmentedControl()->numberOfSegments() - 1);
    UiTest::tap(screen->submitBtn());
    if (!QTest::qWaitFor([] { return !AlertView::openAlerts().isEmpty(); }, 2000))
        return false;
    AlertView *alert = AlertView::openAlerts().first();
    if (alert->title() != QStringLiteral("是否在现场"))
        return false;
    UiTest::tap(UiTest::find<QPushButton>(alert, atScene ? "alertButton1" : "alertButton0"));
    return QTest::qWaitFor([] { return PhotoTest::openSheet() != nullptr; }, 2000)
        && PhotoTest::sheetButtonTitles() == QStringList({"内网", "外网", "取消"})
        && PhotoTest::tapSheetButton(network);
}

// The names of the work orders' scenes' pages in template order: the class, or the object name
// of a page without a class of its own.
inline QStringList pageNames(TaskPerformController *screen)
{
    QStringList out;
    for (QWidget *page : screen->allView())
        out << (className(page) == QLatin1String("EmptyTaskPage") ? page->objectName() : className(page));
    return out;
}

// A position replay for the screen's location manager: a fix at 39°54.5233' N 116°23.8499' E, or
// a receiver that never gets one.
inline void replayPositions(bool fix)
{
    QVERIFY(PositionReplay::start(fix));
}

} // namespace TaskPerformTests
