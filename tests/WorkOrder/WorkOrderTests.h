#pragma once

// What the work-order screen tests share: a signed-in demo user, the scenes, a navigation to push
// the screen under test onto, and list answers in the back end's shape.
#include "DIYTextField.h"
#include "Log.h"
#include "MyTaskDetailViewController.h"
#include "NavigationController.h"
#include "StoredKeys.h"
#include "Storyboard.h"
#include "TestBackend.h"
#include "UiHelpers.h"
#include "UserDefaults.h"
#include "Window.h"
#include "WorkOrderScenes.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace WorkOrderTests {

struct DemoUser
{
    QString userName;
    QString userId;
    QString orgId;
    QString empName;
    QString branchUserId;
};

// zhangwei of sandbox/data/users.json: six work orders to do, two in progress, two done, two
// returned.
inline const DemoUser ZhangWei {"zhangwei", "10231", "1100", "张伟", "BJ0231"};

// The user as a sign-in leaves the record, signed in on the back end.
inline void signIn(TestBackend &backend, const DemoUser &user = ZhangWei)
{
    UserDefaults &defaults = UserDefaults::standard();
    defaults.setString(user.userName, StoredKey::userName);
    defaults.setObject(QVariantMap {{"userId", user.userId},
                                    {"orgId", user.orgId},
                                    {"empName", user.empName},
                                    {"branchUserId", user.branchUserId}},
                       StoredKey::userInfo);
    defaults.setInteger(0, StoredKey::autoLogin);
    defaults.synchronize();
    backend->setSignedIn(user.userId, true);
}

// A sign-in scene that does nothing, so that an expired sign-in can be seen arriving.
class SignInStub : public ViewController
{
};

// The work-order scenes, with sign-in stubs in place of the shell's.
inline void registerScenes()
{
    UiTest::resetScreens();
    Storyboard::clearForTesting();
    Storyboard::registerScene("Login", "loginNavi", [] { return new NavigationController(new SignInStub); });
    Storyboard::registerScene("Login", "loginVc", [] { return new SignInStub; });
    registerWorkOrderScenes();
}

// A fresh in-process back end for one test case, the work-order scenes and the demo user
// signed in; null when the back end cannot start.
inline std::unique_ptr<TestBackend> startSignedIn()
{
    auto backend = std::make_unique<TestBackend>();
    if (!backend->start())
        return nullptr;
    registerScenes();
    signIn(*backend);
    return backend;
}

// The "id" of each row, in order.
inline QStringList ids(const QVariantList &rows)
{
    QStringList out;
    for (const QVariant &r : rows)
        out << r.toMap().value("id").toString();
    return out;
}

// The scene pushed onto a navigation with a screen under it (the home screen's place).
inline NavigationController *push(ViewController *screen)
{
    auto *navigation = new NavigationController(new ViewController);
    Window::instance()->setRootViewController(navigation);
    Window::instance()->makeKeyAndVisible();
    navigation->pushViewController(screen, false);
    return navigation;
}

// The screen on top of navigation comes into view again: a screen pushed over it and popped.
inline void appearAgain(NavigationController *navigation)
{
    navigation->pushViewController(new ViewController, false);
    navigation->popViewController(false);
}

// What reaches the system log while it lives. Made inside a test function: the test runner puts
// its own message handler in place when it starts, so a capture made with the test object hears
// nothing.
class LogCapture
{
public:
    LogCapture()
    {
        Log::setSink([this](QtMsgType, const QString &, const QString &message) { m_lines << message; });
    }
    ~LogCapture() { Log::setSink({}); }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    const QStringList &lines() const { return m_lines; }

private:
    QStringList m_lines;
};

// The expired sign-in arrived: the sign-in is presented over the window.
inline bool signInShown()
{
    if (!Window::exists() || Window::instance()->presentedViewControllers().isEmpty())
        return false;
    return Window::instance()->topmostViewController()->sceneIdentifier() == QLatin1String("loginNavi");
}

// A list row of the back end's shape.
inline QJsonObject row(const QString &id, const QString &state, const QString &merchantName = "测试商户")
{
    return QJsonObject {{"id", id},
                        {"userId", "10231"},
                        {"taskState", state},
                        {"statusInfo",
                         state == "1"       ? "待办"
                             : state == "2" ? "办理中"
                             : state == "3" ? "已办"
                                            : "退回"},
                        {"merchantName", merchantName},
                        {"taskTypeName", "装机"},
                        {"contactPerson", "周建国"},
                        {"contactMobile", "13811012345"},
                        {"submerAddress", "海淀区中关村大街27号"},
                        {"startDate", "2025-03-05 09:30:00"}};
}

// The list query's answer: "status", "statusInfo" and "taskList".
inline SandboxServer::ScriptedAnswer listAnswer(const QJsonArray &rows, int status = 1,
                                                const QString &text = "查询成功")
{
    return SandboxServer::json(QJsonObject {{"status", status}, {"statusInfo", text}, {"taskList", rows}});
}

// The detail's answer with one record, text under "statusinfo".
inline SandboxServer::ScriptedAnswer detailAnswer(const QJsonObject &record)
{
    return SandboxServer::json(
        QJsonObject {{"status", 1}, {"statusinfo", "查询成功"}, {"jsonData", QJsonArray {record}}});
}

// A work order of sandbox/data/workorders.json, as a list row would carry it.
inline QJsonObject demoTask(const QString &id)
{
    for (const QJsonValue &task : SandboxServer::dataFile("workorders.json").object().value("tasks").toArray())
        if (task.toObject().value("id").toString() == id)
            return task.toObject();
    return {};
}

// The detail of a list row, opened as the list opens it.
inline MyTaskDetailViewController *openDetail(const QJsonObject &listRow, QPointer<NavigationController> *navi)
{
    auto *screen = qobject_cast<MyTaskDetailViewController *>(Storyboard::instantiate("MyTask", "taskDetail"));
    if (!screen)
        return nullptr;
    screen->setTaskInfoDic(listRow.toVariantMap());
    screen->setIsBackTask(false);
    screen->setPopDelayMs(50);
    *navi = push(screen);
    return screen;
}

// Its detail answered. (Taps go to the widget itself, so the tests need not wait for the
// overlay's text to go.)
inline bool waitLoaded(MyTaskDetailViewController *screen)
{
    return QTest::qWaitFor([screen] { return !screen->taskDetailDict().isEmpty(); }, 5000);
}

inline QPushButton *button(QWidget *screen, const QString &name)
{
    return UiTest::find<QPushButton>(screen, name);
}

// The forward up to its reason box: the colleague lookup asked and answered, a colleague tapped.
inline bool chooseColleague(MyTaskDetailViewController *screen, const QString &search, const QString &name)
{
    UiTest::tap(button(screen, "transpondBtn"));
    auto *field = UiTest::find<DIYTextField>(screen, "transpondNameTextField");
    if (!field)
        return false;
    UiTest::type(field, search);
    UiTest::tap(button(screen, "searchButton"));
    auto *table = UiTest::find<QListWidget>(screen, "transpondNameTabel");
    if (!table || !QTest::qWaitFor([&] { return !table->findItems(name, Qt::MatchExactly).isEmpty(); }, 5000))
        return false;
    QListWidgetItem *item = table->findItems(name, Qt::MatchExactly).first();
    UiTest::tapAt(table->viewport(), table->visualItemRect(item).center());
    return UiTest::find<QPlainTextEdit>(screen, "transpondResonTextView") != nullptr;
}

} // namespace WorkOrderTests
