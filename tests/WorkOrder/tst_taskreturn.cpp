// The returned work orders through their real widgets against the in-process back end: what
// every appearance asks and shows, the check boxes and select-all, the delete of checked rows
// and what follows, a row opening its detail, the execute button fetching the detail for the
// perform screen (handed over, or nothing where the perform screen is not there), and the
// expired sign-in on each request.
#include "AlertView.h"
#include "LogWatch.h"
#include "MyTaskDetailViewController.h"
#include "TaskInfo.h"
#include "TaskReturnRowPainter.h"
#include "TaskReturnViewController.h"
#include "TestMain.h"
#include "WorkOrderScreenTest.h"

#include <QListView>

using namespace WorkOrderAnswers;
using namespace WorkOrderTests;

namespace {

QJsonObject returnedRow(const QString &id, const QString &state)
{
    QJsonObject r = row(id, state);
    r.insert("needEndDate", "2025-03-23 18:00:00");
    r.insert("dmrejectReason", "签购单照片不清晰");
    return r;
}

QJsonArray threeRows()
{
    return {returnedRow("11", "7"), returnedRow("12", "8"), returnedRow("13", "7")};
}

// The perform screen as it will declare what it is handed.
class PerformStub : public ViewController
{
    Q_OBJECT
    Q_PROPERTY(QVariantMap taskDetailDic MEMBER taskDetailDic)
    Q_PROPERTY(QString taskState MEMBER taskState)
    Q_PROPERTY(bool isBackTask MEMBER isBackTask)

public:
    QVariantMap taskDetailDic;
    QString taskState;
    bool isBackTask = false;
};

} // namespace

class TestTaskReturn : public WorkOrderScreenTest
{
    Q_OBJECT

    QPointer<NavigationController> m_navi;
    QPointer<TaskReturnViewController> m_screen;

    void open()
    {
        m_screen = qobject_cast<TaskReturnViewController *>(Storyboard::instantiate("TaskReturn", "TaskReturn"));
        QVERIFY(m_screen);
        m_navi = push(m_screen);
    }

    // Opened on three rows (ids 11, 12, 13 in states 7, 8, 7), the list's answer in.
    void openWithRows()
    {
        (*m_backend)->script(ReturnedListAction, listAnswer(threeRows()));
        open();
        QTRY_COMPARE(m_screen->taskListArr().size(), 3);
        QVERIFY(m_backend->waitForRequest(ReturnedListAction));
    }

    void tapBox(int row) { UiTest::tapAt(m_screen->tableView()->viewport(), m_screen->selectBtnRect(row).center()); }
    void tapDo(int row) { UiTest::tapAt(m_screen->tableView()->viewport(), m_screen->doBtnRect(row).center()); }
    void tapRow(int row)
    {
        QListView *table = m_screen->tableView();
        UiTest::tapAt(table->viewport(), table->visualRect(table->model()->index(row, 0)).topLeft() + QPoint(140, 25));
    }
    QPushButton *bar(const QString &name) { return UiTest::find<QPushButton>(m_navi->navigationBar(), name); }

    // "删除" with rows checked asks first; answered with "确定" (index 1) or "取消" (index 0).
    bool tapDelete(int answer = 1)
    {
        UiTest::tap(bar("deleteBtn"));
        if (AlertView::openAlerts().size() != 1)
            return false;
        AlertView *alert = AlertView::openAlerts().first();
        if (alert->message() != TaskReturnViewController::deleteQuestion()
            || alert->buttonTitleAtIndex(0) != QStringLiteral("取消")
            || alert->buttonTitleAtIndex(1) != QStringLiteral("确定"))
            return false;
        UiTest::tap(UiTest::find<QPushButton>(alert, QStringLiteral("alertButton%1").arg(answer)));
        return QTest::qWaitFor([] { return AlertView::openAlerts().isEmpty(); }, 3000);
    }

private Q_SLOTS:
    // The own returned list, asked with its "?&"; each row numbered from 1, its button by state,
    // a null shown as nothing.
    void rows()
    {
        QJsonArray rows = threeRows();
        QJsonObject withNull = rows.at(2).toObject();
        withNull.insert("submerAddress", QJsonValue::Null);
        rows.replace(2, withNull);
        (*m_backend)->script(ReturnedListAction, listAnswer(rows));
        open();
        const auto request = m_backend->waitForRequest(ReturnedListAction);
        QVERIFY(request);
        QCOMPARE(request->target,
                 QStringLiteral("/padServer/taskManage/getRejectTaskEssentialsInfo?&orgId=1100&userId=10231"
                                "&pageSize=1000&pageNo=1&orgCode=1100&"));
        QTRY_COMPARE(ids(m_screen->taskListArr()), QStringList({"11", "12", "13"}));
        QCOMPARE(m_screen->selectArr(), QList<int>({0, 0, 0}));
        using Cell = TaskReturnRowPainter;
        const QVariantList shown = m_screen->taskListArr();
        QCOMPARE(Cell::shownText(shown.at(0).toMap(), 0, Cell::Code), QStringLiteral("1"));
        QCOMPARE(Cell::shownText(shown.at(2).toMap(), 2, Cell::Code), QStringLiteral("3"));
        QCOMPARE(Cell::shownText(shown.at(2).toMap(), 2, Cell::Address), QString(""));
        QCOMPARE(Cell::shownText(shown.at(0).toMap(), 0, Cell::Reason), QStringLiteral("签购单照片不清晰"));
        QCOMPARE(Cell::doBtnTitle(TaskInfo::state(shown.at(0).toMap())), QStringLiteral("执行"));
        QCOMPARE(Cell::doBtnTitle(TaskInfo::state(shown.at(1).toMap())), QStringLiteral("继续执行"));
        QCOMPARE(Cell::doBtnTitle(8), QStringLiteral("继续执行"));
        QCOMPARE(Cell::doBtnTitle(2), QString());
        QVERIFY(UiTest::waitForHudText("查询成功", 3000, m_screen));
    }

