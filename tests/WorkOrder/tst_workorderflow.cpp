// A forward from end to end against the demo back end: the home tile opens my work orders, a
// row its detail, the forward hands it to a colleague, and back on the list the work order is
// gone; the home tile's count follows.
#include "AppDelegate.h"
#include "DIYButton.h"
#include "HomeViewController.h"
#include "MyTaskViewController.h"
#include "TestMain.h"
#include "WorkOrderTests.h"

#include <QListView>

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
        QVERIFY(TestUsers::signIn(TestUsers::ZhangWei, &backend));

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
};

FIELDPAD_TEST_MAIN(TestWorkOrderFlow)
#include "tst_workorderflow.moc"
