// My work orders through their real widgets against the in-process back end: what opening,
// the segments and coming back ask, which rows each segment shows, the answers that empty, keep
// or end the list, a late answer to an older query, the map button, how a row's texts are shown,
// and a tap on a row.
#include "Log.h"
#include "MyTaskDetailViewController.h"
#include "MyTaskRowPainter.h"
#include "MyTaskViewController.h"
#include "SegmentedControl.h"
#include "TaskMapViewController.h"
#include "TestMain.h"
#include "WorkOrderScreenTest.h"

#include <QListView>
#include <QPushButton>
#include <QScrollArea>

using namespace WorkOrderAnswers;
using namespace WorkOrderTests;

namespace {

QString listQuery(int state)
{
    return QStringLiteral("taskNo=&perStatus=1&fakeUserId=0&pageSize=1000&pageNo=1&orgId=1100&userId=10231"
                          "&taskStatus=%1&orgCode=1100&")
        .arg(state);
}

// Every state a list answer can hold, in answer order.
QJsonArray mixedRows()
{
    return {row("11", "1"), row("21", "2"), row("31", "3"), row("12", "1"),
            row("71", "7"), row("81", "8"), row("91", "9"), row("32", "3")};
}

} // namespace

class TestMyTask : public WorkOrderScreenTest
{
    Q_OBJECT

    QPointer<NavigationController> m_navi;
    QPointer<MyTaskViewController> m_screen;
    QStringList m_log;

    // Opened on the mixed answer, both of its first queries answered.
    void openAnswered()
    {
        (*m_backend)->script(ListAction, listAnswer(mixedRows()));
        open();
        QTRY_COMPARE(answersLogged(), 2);
        // The rows are made from the answer on a worker: the answer logged is not yet the rows shown.
        QTRY_COMPARE(m_screen->allTaskArr().size(), 8);
    }

    // The ids a segment shows of mixedRows(), once its rows are made.
    static QStringList shownIn(int segment)
    {
        static const QList<QStringList> shown = {
            {"11", "12"}, {"21"}, {"31", "32"}, {"11", "21", "31", "12", "71", "81", "91", "32"}};
        return shown.value(segment);
    }

    void open()
    {
        m_screen = qobject_cast<MyTaskViewController *>(Storyboard::instantiate("MyTask", "MyTaskNavi"));
        QVERIFY(m_screen);
        m_navi = push(m_screen);
    }

    // Answers taken (logged "Yes" and the text) and failures (logged "NO").
    int answersLogged() const { return int(m_log.filter(QRegularExpression("^(Yes\\{|NO)")).size()); }

    void tapSegment(int index)
    {
        SegmentedControl *segmented = m_screen->segmented();
        UiTest::tapAt(segmented, segmented->segmentRect(index).center());
    }

private Q_SLOTS:
    void initTestCase()
    {
        Log::setSink([this](QtMsgType, const QString &, const QString &message) { m_log << message; });
    }

    void cleanupTestCase() { Log::setSink({}); }

    void init()
    {
        WorkOrderScreenTest::init();
        QVERIFY(m_backend);
        m_log.clear();
    }

    // The load asks the to-do list and the first appearance asks it again: two identical
    // queries of the user's own work orders, page 1 of 1,000.
    void openingAsksToDo()
    {
        (*m_backend)->script(ListAction, listAnswer(mixedRows()));
        open();
        for (int i = 0; i < 2; ++i) {
            const auto request = m_backend->waitForRequest(ListAction);
            QVERIFY(request);
            QCOMPARE(request->query, listQuery(1));
        }
        QTRY_COMPARE(ids(m_screen->tableListArr()), QStringList({"11", "12"}));
        QVERIFY(UiTest::waitForHudText("查询成功", 3000, m_screen));
        QVERIFY(!m_backend->waitForRequest(ListAction, 300));
    }

    // Each segment asks its state; the rows it shows are those of the answer in that state, in
    // answer order; the all segment shows every row, returned ones and unknown states included,
    // which no state list ever holds.
    void segments_data()
    {
        QTest::addColumn<int>("segment");
        QTest::addColumn<int>("asked");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("to do") << 0 << 1 << QStringList {"11", "12"};
        QTest::newRow("in progress") << 1 << 2 << QStringList {"21"};
        QTest::newRow("done") << 2 << 3 << QStringList {"31", "32"};
        QTest::newRow("all") << 3 << 4 << QStringList {"11", "21", "31", "12", "71", "81", "91", "32"};
    }

