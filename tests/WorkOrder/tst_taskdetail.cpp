// The detail of a work order found by the search, through its real widgets against the
// in-process back end: its 21 fields and who asks for them, the receive button's presence and
// layout, what each detail answer shows, the receive (sent once while it is out, again after a
// refusal) and, against the demo back end, the return to the search that repeats its last search.
#include "TaskDetailViewController.h"
#include "TaskSearchDriver.h"
#include "TaskSearchViewController.h"
#include "TestMain.h"
#include "WorkOrderScreenTest.h"

#include <QLabel>
#include <QListView>
#include <QScrollArea>

using namespace WorkOrderAnswers;
using namespace WorkOrderTests;

namespace {

// A search row held by 赵磊 (10388), to do.
QVariantMap othersRow()
{
    return {{"id", "30023"}, {"userId", "10388"}, {"taskState", "1"}, {"taskNo", "GD2025030023"}};
}

} // namespace

class TestTaskDetail : public WorkOrderScreenTest
{
    Q_OBJECT

    QPointer<NavigationController> m_navi;
    QPointer<TaskDetailViewController> m_screen;

    void open(const QVariantMap &row, bool accessable)
    {
        m_screen = qobject_cast<TaskDetailViewController *>(Storyboard::instantiate("TaskSearch", "TaskDetail"));
        QVERIFY(m_screen);
        m_screen->setTaskInfoDic(row);
        m_screen->setIsTaskAccessable(accessable);
        m_navi = push(m_screen);
    }

    // Opened and its detail answered.
    void openLoaded(bool accessable = true)
    {
        (*m_backend)->script(DetailAction, detailAnswer(demoTask("30023")));
        open(othersRow(), accessable);
        QVERIFY(UiTest::waitForHudText("查询成功", 5000, m_screen));
    }

private Q_SLOTS:
    // The 21 pairs in order, without the hotline; asked as the signed-in user, not the holder.
    void fields()
    {
        const QJsonObject record = demoTask("30023");
        openLoaded();
        const auto request = m_backend->waitForRequest(DetailAction);
        QVERIFY(request);
        QCOMPARE(request->query, QStringLiteral("userId=10231&taskId=30023&orgCode=1100&"));
        QCOMPARE(m_screen->num(), 21);
        const QStringList labels {"商户编号", "商户名称", "工单编号", "分店名称", "联系人",   "联系人电话", "客户经理",
                                  "手机号码", "所在区域", "分店地址", "工单类型", "服务性质", "开户人",     "下载人",
                                  "签约人",   "签约时间", "行业功能", "派工时间", "完成时限", "服务原因",   "备注"};
        const QStringList keys {"merchantNo",   "merchantName",     "taskNo",        "submerName",     "contactPerson",
                                "contactTel",   "managerName",      "contactMobile", "groupName",      "submerAddress",
                                "taskTypeName", "serviceNature",    "accountName",   "downloadPerson", "contractor",
                                "signingTime",  "industryFunction", "startDate",     "needEndDate",    "serviceCouse",
                                "taskRemark"};
        for (int i = 0; i < 21; ++i) {
            QCOMPARE(m_screen->label(i)->text(), labels.at(i));
            QCOMPARE(m_screen->valueView(i)->objectName(), QStringLiteral("valueView%1").arg(100 + i));
            QCOMPARE(m_screen->valueView(i)->toPlainText(), record.value(keys.at(i)).toString());
        }
    }

    // The receive button only where the search allowed it; the fields then end above it.
    void receiveButton_data()
    {
        QTest::addColumn<bool>("accessable");
        QTest::newRow("receivable") << true;
        QTest::newRow("not receivable") << false;
    }

    void receiveButton()
    {
        QFETCH(bool, accessable);
        openLoaded(accessable);
        QPushButton *button = m_screen->getTaskBtn();
        QCOMPARE(button->isVisible(), accessable);
        QCOMPARE(button->text(), QStringLiteral("领取"));
        const int h = m_screen->height();
        const QRect fields = m_screen->backScrollView()->geometry();
        QCOMPARE(fields.bottom() + 1, accessable ? h - 75 : h);
        if (accessable) {
            QCOMPARE(button->geometry(), QRect(15, h - 70, m_screen->width() - 30, 40));
            QVERIFY(fields.bottom() < button->geometry().top());
        }
    }

    // What the overlay says to each detail answer; the fields stay empty without a record.
    void detailAnswers_data()
    {
        QTest::addColumn<QByteArray>("body"); // empty: an HTTP 500 error page
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expired");
        QTest::newRow("no record in jsonData")
            << QByteArray(R"({"status":1,"statusinfo":"查询成功","jsonData":[]})") << "未获取到工单详情" << false;
        QTest::newRow("refused") << QByteArray(R"({"status":0,"statusinfo":"未找到该工单","jsonData":[]})")
                                 << "未找到该工单" << false;
        QTest::newRow("failure") << QByteArray() << "请求出错" << false;
        QTest::newRow("expired, its text shown too")
            << QByteArray(R"({"status":-1,"statusinfo":"登录已失效"})") << "登录已失效" << true;
    }

