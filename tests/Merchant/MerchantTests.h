#pragma once

// What the merchant screen tests share: the merchant scenes with the work orders' temporary work
// order, a navigation to push a screen onto, and answers in the back end's shapes. The signed-in
// demo user is TestUsers' zhangwei (organisation 1100).
#include "MerchantScenes.h"
#include "NavigationController.h"
#include "Storyboard.h"
#include "TestBackend.h"
#include "TestUsers.h"
#include "UiHelpers.h"
#include "Window.h"
#include "WorkOrderScenes.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QListView>

#include <memory>

namespace MerchantTests {

// A sign-in scene that does nothing, so that an expired sign-in can be seen arriving.
class SignInStub : public ViewController
{
};

inline void registerScenes()
{
    UiTest::resetScreens();
    Storyboard::clearForTesting();
    Storyboard::registerScene("Login", "loginNavi", [] { return new NavigationController(new SignInStub); });
    registerWorkOrderScenes();
    registerMerchantScenes();
}

// A fresh in-process back end, the scenes and zhangwei signed in; null when any of it fails.
inline std::unique_ptr<TestBackend> startSignedIn()
{
    auto backend = std::make_unique<TestBackend>();
    if (!backend->start())
        return nullptr;
    registerScenes();
    if (!TestUsers::signIn(TestUsers::ZhangWei, backend.get()))
        return nullptr;
    return backend;
}

// The screen pushed onto a navigation with a screen under it (the home screen's place).
inline NavigationController *push(ViewController *screen)
{
    auto *navigation = new NavigationController(new ViewController);
    Window::instance()->setRootViewController(navigation);
    Window::instance()->makeKeyAndVisible();
    navigation->pushViewController(screen, false);
    return navigation;
}

// A list answer of the merchant actions: "status", "statusInfo" and "modelMapList".
inline SandboxServer::ScriptedAnswer listAnswer(const QJsonArray &rows, int status = 1,
                                                const QString &text = "查询成功")
{
    return SandboxServer::json(QJsonObject {{"status", status}, {"statusInfo", text}, {"modelMapList", rows}});
}

// A merchant row of the search's answer.
inline QJsonObject merchantRow(const QString &id, const QString &name, const QString &orgCode = "1100")
{
    return {{"merchantId", id},
            {"merchantNo", QString("8981100" + id.right(6))},
            {"name", name},
            {"orgCode", orgCode},
            {"tel", "010-62510001"},
            {"developingPerson", "张伟"},
            {"tempId", QString("C" + id)},
            {"address", "北京市海淀区中关村大街27号"},
            {"contactPerson", "周建国"}};
}

// A branch with n terminals.
inline QJsonObject branch(const QString &name, int terminals)
{
    QJsonArray list;
    for (int i = 1; i <= terminals; ++i)
        list.append(QJsonObject {{"terterModel", "新大陆 ME31"},
                                 {"terminalId", QString("110001%1").arg(i, 2, 10, QLatin1Char('0'))},
                                 {"state", i % 3 ? "正常" : "停用"}});
    return {{"briefName", name},         {"addr", "北京市海淀区知春路49号"}, {"developingPerson", "张伟"},
            {"developingSide", "BJ0231"}, {"contactPerson", "陈丽"},         {"tel", "13911023456"},
            {"clientManager", "王芳"},   {"submerchantId", QString("S" + name)},    {"terminalInfo", list}};
}

// The centre of a list's row in its viewport.
inline QPoint rowCentre(QListView *list, int row)
{
    return list->visualRect(list->model()->index(row, 0)).center();
}

} // namespace MerchantTests
