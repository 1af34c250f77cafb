#pragma once

// What the perform-screen tests share: the screen opened as the detail opens it (a list under it),
// template answers in the back end's shape, and steps chosen through the segments.
#include "HandOver.h"
#include "SegmentedControl.h"
#include "TaskInfo.h"
#include "TaskPerformController.h"
#include "WorkOrderTests.h"

#include <QScrollArea>

namespace TaskPerformTests {

const QString TemplateAction = "taskManage/getTaskTemplet";
const QString DocumentAction = "taskManage/getTaskDocument";
const QString DefineAction = "taskManage/getEleInfo";
const QString FaultAction = "taskManage/initFaultInfo";
const QString SubmitAction = "taskManage/saveOrUpdateTaskInfo";

// A step of the template: {"actionId", "actionName"}; the back end writes the code as text.
inline QJsonObject step(int code, const QString &name = QString())
{
    return {{"actionId", QString::number(code)}, {"actionName", name.isEmpty() ? QString("步骤%1").arg(code) : name}};
}

inline QJsonArray steps(const QList<int> &codes)
{
    QJsonArray out;
    for (int code : codes)
        out.append(step(code));
    return out;
}

// The template's answer, its text under "statusinfo".
inline SandboxServer::ScriptedAnswer templateAnswer(const QJsonArray &taskList, int status = 1,
                                                    const QString &text = "模板加载成功")
{
    return SandboxServer::json(QJsonObject {{"status", status}, {"statusinfo", text}, {"taskList", taskList}});
}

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

// The names of the work orders' scenes' pages in template order: the class, or the object name
// of a page without a class of its own.
inline QStringList pageNames(TaskPerformController *screen)
{
    QStringList out;
    for (QWidget *page : screen->allView())
        out << (className(page) == QLatin1String("EmptyTaskPage") ? page->objectName() : className(page));
    return out;
}

} // namespace TaskPerformTests