    // Check boxes toggle their row; select-all checks all, then unchecks all.
    void checking()
    {
        openWithRows();
        tapBox(0);
        tapBox(2);
        QCOMPARE(m_screen->selectArr(), QList<int>({1, 0, 1}));
        tapBox(2);
        QCOMPARE(m_screen->selectArr(), QList<int>({1, 0, 0}));
        QCOMPARE(m_navi->topViewController(), m_screen.data());

        UiTest::tap(bar("selectAllBtn"));
        QCOMPARE(m_screen->selectArr(), QList<int>({1, 1, 1}));
        QCOMPARE(bar("selectAllBtn")->text(), QStringLiteral("取消全选"));
        UiTest::tap(bar("selectAllBtn"));
        QCOMPARE(m_screen->selectArr(), QList<int>({0, 0, 0}));
        QCOMPARE(bar("selectAllBtn")->text(), QStringLiteral("全选"));
    }

    // Rows 0 and 2 deleted: their ids joined by a bare comma; the list is asked again, comes back
    // unchecked, and select-all reads "全选" again.
    void deleteChecked()
    {
        openWithRows();
        UiTest::tap(bar("selectAllBtn"));
        tapBox(1);
        QCOMPARE(m_screen->selectArr(), QList<int>({1, 0, 1}));
        (*m_backend)->script(DeleteAction, statusAnswer(1, "删除成功"));
        (*m_backend)->script(ReturnedListAction, listAnswer({returnedRow("12", "8")}));
        QVERIFY(tapDelete());
        const auto request = m_backend->waitForRequest(DeleteAction);
        QVERIFY(request);
        QCOMPARE(request->query, QStringLiteral("userId=10231&orgCode=1100&taskId=11,13&"));
        QVERIFY(m_backend->waitForRequest(ReturnedListAction));
        QTRY_COMPARE(ids(m_screen->taskListArr()), QStringList({"12"}));
        QCOMPARE(m_screen->selectArr(), QList<int>({0}));
        QVERIFY(!m_screen->isSelectAll());
        QCOMPARE(bar("selectAllBtn")->text(), QStringLiteral("全选"));
        UiTest::tap(bar("selectAllBtn"));
        QCOMPARE(m_screen->selectArr(), QList<int>({1}));
    }

    // Nothing checked still asks (with an empty taskId) and shows the answer; a refusal or a
    // failure asks no list again.
    void deleteAnswers_data()
    {
        QTest::addColumn<bool>("checkFirst");
        QTest::addColumn<QByteArray>("body"); // empty: an HTTP 500 error page
        QTest::addColumn<QString>("taskId");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing checked") << false << QByteArray(R"({"status":0,"statusInfo":"请选择要删除的工单"})")
                                         << ""
                                         << "请选择要删除的工单";
        QTest::newRow("refused") << true << QByteArray(R"({"status":0,"statusInfo":"删除失败"})") << "11"
                                 << "删除失败";
        QTest::newRow("failure") << true << QByteArray() << "11"
                                 << "请求出错";
    }

