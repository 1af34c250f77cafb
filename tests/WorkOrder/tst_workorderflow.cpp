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
#include "WorkOrderScreenTest.h"

#include <QListView>
#include <QPushButton>

using namespace WorkOrderTests;

class TestWorkOrderFlow : public WorkOrderScreenTest
{
    Q_OBJECT

public:
    TestWorkOrderFlow()
        : WorkOrderScreenTest(BackEnd::Demo, Scenes::WholeApp)
    {
    }

private:
    QPointer<NavigationController> m_navi;
    QPointer<HomeViewController> m_home;

private Q_SLOTS:
    // Home on the demo back end, signed in as zhangwei.
    void init()
    {
        WorkOrderScreenTest::init();
        QVERIFY(m_backend);
        m_home = ScreenStack::showHome(&m_navi);
        QVERIFY(m_home);
    }

    void forwardFromTheHomeTile()
    {
        QTRY_COMPARE(m_home->myTaskBtn()->BadgeNum(), 6);

        UiTest::tap(m_home->myTaskBtn());
        auto *list = qobject_cast<MyTaskViewController *>(m_navi->topViewController());
        QVERIFY(list);
        QTRY_COMPARE(list->tableListArr().size(), 6);
        const int row = int(ids(list->tableListArr()).indexOf("30001"));
        QVERIFY(row >= 0);
        QTRY_VERIFY(UiTest::visibleHudText(list).isNull());
        QListView *table = list->tableView();
        UiTest::tapAt(table->viewport(), table->visualRect(table->model()->index(row, 0)).center());

        auto *detail = qobject_cast<MyTaskDetailViewController *>(m_navi->topViewController());
        QVERIFY(detail);
        QVERIFY(waitLoaded(detail));
        QCOMPARE(detail->valueView(2)->toPlainText(), demoTask("30001").value("taskNo").toString());
        QVERIFY(chooseColleague(detail, "赵", "赵磊"));
        UiTest::type(UiTest::find<QPlainTextEdit>(detail, "transpondResonTextView"), "商户要求改到周五上门");
        UiTest::tap(button(detail, "submitButton"));

        QTRY_COMPARE(UiTest::navigationStack(m_navi), QStringList({"HomeViewController", "MyTaskViewController"}));
        QTRY_COMPARE(list->tableListArr().size(), 5);
        QVERIFY(!ids(list->tableListArr()).contains("30001"));
        QCOMPARE((*m_backend)->kept("taskForward").size(), 1);

        m_navi->popViewController(false);
        QTRY_COMPARE(m_home->myTaskBtn()->BadgeNum(), 5);
    }

    // The search opens on today's dates, to do, every group and holder: the demo's colleagues have
    // work orders dispatched today. Receiving one makes it the user's; the list asked again shows
    // it without the receive, and the home tile counts it.
    void receiveFromTheSearch()
    {
        QTRY_COMPARE(m_home->myTaskBtn()->BadgeNum(), 6);

        UiTest::tap(m_home->taskSearchBtn());
        auto *search = qobject_cast<TaskSearchViewController *>(m_navi->topViewController());
        QVERIFY(search);
        QVERIFY(TaskSearchDriver::waitForGroups(search));
        TaskSearchDriver::search(search);
        QTRY_COMPARE(ids(search->taskListArr()), QStringList({"30032", "30033"}));
        QTRY_VERIFY(!UiTest::hudShowing(search));
        QVERIFY(search->msgBox()->isHidden());

        UiTest::tapAt(search->tableView()->viewport(), search->operateBtnRect(1).center());
        // The receive's own text; the list comes again under it without a word.
        QVERIFY(UiTest::waitForHudText("领取成功", 3000, search));
        QTRY_COMPARE(search->taskListArr().value(1).toMap().value("userId").toString(), QStringLiteral("10231"));
        QCOMPARE(ids(search->taskListArr()), QStringList({"30032", "30033"}));

        m_navi->popViewController(false);
        QTRY_COMPARE(m_home->myTaskBtn()->BadgeNum(), 7);
    }

    // A returned-work-order notification while the app is in front: "前往" opens the returned work
    // orders on home, listed from the demo back end.
    void returnedFromANotification()
    {
        Application::instance()->setStateForTesting(Application::State::Active);
        const QVariantMap payload {{"description", QVariantMap {{"title", "工单通知"}, {"type", 8}}},
                                   {"aps", QVariantMap {{"alert", "有工单被退回了"}}}};
        AppDelegate::instance()->didReceiveRemoteNotification(payload, {});
        const QList<AlertView *> alerts = AlertView::openAlerts();
        QCOMPARE(alerts.size(), 1);
        QCOMPARE(alerts.first()->message(), QStringLiteral("有工单被退回了"));
        UiTest::tap(UiTest::find<QPushButton>(alerts.first(), QStringLiteral("alertButton1")));

        QTRY_COMPARE(UiTest::navigationStack(m_navi), QStringList({"HomeViewController", "TaskReturnViewController"}));
        auto *returned = qobject_cast<TaskReturnViewController *>(m_navi->topViewController());
        QTRY_COMPARE(ids(returned->taskListArr()), QStringList({"30011", "30012"}));
    }
};

FIELDPAD_TEST_MAIN(TestWorkOrderFlow)
#include "tst_workorderflow.moc"