    void detailAnswers()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        QFETCH(bool, expired);
        (*m_backend)->script(DetailAction, body.isEmpty() ? SandboxServer::errorPage(500) : SandboxServer::json(body));
        open(othersRow(), true);
        QVERIFY(UiTest::waitForHudText(text, 5000, m_screen));
        QCOMPARE(m_screen->valueView(0)->toPlainText(), QString());
        QCOMPARE(signInShown(), expired);
    }

    // The receive carries the holder; a second tap while it is out sends nothing; a refusal
    // leaves the screen and its button for another try.
    void receiveRefused()
    {
        openLoaded();
        SandboxServer::ScriptedAnswer refused
            = SandboxServer::json(QByteArray(R"({"status":0,"statusInfo":"该工单已被他人领取"})"));
        refused.delayMs = 300;
        (*m_backend)->script(ReceiveAction, refused);
        UiTest::tap(m_screen->getTaskBtn());
        QVERIFY(UiTest::waitForHudText("正在重新获取列表", 2000, m_screen));
        // Tapped again while it is out: the overlay takes the finger, and the button itself would
        // not send it twice either.
        QVERIFY(UiTest::tappable(m_screen->getTaskBtn(), m_screen->getTaskBtn()->rect().center()).contains("ProgressHud"));
        QTest::mouseClick(m_screen->getTaskBtn(), Qt::LeftButton);
        const auto request = m_backend->waitForRequest(ReceiveAction);
        QVERIFY(request);
        QCOMPARE(request->queryValue("taskIds"), QStringLiteral("30023"));
        QCOMPARE(request->queryValue("orgUserId"), QStringLiteral("10388"));
        QCOMPARE(request->queryValue("userId"), QStringLiteral("10231"));
        QVERIFY(UiTest::waitForHudText("该工单已被他人领取", 3000, m_screen));
        QVERIFY(!m_backend->waitForRequest(ReceiveAction, 300));
        QCOMPARE(m_navi->topViewController(), m_screen.data());
        QVERIFY(m_screen->getTaskBtn()->isVisible());

        UiTest::tap(m_screen->getTaskBtn());
        QVERIFY(m_backend->waitForRequest(ReceiveAction));
    }

    void receiveExpired()
    {
        openLoaded();
        (*m_backend)
            ->script(ReceiveAction, SandboxServer::json(QByteArray(R"({"status":-1,"statusInfo":"登录已失效"})")));
        UiTest::tap(m_screen->getTaskBtn());
        QTRY_VERIFY(signInShown());
    }

    // Against the demo back end, from the search: the row opens its detail, the receive returns
    // to the search, which asks its last search again, and the work order has left the others'.
    void receiveReturnsToSearch()
    {
        m_backend->loadDemoData();
        auto *search
            = qobject_cast<TaskSearchViewController *>(Storyboard::instantiate("TaskSearch", "TaskSearchNavi"));
        QVERIFY(search);
        m_navi = push(search);
        QVERIFY(TaskSearchDriver::waitForGroups(search));
        QVERIFY(TaskSearchDriver::chooseDemoMonth(search));
        QVERIFY(TaskSearchDriver::choose(search, search->perStatusSelectField(), "其他人"));
        TaskSearchDriver::search(search);
        QTRY_VERIFY(ids(search->taskListArr()).contains("30023"));
        const auto searched = m_backend->waitForRequest("taskManage/getTaskEssentialsInfo");
        QVERIFY(searched);
        QTRY_VERIFY(UiTest::visibleHudText(search).isNull());

        const int row = int(ids(search->taskListArr()).indexOf("30023"));
        QListView *table = search->tableView();
        table->scrollTo(table->model()->index(row, 0));
        UiTest::tapAt(table->viewport(), table->visualRect(table->model()->index(row, 0)).topLeft() + QPoint(60, 29));
        m_screen = qobject_cast<TaskDetailViewController *>(m_navi->topViewController());
        QVERIFY(m_screen);
        QTRY_COMPARE(m_screen->valueView(2)->toPlainText(), QStringLiteral("GD2025030023"));
        UiTest::tap(m_screen->getTaskBtn());
        // Said on the detail and held until read (not the half second it used to last), then back.
        const QString readable = UiTest::checkReadable(QStringLiteral("领取成功"), 500, m_screen);
        QVERIFY2(readable.isEmpty(), qPrintable(readable));

        QTRY_COMPARE(m_navi->topViewController(), search);
        const auto refreshed = m_backend->waitForRequest("taskManage/getTaskEssentialsInfo");
        QVERIFY(refreshed);
        QCOMPARE(refreshed->query, searched->query);
        QVERIFY(UiTest::waitForHudText("列表刷新成功", 5000, search));
        QVERIFY(!ids(search->taskListArr()).contains("30023"));
        QCOMPARE((*m_backend)->kept("taskReceive").size(), 1);
    }
};

FIELDPAD_TEST_MAIN(TestTaskDetail)
#include "tst_taskdetail.moc"
