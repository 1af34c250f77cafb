// Work orders from end to end against the demo back end: the home tile opens my work orders, a
// row its detail, the forward hands it to a colleague, and back on the list the work order is
// gone; the search, on the dates it opens with, finds a colleague's work order of today and
// receives it; a returned-work-order notification opens the returned work orders. The home
// tile's count follows.
#include "AlertView.h"
#include "AppDelegate.h"
#include "Application.h"
#include "DIYButton.h"
#include "HomeViewController.h"
#include "MyTaskViewController.h"
#include "TaskReturnViewController.h"
#include "TaskSearchDriver.h"
#include "TaskSearchViewController.h"
#include "TestMain.h"
#include "WorkOrderTests.h"

#include <QListView>
#include <QPushButton>

using namespace WorkOrderTests;

class TestWorkOrderFlow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void forwardFromTheHomeTile()
    {
        TestBackend backend;
        QVERIFY(backend.start());
        backend.loadDemoData();
        UiTest::resetScreens();
        registerWorkOrderScenes();
        signIn(backend);

        Window::instance()->makeKeyAndVisible();
        AppDelegate::instance()->loadHomeNavi();
        QPointer<NavigationController> navi = AppDelegate::instance()->navi();
        QVERIFY(navi);
        auto *home = qobject_cast<HomeViewController *>(navi->viewControllers().value(0));
        QVERIFY(home);
        QTRY_COMPARE(home->myTaskBtn()->BadgeNum(), 6);

        UiTest::tap(home->myTaskBtn());
        auto *list = qobject_cast<MyTaskViewController *>(navi->topViewController());
        QVERIFY(list);
        QTRY_COMPARE(list->tableListArr().size(), 6);
        const int row = int(ids(list->tableListArr()).indexOf("30001"));
        QVERIFY(row >= 0);
        QTRY_VERIFY(UiTest::visibleHudText(list).isNull());
        QListView *table = list->tableView();
        UiTest::tapAt(table->viewport(), table->visualRect(table->model()->index(row, 0)).center());

        auto *detail = qobject_cast<MyTaskDetailViewController *>(navi->topViewController());
        QVERIFY(detail);
        detail->setPopDelayMs(50);
        QVERIFY(waitLoaded(detail));
        QCOMPARE(detail->valueView(2)->toPlainText(), demoTask("30001").value("taskNo").toString());
        QVERIFY(chooseColleague(detail, "赵", "赵磊"));
        UiTest::type(UiTest::find<QPlainTextEdit>(detail, "transpondResonTextView"), "商户要求改到周五上门");
        UiTest::tap(button(detail, "submitButton"));

        QTRY_COMPARE(UiTest::navigationStack(navi), QStringList({"HomeViewController", "MyTaskViewController"}));
        QTRY_COMPARE(list->tableListArr().size(), 5);
        QVERIFY(!ids(list->tableListArr()).contains("30001"));
        QCOMPARE(backend->kept("taskForward").size(), 1);

        navi->popViewController(false);
        QTRY_COMPARE(home->myTaskBtn()->BadgeNum(), 5);
        Window::destroyInstance();
    }

    // The search opens on today's dates, to do, every group and holder: the demo's colleagues have
    // work orders dispatched today. Receiving one makes it the user's; the list asked again shows
    // it without the receive, and the home tile counts it.
    void receiveFromTheSearch()
    {
        TestBackend backend;
        QVERIFY(backend.start());
        backend.loadDemoData();
        UiTest::resetScreens();
        registerWorkOrderScenes();
        signIn(backend);

        Window::instance()->makeKeyAndVisible();
        AppDelegate::instance()->loadHomeNavi();
        QPointer<NavigationController> navi = AppDelegate::instance()->navi();
        QVERIFY(navi);
        auto *home = qobject_cast<HomeViewController *>(navi->viewControllers().value(0));
        QVERIFY(home);
        QTRY_COMPARE(home->myTaskBtn()->BadgeNum(), 6);

        UiTest::tap(home->taskSearchBtn());
        auto *search = qobject_cast<TaskSearchViewController *>(navi->topViewController());
        QVERIFY(search);
        QVERIFY(TaskSearchDriver::waitForGroups(search));
        TaskSearchDriver::search(search);
        QTRY_COMPARE(ids(search->taskListArr()), QStringList({"30032", "30033"}));
        QTRY_VERIFY(!UiTest::hudShowing(search));
        QVERIFY(search->msgBox()->isHidden());

        UiTest::tapAt(search->tableView()->viewport(), search->operateBtnRect(1).center());
        QTRY_COMPARE(search->taskListArr().value(1).toMap().value("userId").toString(), QStringLiteral("10231"));
        QCOMPARE(ids(search->taskListArr()), QStringList({"30032", "30033"}));
        QVERIFY(UiTest::waitForHudText("列表刷新成功", 3000, search));

        navi->popViewController(false);
        QTRY_COMPARE(home->myTaskBtn()->BadgeNum(), 7);
        Window::destroyInstance();
    }

    // A returned-work-order notification while the app is in front: "前往" opens the returned work
    // orders on home, listed from the demo back end.
    void returnedFromANotification()
    {
        TestBackend backend;
        QVERIFY(backend.start());
        backend.loadDemoData();
        UiTest::resetScreens();
        registerWorkOrderScenes();
        signIn(backend);

        Window::instance()->makeKeyAndVisible();
        AppDelegate::instance()->loadHomeNavi();
        QPointer<NavigationController> navi = AppDelegate::instance()->navi();
        QVERIFY(navi);
        Application::instance()->setStateForTesting(Application::State::Active);
        const QVariantMap payload {{"description", QVariantMap {{"title", "工单通知"}, {"type", 8}}},
                                   {"aps", QVariantMap {{"alert", "有工单被退回了"}}}};
        AppDelegate::instance()->didReceiveRemoteNotification(payload, {});
        const QList<AlertView *> alerts = AlertView::openAlerts();
        QCOMPARE(alerts.size(), 1);
        QCOMPARE(alerts.first()->message(), QStringLiteral("有工单被退回了"));
        UiTest::tap(UiTest::find<QPushButton>(alerts.first(), QStringLiteral("alertButton1")));

        QTRY_COMPARE(UiTest::navigationStack(navi), QStringList({"HomeViewController", "TaskReturnViewController"}));
        auto *returned = qobject_cast<TaskReturnViewController *>(navi->topViewController());
        QTRY_COMPARE(ids(returned->taskListArr()), QStringList({"30011", "30012"}));
        Window::destroyInstance();
    }
};

FIELDPAD_TEST_MAIN(TestWorkOrderFlow)
#include "tst_workorderflow.moc"