    void deleteAnswers()
    {
        QFETCH(bool, checkFirst);
        QFETCH(QByteArray, body);
        QFETCH(QString, taskId);
        QFETCH(QString, text);
        openWithRows();
        if (checkFirst)
            tapBox(0);
        (*m_backend)->script(DeleteAction, body.isEmpty() ? SandboxServer::errorPage(500) : SandboxServer::json(body));
        if (checkFirst)
            QVERIFY(tapDelete());
        else
            UiTest::tap(bar("deleteBtn"));
        const auto request = m_backend->waitForRequest(DeleteAction);
        QVERIFY(request);
        QVERIFY(request->hasQueryKey("taskId"));
        QCOMPARE(request->queryValue("taskId"), taskId);
        QVERIFY(UiTest::waitForHudText(text, 3000, m_screen));
        QVERIFY(!m_backend->waitForRequest(ReturnedListAction, 300));
        QCOMPARE(m_screen->taskListArr().size(), 3);
    }

    // Every appearance asks again and clears the checks; a refused or failed list keeps the rows.
    void comingBack_data()
    {
        QTest::addColumn<QByteArray>("body"); // empty: an HTTP 500 error page
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("text");
        QTest::newRow("answered") << QByteArray(
            R"({"status":1,"statusInfo":"查询成功","taskList":[{"id":"12","taskState":"8"}]})")
                                  << QStringList {"12"} << "";
        QTest::newRow("refused: the rows stay")
            << QByteArray(R"({"status":0,"statusInfo":"系统繁忙"})") << QStringList {"11", "12", "13"} << "系统繁忙";
        QTest::newRow("failure: the rows stay") << QByteArray() << QStringList {"11", "12", "13"} << "请求出错";
    }