    void segments()
    {
        QFETCH(int, segment);
        QFETCH(int, asked);
        QFETCH(QStringList, shown);
        openAnswered();
        m_backend->clearRequests();
        if (segment != 0) {
            tapSegment(segment);
            const auto request = m_backend->waitForRequest(ListAction);
            QVERIFY(request);
            QCOMPARE(request->queryValue("taskStatus"), QString::number(asked));
            QTRY_COMPARE(answersLogged(), 3);
        }
        QTRY_COMPARE(ids(m_screen->tableListArr()), shown);
        QCOMPARE(m_screen->tableView()->model()->rowCount(), shown.size());
        QCOMPARE(ids(m_screen->waitTaskArr()), QStringList({"11", "12"}));
        QCOMPARE(ids(m_screen->doingTaskArr()), QStringList({"21"}));
        QCOMPARE(ids(m_screen->doneTaskArr()), QStringList({"31", "32"}));
        QCOMPARE(m_screen->allTaskArr().size(), 8);
    }

    // Coming back asks again for to do and in progress; done and all keep their rows.
    void comingBack_data()
    {
        QTest::addColumn<int>("segment");
        QTest::addColumn<int>("asked"); // 0: nothing
        QTest::newRow("to do") << 0 << 1;
        QTest::newRow("in progress") << 1 << 2;
        QTest::newRow("done") << 2 << 0;
        QTest::newRow("all") << 3 << 0;
    }

    void comingBack()
    {
        QFETCH(int, segment);
        QFETCH(int, asked);
        openAnswered();
        if (segment != 0) {
            tapSegment(segment);
            QTRY_COMPARE(answersLogged(), 3);
        }
        QTRY_COMPARE(ids(m_screen->tableListArr()), shownIn(segment));
        const QVariantList before = m_screen->tableListArr();
        m_backend->clearRequests();
        (*m_backend)->script(ListAction, listAnswer({row("13", "1"), row("22", "2")}));
        appearAgain(m_navi);
        if (asked) {
            const auto request = m_backend->waitForRequest(ListAction);
            QVERIFY(request);
            QCOMPARE(request->query, listQuery(asked));
            QTRY_VERIFY(m_screen->tableListArr() != before);
        } else {
            QVERIFY(!m_backend->waitForRequest(ListAction, 300));
            QCOMPARE(m_screen->tableListArr(), before);
        }
    }

    // What an answer does to the rows on screen and what it says, asked again as the list comes
    // back from a screen above: there a success says nothing of its own after that screen's word.
    void answers_data()
    {
        QTest::addColumn<QByteArray>("body"); // empty: an HTTP 500 error page
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expired");
        QTest::newRow("refused: the table empties")
            << QByteArray(R"({"status":0,"statusInfo":"查询失败","taskList":[]})") << QStringList() << "查询失败"
            << false;
        QTest::newRow("refused as text status")
            << QByteArray(R"({"status":"0","statusInfo":"系统繁忙"})") << QStringList() << "系统繁忙" << false;
        QTest::newRow("failure: the rows stay") << QByteArray() << QStringList {"11", "12"} << "请求出错" << false;
        QTest::newRow("empty list: no rows, no failure")
            << QByteArray(R"({"status":1,"statusInfo":"查询成功","taskList":[]})") << QStringList() << ""
            << false;
        QTest::newRow("no status, with its list")
            << QByteArray(R"({"statusInfo":"查询成功","taskList":[{"id":"14","taskState":"1"}]})") << QStringList {"14"}
            << "" << false;
        // Without a status its text tells nothing (it may well say "查询成功").
        QTest::newRow("no status, no list: refused")
            << QByteArray(R"({"statusInfo":"查询成功"})") << QStringList() << "请求出错" << false;
        QTest::newRow("expired: sign in again, the rows stay")
            << QByteArray(R"({"status":-1,"statusInfo":"登录已失效"})") << QStringList {"11", "12"} << "登录已失效"
            << true;
    }