    void comingBack()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, shown);
        QFETCH(QString, text);
        openWithRows();
        tapBox(1);
        (*m_backend)->script(ReturnedListAction, body.isEmpty() ? SandboxServer::errorPage(500) : SandboxServer::json(body));
        appearAgain(m_navi);
        QVERIFY(m_backend->waitForRequest(ReturnedListAction));
        if (text.isEmpty()) {
            // Back from a screen that has said what it did: the rows come without a word.
            QTRY_COMPARE(ids(m_screen->taskListArr()), shown);
            QVERIFY(UiTest::visibleHudText(m_screen).isNull());
        } else {
            QVERIFY(UiTest::waitForHudText(text, 3000, m_screen));
        }
        QCOMPARE(ids(m_screen->taskListArr()), shown);
    }

    // A tap on a row, off its buttons, opens my work order's detail in its returned-order mode,
    // with a copy of the row; nothing is asked for that.
    void rowOpensDetail()
    {
        openWithRows();
        (*m_backend)->script(DetailAction, detailAnswer({{"taskId", "12"}}));
        tapRow(1);
        auto *detail = qobject_cast<MyTaskDetailViewController *>(m_navi->topViewController());
        QVERIFY(detail);
        QCOMPARE(detail->taskInfoDic(), m_screen->taskListArr().at(1).toMap());
        QVERIFY(detail->isBackTask());
        QCOMPARE(m_screen->selectTaskDic().value("id").toString(), QStringLiteral("12"));
        QCOMPARE(m_screen->selectArr(), QList<int>({0, 0, 0}));
    }

    // The execute button of a state 7 or 8 row fetches the detail as the signed-in user and opens
    // the perform screen with the record, the row's state and the returned-order mode.
    void executeOpensPerform_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("state");
        QTest::newRow("执行, state 7") << 0 << "7";
        QTest::newRow("继续执行, state 8") << 1 << "8";
    }

    void executeOpensPerform()
    {
        QFETCH(int, row);
        QFETCH(QString, state);
        Storyboard::replaceSceneForTesting("MyTask", "doTask", [] { return new PerformStub; });
        openWithRows();
        const QJsonObject record {{"taskId", QString("1" + QString::number(row + 1))}, {"taskNo", "GD2025030011"}};
        SandboxServer::ScriptedAnswer slow = detailAnswer(record);
        slow.delayMs = 200;
        (*m_backend)->script(DetailAction, slow);
        tapDo(row);
        // Tapped again while the detail is out: the overlay takes the finger, and the row's button
        // would not ask twice either.
        QVERIFY(UiTest::tappable(m_screen->tableView()->viewport(), m_screen->doBtnRect(row).center())
                    .contains("ProgressHud"));
        QTest::mouseClick(m_screen->tableView()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          m_screen->doBtnRect(row).center());
        const auto request = m_backend->waitForRequest(DetailAction);
        QVERIFY(request);
        QCOMPARE(request->query, QStringLiteral("userId=10231&taskId=1%1&orgCode=1100&").arg(row + 1));
        QTRY_VERIFY(qobject_cast<PerformStub *>(m_navi->topViewController()));
        auto *perform = qobject_cast<PerformStub *>(m_navi->topViewController());
        QCOMPARE(perform->taskDetailDic, record.toVariantMap());
        QCOMPARE(perform->taskState, state);
        QVERIFY(perform->isBackTask);
        QCOMPARE(m_screen->taskDetailDict(), record.toVariantMap());
        QVERIFY(!m_backend->waitForRequest(DetailAction, 300));
    }

    // Nothing opens where the perform screen is not there yet (the registry says so), nor for a
    // detail answer without a record, a refusal or a failure.
    void executeOpensNothing_data()
    {
        QTest::addColumn<bool>("performRegistered");
        QTest::addColumn<QByteArray>("body"); // empty: an HTTP 500 error page
        QTest::addColumn<QString>("text");
        QTest::newRow("no perform screen")
            << false << QByteArray(R"({"status":1,"statusinfo":"查询成功","jsonData":[{"taskId":"11"}]})")
            << "查询成功";
        QTest::newRow("no record") << true << QByteArray(R"({"status":1,"statusinfo":"查询成功","jsonData":[]})")
                                   << "未获取到工单详情";
        QTest::newRow("refused") << true << QByteArray(R"({"status":0,"statusinfo":"未找到该工单"})") << "未找到该工单";
        QTest::newRow("failure") << true << QByteArray() << "请求出错";
    }

    void executeOpensNothing()
    {
        QFETCH(bool, performRegistered);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        // The real scene stands in for the stub; "no perform screen" is a scene that yields none.
        Storyboard::replaceSceneForTesting("MyTask", "doTask", [performRegistered]() -> ViewController * {
            return performRegistered ? new PerformStub : nullptr;
        });
        openWithRows();
        (*m_backend)->script(DetailAction, body.isEmpty() ? SandboxServer::errorPage(500) : SandboxServer::json(body));
        tapDo(0);
        QVERIFY(UiTest::waitForHudText(text, 3000, m_screen));
        QCOMPARE(m_navi->topViewController(), m_screen.data());
    }

    // -1 on each request leads to the sign-in.
    void expired_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("list") << ReturnedListAction;
        QTest::newRow("delete") << DeleteAction;
        QTest::newRow("detail") << DetailAction;
    }

    void expired()
    {
        QFETCH(QString, action);
        const QByteArray signedOut = R"({"status":-1,"statusInfo":"登录已失效","statusinfo":"登录已失效"})";
        if (action == ReturnedListAction) {
            (*m_backend)->script(ReturnedListAction, SandboxServer::json(signedOut));
            open();
        } else {
            openWithRows();
            (*m_backend)->script(action, SandboxServer::json(signedOut));
            if (action == DeleteAction) {
                tapBox(0);
                QVERIFY(tapDelete());
            }
            else
                tapDo(0);
        }
        QTRY_VERIFY(signInShown());
    }

    // Against the demo back end: both of 张伟's returned work orders checked and deleted; the list
    // comes back empty.
    void deleteFromDemo()
    {
        m_backend->loadDemoData();
        open();
        QTRY_COMPARE(ids(m_screen->taskListArr()), QStringList({"30011", "30012"}));
        QTRY_VERIFY(UiTest::visibleHudText(m_screen).isNull());
        UiTest::tap(bar("selectAllBtn"));
        QVERIFY(tapDelete());
        QTRY_VERIFY(m_screen->taskListArr().isEmpty());
        QCOMPARE((*m_backend)->kept("taskDelete").value(0).value("taskId").toString(), QStringLiteral("30011,30012"));
    }

    // Checked rows are deleted only after "确定": "取消" sends nothing and keeps the checks. After
    // a delete its own text is what shows, while the list comes again under it.
    void deleteAsksFirst()
    {
        openWithRows();
        QTRY_VERIFY(UiTest::visibleHudText(m_screen).isNull());
        tapBox(1);
        (*m_backend)->script(DeleteAction, statusAnswer(1, "删除成功"));
        (*m_backend)->script(ReturnedListAction, listAnswer({returnedRow("11", "7"), returnedRow("13", "7")}));
        m_backend->clearRequests();
        QVERIFY(tapDelete(0));
        QVERIFY(!m_backend->waitForRequest(DeleteAction, 300));
        QCOMPARE(m_screen->selectArr(), QList<int>({0, 1, 0}));

        QVERIFY(tapDelete(1));
        const auto request = m_backend->waitForRequest(DeleteAction);
        QVERIFY(request);
        QCOMPARE(request->queryValue("taskId"), QStringLiteral("12"));
        QVERIFY(UiTest::waitForHudText("删除成功", 3000, m_screen));
        QVERIFY(m_backend->waitForRequest(ReturnedListAction));
        QTRY_COMPARE(ids(m_screen->taskListArr()), QStringList({"11", "13"}));
        const QString shown = UiTest::visibleHudText(m_screen);
        QVERIFY2(shown.isNull() || shown == QStringLiteral("删除成功"), qPrintable(shown));
    }
};

FIELDPAD_TEST_MAIN(TestTaskReturn)
#include "tst_taskreturn.moc"