    void answers()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, shown);
        QFETCH(QString, text);
        QFETCH(bool, expired);
        openAnswered();
        (*m_backend)->script(ListAction, body.isEmpty() ? SandboxServer::errorPage(500) : SandboxServer::json(body));
        appearAgain(m_navi);
        QTRY_COMPARE(answersLogged(), 3);
        if (text.isEmpty()) {
            // A success: its rows, made on a worker after it was logged, and the spinner gone
            // without a word.
            QTRY_COMPARE(ids(m_screen->tableListArr()), shown);
            QTRY_VERIFY(UiTest::visibleHudText(m_screen).isNull());
        } else {
            QTRY_COMPARE(UiTest::visibleHudText(m_screen), text);
        }
        QCOMPARE(ids(m_screen->tableListArr()), shown);
        QCOMPARE(signInShown(), expired);
    }

    // Quick changes of segment: the answer to an older query arrives after the newer one and is
    // not shown, so the in-progress segment never shows the to-do rows.
    void lateAnswerIsNotShown()
    {
        SandboxServer::ScriptedAnswer slow = listAnswer({row("11", "1"), row("12", "1")});
        slow.delayMs = 600;
        (*m_backend)->scriptSequence(ListAction, {slow, slow, listAnswer({row("21", "2")})});
        open();
        QVERIFY(m_backend->waitForRequest(ListAction));
        QVERIFY(m_backend->waitForRequest(ListAction));
        tapSegment(1);
        QVERIFY(m_backend->waitForRequest(ListAction));
        // The newer answer comes first and shows its text, which is gone by the time the older
        // ones are in.
        QVERIFY(UiTest::waitForHudText("查询成功", 2000, m_screen));
        QTRY_COMPARE_WITH_TIMEOUT(answersLogged(), 3, 3000);
        QCOMPARE(ids(m_screen->tableListArr()), QStringList({"21"}));
    }

    // The map shows the to-do rows only, exactly those on screen: from any other segment the
    // button does nothing.
    void mapButton_data()
    {
        QTest::addColumn<int>("segment");
        QTest::addColumn<bool>("opens");
        QTest::newRow("to do") << 0 << true;
        QTest::newRow("in progress") << 1 << false;
        QTest::newRow("done") << 2 << false;
        QTest::newRow("all") << 3 << false;
    }

    void mapButton()
    {
        QFETCH(int, segment);
        QFETCH(bool, opens);
        (*m_backend)->script(ListAction, listAnswer(mixedRows()));
        open();
        if (segment != 0)
            tapSegment(segment);
        QTRY_COMPARE(answersLogged(), segment ? 3 : 2);
        m_log.clear();
        auto *map = UiTest::find<QPushButton>(m_navi->navigationBar(), "mapButton");
        QVERIFY(map);
        UiTest::tap(map);
        if (!opens) {
            QCOMPARE(m_navi->topViewController(), m_screen.data());
            return;
        }
        auto *shown = qobject_cast<TaskMapViewController *>(m_navi->topViewController());
        QVERIFY(shown);
        QCOMPARE(ids(shown->taskList()), ids(m_screen->tableListArr()));
        QCOMPARE(shown->taskList(), m_screen->waitTaskArr());
    }

    // The texts of a row and how many lines each may take.
    void cellTexts_data()
    {
        QTest::addColumn<int>("label");
        QTest::addColumn<QVariant>("value"); // invalid: the key is missing
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lines");
        using Cell = MyTaskRowPainter;
        const QVariant null = QVariant::fromValue(nullptr);
        QTest::newRow("address of 9") << int(Cell::Address) << QVariant("北京市海淀区中关") << "北京市海淀区中关" << 1;
        QTest::newRow("address of 9, counted as shown")
            << int(Cell::Address) << QVariant("海淀区27号1层") << "海淀区27号1层" << 1;
        QTest::newRow("address of 10") << int(Cell::Address) << QVariant("北京市海淀区中关村大")
                                       << "北京市海淀区中关村大" << 2;
        QTest::newRow("address of 18") << int(Cell::Address) << QVariant(QString(18, QChar(0x8DEF)))
                                       << QString(18, QChar(0x8DEF)) << 2;
        QTest::newRow("address of 19") << int(Cell::Address) << QVariant(QString(19, QChar(0x8DEF)))
                                       << QString(19, QChar(0x8DEF)) << 3;
        QTest::newRow("address null") << int(Cell::Address) << null << "null" << 1;
        QTest::newRow("merchant of 7") << int(Cell::MerchantName) << QVariant("鲜丰水果有限公") << "鲜丰水果有限公"
                                       << 1;
        QTest::newRow("merchant of 8") << int(Cell::MerchantName) << QVariant("鲜丰水果有限公司") << "鲜丰水果有限公司"
                                       << 2;
        QTest::newRow("merchant with markup, as its characters")
            << int(Cell::MerchantName) << QVariant("<b>店</b>") << "<b>店</b>" << 2;
        QTest::newRow("merchant missing") << int(Cell::MerchantName) << QVariant() << "" << 1;
        QTest::newRow("type of 8") << int(Cell::Type) << QVariant("终端换机维护培训") << "终端换机维护培训" << 2;
        QTest::newRow("contact of 3") << int(Cell::ContactPerson) << QVariant("周建国") << "周建国" << 1;
        QTest::newRow("contact of 4") << int(Cell::ContactPerson) << QVariant("欧阳建国") << "欧阳建国" << 2;
        QTest::newRow("phone null") << int(Cell::PhoneNum) << null << "null" << 1;
        QTest::newRow("phone as a number") << int(Cell::PhoneNum) << QVariant(13811012345.0) << "13811012345" << 1;
        QTest::newRow("dispatch time null") << int(Cell::Time) << null << "null" << 2;
        QTest::newRow("state text") << int(Cell::State) << QVariant("退回待办") << "退回待办" << 1;
    }

    void cellTexts()
    {
        QFETCH(int, label);
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        QFETCH(int, lines);
        static const char *const keys[] = {"merchantName",  "taskTypeName", "contactPerson", "contactMobile",
                                           "submerAddress", "statusInfo",   "startDate"};
        QVariantMap record;
        if (value.isValid())
            record.insert(keys[label], value);
        const auto shown = MyTaskRowPainter::shown(record, MyTaskRowPainter::Label(label));
        QCOMPARE(shown.text, text);
        QCOMPARE(shown.lines, lines);
    }

    // A tap on a row opens its detail with a copy of that row, not opened from the returned
    // work orders.
    void rowOpensDetail()
    {
        (*m_backend)->script("taskManage/getTaskInfo", detailAnswer({{"taskId", "12"}}));
        openAnswered();
        QListView *table = m_screen->tableView();
        const QModelIndex second = table->model()->index(1, 0);
        UiTest::tapAt(table->viewport(), table->visualRect(second).center());
        QTRY_COMPARE(m_navi->viewControllers().size(), 3);
        auto *detail = qobject_cast<MyTaskDetailViewController *>(m_navi->topViewController());
        QVERIFY(detail);
        QCOMPARE(detail->taskInfoDic(), mixedRows().at(3).toObject().toVariantMap());
        QCOMPARE(m_screen->selectTaskDic().value("id").toString(), QStringLiteral("12"));
        QVERIFY(!detail->isBackTask());
        const auto request = m_backend->waitForRequest("taskManage/getTaskInfo");
        QVERIFY(request);
        QCOMPARE(request->query, QStringLiteral("userId=10231&taskId=12&orgCode=1100&"));
        QTRY_COMPARE(detail->taskDetailDict().value("taskId").toString(), QStringLiteral("12"));
    }

    // The demo user's list as the sandbox serves it, for looking at; the table spans the portrait
    // screen, its last column off the edge, and does not scroll sideways.
    void demoList()
    {
        m_backend->loadDemoData();
        open();
        QTRY_COMPARE(answersLogged(), 2);
        QTRY_VERIFY(UiTest::visibleHudText(m_screen).isNull());
        QCOMPARE(m_screen->tableListArr().size(), 6);
        QCOMPARE(m_screen->listScrollView()->widget()->width(), m_screen->listScrollView()->viewport()->width());
        QCOMPARE(m_screen->tableView()->height(), m_screen->listScrollView()->height());
        UiTest::grab(Window::instance(), "mytask-todo.png");
        tapSegment(3);
        QTRY_COMPARE(m_screen->tableListArr().size(), 12);
        QTRY_VERIFY(UiTest::visibleHudText(m_screen).isNull());
        UiTest::grab(Window::instance(), "mytask-all.png");
    }
};

FIELDPAD_TEST_MAIN(TestMyTask)
#include "tst_mytask.moc"
