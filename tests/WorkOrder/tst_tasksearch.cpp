// The work-order search through its real widgets against the in-process back end (the filter's
// rules as values are tst_tasksearchfilter's): the query the box makes, what each answer does to
// the rows and the box, the receive rule and the receive from a row, the refresh that repeats the
// last successful search, the date pickers, the group list, the keyboard while another screen
// covers the box, and the expired sign-in on each request.
#include "DIYMessageGetBox.h"
#include "DIYSelectField.h"
#include "DIYSelectView.h"
#include "DIYTextField.h"
#include "DatePicker.h"
#include "LayoutCheck.h"
#include "LogWatch.h"
#include "TaskDetailViewController.h"
#include "TaskRowPainter.h"
#include "TaskSearchDriver.h"
#include "TaskSearchViewController.h"
#include "TestMain.h"
#include "WorkOrderScreenTest.h"

#include <QDate>
#include <QLabel>
#include <QListView>

using namespace WorkOrderAnswers;
using namespace WorkOrderTests;

namespace {

// A row held by someone (10231 is the signed-in user) in a state.
QJsonObject heldRow(const QString &id, const QJsonValue &userId, const QJsonValue &state)
{
    QJsonObject r = row(id, "1");
    r.insert("userId", userId);
    r.insert("taskState", state);
    r.insert("taskNo", QString("GD20250300" + id));
    r.insert("managerName", "刘晓东");
    return r;
}

QString today()
{
    return QDate::currentDate().toString("yyyy/MM/dd");
}

} // namespace

class TestTaskSearch : public WorkOrderScreenTest
{
    Q_OBJECT

    QPointer<NavigationController> m_navi;
    QPointer<TaskSearchViewController> m_screen;

    // The screen pushed, its group answer in.
    void open()
    {
        m_screen = qobject_cast<TaskSearchViewController *>(Storyboard::instantiate("TaskSearch", "TaskSearchNavi"));
        QVERIFY(m_screen);
        m_navi = push(m_screen);
    }

    void openWithGroups()
    {
        (*m_backend)
            ->script(GroupAction, groupAnswer({group("110002", "海淀装机二组"), group("110003", "朝阳巡检一组")}));
        open();
        QVERIFY(TaskSearchDriver::waitForGroups(m_screen));
    }

    // A search answered with rows, the box hidden.
    void searchAnswered(const QJsonArray &rows)
    {
        (*m_backend)->script(ListAction, listAnswer(rows));
        TaskSearchDriver::search(m_screen);
        QTRY_COMPARE(m_screen->taskListArr().size(), rows.size());
        QTRY_VERIFY(m_screen->msgBox()->isHidden());
    }

    void tapOperate(int row)
    {
        UiTest::tapAt(m_screen->tableView()->viewport(), m_screen->operateBtnRect(row).center());
    }

    void tapRow(int row)
    {
        QListView *table = m_screen->tableView();
        UiTest::tapAt(table->viewport(), table->visualRect(table->model()->index(row, 0)).topLeft() + QPoint(60, 29));
    }

private Q_SLOTS:
    // Another member's work order that is still to do can be received; the ids and the state are
    // compared as texts, whichever way the back end wrote them.
    void receiveRule_data()
    {
        QTest::addColumn<QVariant>("userId");
        QTest::addColumn<QVariant>("state");
        QTest::addColumn<bool>("receivable");
        QTest::newRow("own, to do") << QVariant("10231") << QVariant("1") << false;
        QTest::newRow("other's, to do") << QVariant("10388") << QVariant("1") << true;
        QTest::newRow("other's, in progress") << QVariant("10388") << QVariant("2") << false;
        QTest::newRow("other's, returned") << QVariant("10388") << QVariant("7") << false;
        QTest::newRow("other's, state as a number") << QVariant("10388") << QVariant(1.0) << true;
        QTest::newRow("other's, state 2 as a number") << QVariant("10388") << QVariant(2.0) << false;
        QTest::newRow("own id as a number") << QVariant(10231.0) << QVariant("1") << false;
        QTest::newRow("other's id as a number") << QVariant(10388.0) << QVariant("1") << true;
        QTest::newRow("state null") << QVariant("10388") << QVariant::fromValue(nullptr) << false;
        QTest::newRow("nobody holds it") << QVariant("") << QVariant("1") << true;
    }

    void receiveRule()
    {
        QFETCH(QVariant, userId);
        QFETCH(QVariant, state);
        QFETCH(bool, receivable);
        const QVariantMap r {{"id", "1"}, {"userId", userId}, {"taskState", state}};
        QCOMPARE(TaskRowPainter::isReceivable(r, "10231"), receivable);
    }

    // The query the box makes from what it shows: the group's id ("全部": none), the number as
    // typed, the dates as shown, the codes of state and holder, the own ids.
    void searchQuery_data()
    {
        QTest::addColumn<bool>("groupsAnswered");
        QTest::addColumn<QString>("groupName");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("holder");
        QTest::addColumn<bool>("demoMonth");
        QTest::addColumn<QString>("query");
        const QString t = today();
        QTest::newRow("as opened") << true << ""
                                   << ""
                                   << ""
                                   << "" << false
                                   << "groupId=&orgId=1100&taskNo=&startTime=" + t + "&endTime=" + t
                + "&userId=10231&fakeUserId=10231&taskStatus=1&perStatus=0&pageSize=100&pageNo=1&orgCode=1100&";
        QTest::newRow("every field chosen")
            << true << "朝阳巡检一组"
            << "GD2025030013"
            << "全部"
            << "其他人" << true
            << "groupId=110003&orgId=1100&taskNo=GD2025030013&startTime=2025/03/01&endTime=2025/03/31"
               "&userId=10231&fakeUserId=10231&taskStatus=4&perStatus=2&pageSize=100&pageNo=1&orgCode=1100&";
        QTest::newRow("group 全部 chosen again, own, done")
            << true << "全部"
            << ""
            << "已办"
            << "本人" << false
            << "groupId=&orgId=1100&taskNo=&startTime=" + t + "&endTime=" + t
                + "&userId=10231&fakeUserId=10231&taskStatus=3&perStatus=1&pageSize=100&pageNo=1&orgCode=1100&";
        QTest::newRow("no group list: every group") << false << ""
                                                    << ""
                                                    << "办理中"
                                                    << "" << false
                                                    << "groupId=&orgId=1100&taskNo=&startTime=" + t + "&endTime=" + t
                + "&userId=10231&fakeUserId=10231&taskStatus=2&perStatus=0&pageSize=100&pageNo=1&orgCode=1100&";
    }

    void searchQuery()
    {
        QFETCH(bool, groupsAnswered);
        QFETCH(QString, groupName);
        QFETCH(QString, number);
        QFETCH(QString, state);
        QFETCH(QString, holder);
        QFETCH(bool, demoMonth);
        QFETCH(QString, query);
        if (groupsAnswered) {
            openWithGroups();
        } else {
            (*m_backend)->script(GroupAction, SandboxServer::errorPage(500));
            open();
            QVERIFY(m_backend->waitForRequest(GroupAction));
            QVERIFY(m_screen->groupSelectField()->title().isNull());
        }
        if (!groupName.isEmpty())
            QVERIFY(TaskSearchDriver::choose(m_screen, m_screen->groupSelectField(), groupName));
        if (!number.isEmpty())
            UiTest::type(m_screen->taskIdTextField(), number);
        if (!state.isEmpty())
            QVERIFY(TaskSearchDriver::choose(m_screen, m_screen->taskStatusSelectField(), state));
        if (!holder.isEmpty())
            QVERIFY(TaskSearchDriver::choose(m_screen, m_screen->perStatusSelectField(), holder));
        if (demoMonth)
            QVERIFY(TaskSearchDriver::chooseDemoMonth(m_screen));
        (*m_backend)->script(ListAction, listAnswer({}));
        TaskSearchDriver::search(m_screen);
        const auto request = m_backend->waitForRequest(ListAction);
        QVERIFY(request);
        QCOMPARE(request->query, query);
    }

    // A refused number says why and sends nothing; the box stays open with what was typed.
    void numberRefused()
    {
        openWithGroups();
        UiTest::type(m_screen->taskIdTextField(), "GD-2025");
        TaskSearchDriver::search(m_screen);
        QVERIFY(UiTest::waitForHudText("工单编号只能包含英文和数字", 3000, m_screen));
        QVERIFY(!m_backend->waitForRequest(ListAction, 300));
        QVERIFY(m_screen->msgBox()->isVisible());
        QCOMPARE(m_screen->taskIdTextField()->text(), QStringLiteral("GD-2025"));
    }

    // What a search answer does, after an earlier search that found two rows: the rows, the box,
    // the search a refresh repeats, the text shown.
    void searchAnswers_data()
    {
        QTest::addColumn<QByteArray>("body"); // empty: an HTTP 500 error page
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<bool>("boxShown");
        QTest::addColumn<bool>("newSearchKept");
        QTest::addColumn<QString>("text");
        QTest::newRow("found: the rows replaced")
            << QByteArray(R"({"status":1,"statusInfo":"查询成功","taskList":[{"id":"13","taskState":"1"}]})")
            << QStringList {"13"} << false << true << "查询成功";
        QTest::newRow("status 1 without a list: no rows")
            << QByteArray(R"({"status":1,"statusInfo":"查询成功"})") << QStringList() << false << true << "查询成功";
        QTest::newRow("refused: the rows stay")
            << QByteArray(R"({"status":0,"statusInfo":"查询条件有误","taskList":[]})") << QStringList {"11", "12"}
            << false << false << "查询条件有误";
        QTest::newRow("failure: the rows stay, the box too")
            << QByteArray() << QStringList {"11", "12"} << true << false << "请求出错";
    }

    void searchAnswers()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, shown);
        QFETCH(bool, boxShown);
        QFETCH(bool, newSearchKept);
        QFETCH(QString, text);
        openWithGroups();
        searchAnswered({row("11", "1"), row("12", "1")});
        const QString first = m_screen->searchInfoUrl();
        QVERIFY(first.contains("taskStatus=1"));

        m_screen->msgBox()->BoxShow();
        QVERIFY(TaskSearchDriver::choose(m_screen, m_screen->taskStatusSelectField(), "已办"));
        (*m_backend)->script(ListAction, body.isEmpty() ? SandboxServer::errorPage(500) : SandboxServer::json(body));
        TaskSearchDriver::search(m_screen);
        QVERIFY(UiTest::waitForHudText(text, 5000, m_screen));
        QCOMPARE(ids(m_screen->taskListArr()), shown);
        QCOMPARE(m_screen->msgBox()->isVisible(), boxShown);
        QCOMPARE(m_screen->searchInfoUrl().contains("taskStatus=3"), newSearchKept);
        if (!newSearchKept)
            QCOMPARE(m_screen->searchInfoUrl(), first);
        QCOMPARE(m_screen->taskStatusSelectField()->title(), QStringLiteral("已办"));
    }

    // A null in a row is kept as an empty text.
    void nullsBecomeEmpty()
    {
        openWithGroups();
        QJsonObject r = heldRow("11", "10388", "1");
        r.insert("merchantName", QJsonValue::Null);
        searchAnswered({r});
        const QVariant name = m_screen->taskListArr().first().toMap().value("merchantName");
        QCOMPARE(name.typeId(), int(QMetaType::QString));
        QCOMPARE(name.toString(), QString(""));
    }

    // Only another member's work order to do has a button that acts: it sends the receive with
    // the holder as orgUserId, once however often it is tapped; the grey ones send nothing and
    // open nothing.
    void receiveButtons()
    {
        openWithGroups();
        searchAnswered({heldRow("11", "10231", "1"), heldRow("12", "10388", "2"), heldRow("13", "10388", "1")});
        m_backend->clearRequests();
        SandboxServer::ScriptedAnswer slow = SandboxServer::json(QByteArray(R"({"status":0,"statusInfo":"已被领取"})"));
        slow.delayMs = 400;
        (*m_backend)->script(ReceiveAction, slow);
        tapOperate(0);
        tapOperate(1);
        QVERIFY(!m_backend->waitForRequest(ReceiveAction, 300));
        QCOMPARE(m_navi->topViewController(), m_screen.data());

        tapOperate(2);
        QVERIFY(UiTest::waitForHudText("正在重新获取列表", 2000, m_screen));
        // Tapped again while it is out: the overlay takes the finger, and the row's button itself
        // would not send it twice either.
        QVERIFY(UiTest::tappable(m_screen->tableView()->viewport(), m_screen->operateBtnRect(2).center())
                    .contains("ProgressHud"));
        QTest::mouseClick(m_screen->tableView()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          m_screen->operateBtnRect(2).center());
        const auto request = m_backend->waitForRequest(ReceiveAction);
        QVERIFY(request);
        QCOMPARE(request->query,
                 QStringLiteral("chanageType=getTask&userId=10231&branchUserId=BJ0231&userName=%E5%BC%A0%E4%BC%9F"
                                "&taskIds=13&orgId=1100&orgCode=1100&orgUserId=10388&"));
        QVERIFY(UiTest::waitForHudText("已被领取", 3000, m_screen));
        QVERIFY(!m_backend->waitForRequest(ReceiveAction, 300));
        // Refused: no refresh.
        QVERIFY(!m_backend->waitForRequest(ListAction, 300));
    }

    // Against the demo back end: a receive from a row, then the list asked again with the search
    // that succeeded, not with what the box shows now.
    void receiveRefreshesLastSearch()
    {
        m_backend->loadDemoData();
        open();
        QVERIFY(TaskSearchDriver::waitForGroups(m_screen));
        QVERIFY(TaskSearchDriver::chooseDemoMonth(m_screen));
        QVERIFY(TaskSearchDriver::choose(m_screen, m_screen->perStatusSelectField(), "其他人"));
        TaskSearchDriver::search(m_screen);
        QTRY_VERIFY(ids(m_screen->taskListArr()).contains("30013"));
        const auto searched = m_backend->waitForRequest(ListAction);
        QVERIFY(searched);

        m_screen->msgBox()->BoxShow();
        QVERIFY(TaskSearchDriver::choose(m_screen, m_screen->taskStatusSelectField(), "已办"));
        UiTest::type(m_screen->taskIdTextField(), "GD2025030099");
        // The box covers the rows: closed by its bar button, it keeps what was typed.
        UiTest::tap(UiTest::find<QPushButton>(m_navi, "rightTopSearchBtn"));
        QVERIFY(m_screen->msgBox()->isHidden());
        const int row = int(ids(m_screen->taskListArr()).indexOf("30013"));
        m_screen->tableView()->scrollTo(m_screen->tableView()->model()->index(row, 0));
        tapOperate(row);
        const auto received = m_backend->waitForRequest(ReceiveAction);
        QVERIFY(received);
        QCOMPARE(received->queryValue("orgUserId"), QStringLiteral("11408"));
        const auto refreshed = m_backend->waitForRequest(ListAction);
        QVERIFY(refreshed);
        QCOMPARE(refreshed->query, searched->query);
        // The receive's own text stays while the rows change under it without a word.
        QVERIFY(UiTest::waitForHudText("领取成功", 5000, m_screen));
        // Now the user's own: no longer among the others' work orders.
        QTRY_VERIFY(!ids(m_screen->taskListArr()).contains("30013"));
        const QString shown = UiTest::visibleHudText(m_screen);
        QVERIFY2(shown.isNull() || shown == QStringLiteral("领取成功"), qPrintable(shown));
        QCOMPARE((*m_backend)->kept("taskReceive").size(), 1);
    }

    // Coming back repeats the last successful search; before any there is nothing to repeat.
    void comingBack()
    {
        openWithGroups();
        appearAgain(m_navi);
        QVERIFY(!m_backend->waitForRequest(ListAction, 300));

        searchAnswered({row("11", "1")});
        const auto searched = m_backend->waitForRequest(ListAction);
        QVERIFY(searched);
        m_backend->clearRequests();
        (*m_backend)->script(ListAction, listAnswer({row("11", "1"), row("12", "1")}));
        appearAgain(m_navi);
        QVERIFY(UiTest::waitForHudText("正在刷新列表", 2000, m_screen));
        const auto request = m_backend->waitForRequest(ListAction);
        QVERIFY(request);
        QCOMPARE(request->query, searched->query);
        QVERIFY(UiTest::waitForHudText("列表刷新成功", 3000, m_screen));
        QCOMPARE(ids(m_screen->taskListArr()), QStringList({"11", "12"}));
    }

    // A refresh that is refused or fails keeps the rows.
    void refreshAnswers_data()
    {
        QTest::addColumn<QByteArray>("body"); // empty: an HTTP 500 error page
        QTest::addColumn<QString>("text");
        QTest::newRow("refused") << QByteArray(R"({"status":0,"statusInfo":"系统繁忙"})") << "列表刷新失败";
        QTest::newRow("failure") << QByteArray() << "请求出错";
    }

    void refreshAnswers()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        openWithGroups();
        searchAnswered({row("11", "1")});
        (*m_backend)->script(ListAction, body.isEmpty() ? SandboxServer::errorPage(500) : SandboxServer::json(body));
        appearAgain(m_navi);
        QVERIFY(UiTest::waitForHudText(text, 3000, m_screen));
        QCOMPARE(ids(m_screen->taskListArr()), QStringList({"11"}));
    }

    // Two searches out at once: the older answer, arriving last, neither shows its rows nor
    // becomes the search a refresh repeats.
    void lateAnswerIsNotShown()
    {
        const LogWatch log;
        openWithGroups();
        SandboxServer::ScriptedAnswer slow = listAnswer({row("11", "1")});
        slow.delayMs = 600;
        (*m_backend)->scriptSequence(ListAction, {slow, listAnswer({row("31", "3")})});
        TaskSearchDriver::search(m_screen);
        QVERIFY(m_backend->waitForRequest(ListAction));
        // The overlay of the search that is out takes a finger's taps: the second search is given
        // to the widgets themselves, to see the answers arrive in the wrong order.
        QVERIFY(UiTest::tappable(m_screen->taskStatusSelectField(), m_screen->taskStatusSelectField()->rect().center())
                    .contains("ProgressHud"));
        QTest::mouseClick(m_screen->taskStatusSelectField(), Qt::LeftButton);
        {
            QListView *table = m_screen->taskStatusSelectView()->tableView();
            const QModelIndexList done = table->model()->match(table->model()->index(0, 0), Qt::DisplayRole, "已办");
            QCOMPARE(done.size(), 1);
            table->scrollTo(done.first());
            QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, table->visualRect(done.first()).center());
        }
        QCOMPARE(m_screen->taskStatusSelectField()->title(), QStringLiteral("已办"));
        QTest::mouseClick(m_screen->msgBox()->button(), Qt::LeftButton);
        QVERIFY(m_backend->waitForRequest(ListAction));
        QTRY_COMPARE(ids(m_screen->taskListArr()), QStringList({"31"}));
        QTRY_VERIFY(!log.lines().filter(QRegularExpression("^answer 200 .*\"id\":\"11\"")).isEmpty());
        QCOMPARE(ids(m_screen->taskListArr()), QStringList({"31"}));
        QVERIFY(m_screen->searchInfoUrl().contains("taskStatus=3"));
    }

    // A date picker starts on the field's date, so closing it untouched keeps the date; each
    // opening makes a new picker.
    void datePickers()
    {
        openWithGroups();
        DIYSelectField *start = m_screen->startTimeSelectField();
        QCOMPARE(start->title(), today());
        QCOMPARE(m_screen->endTimeSelectField()->title(), today());
        QVERIFY(TaskSearchDriver::chooseDate(m_screen, start, QDate(2025, 3, 1)));
        QPointer<DatePicker> first = m_screen->startDatePicker();
        QVERIFY(first && !first->isVisible());
        QVERIFY(!m_screen->backgroundView());

        UiTest::tap(start);
        QVERIFY(m_screen->startDatePicker() != first);
        QCOMPARE(m_screen->startDatePicker()->tag(), int(TaskSearchViewController::StartDatePickerTag));
        QCOMPARE(m_screen->startDatePicker()->date().date(), QDate(2025, 3, 1));
        UiTest::tapAt(m_screen->backgroundView(), QPoint(5, 5));
        QCOMPARE(start->title(), QStringLiteral("2025/03/01"));
        // A start after the end goes as chosen.
        QVERIFY(TaskSearchDriver::chooseDate(m_screen, m_screen->endTimeSelectField(), QDate(2025, 2, 1)));
        QCOMPARE(m_screen->endTimeSelectField()->title(), QStringLiteral("2025/02/01"));
    }

    // The group list in answer order after "全部", each entry sending its own id, also where two
    // share a name; a list opened before the answer asks again and fills when it comes.
    void groupList()
    {
        SandboxServer::ScriptedAnswer slow = SandboxServer::errorPage(500);
        slow.delayMs = 100;
        (*m_backend)
            ->scriptSequence(GroupAction,
                             {slow, groupAnswer({group("1", "海淀组"), group("2", "朝阳组"), group("3", "海淀组")})});
        open();
        QVERIFY(m_backend->waitForRequest(GroupAction));
        UiTest::tap(m_screen->groupSelectField());
        QVERIFY(m_screen->groupSelectView() && m_screen->groupSelectView()->isVisible());
        QVERIFY(m_backend->waitForRequest(GroupAction));
        QTRY_COMPARE(m_screen->groupSelectView()->dataArr(), QStringList({"全部", "海淀组", "朝阳组", "海淀组"}));
        QCOMPARE(m_screen->groupNameArr(), m_screen->groupSelectView()->dataArr());
        QCOMPARE(m_screen->groupSelectField()->title(), QStringLiteral("全部"));
        UiTest::tapAt(m_screen->groupSelectView(), QPoint(5, 5)); // closed without a choice
        QVERIFY(TaskSearchDriver::choose(m_screen, m_screen->groupSelectField(), "海淀组"));
        (*m_backend)->script(ListAction, listAnswer({}));
        TaskSearchDriver::search(m_screen);
        const auto request = m_backend->waitForRequest(ListAction);
        QVERIFY(request);
        QCOMPARE(request->queryValue("groupId"), QStringLiteral("1"));

        // The other "海淀组", the list's last row.
        QTRY_VERIFY(m_screen->msgBox()->isHidden());
        m_screen->rightTopSearchBtn();
        UiTest::tap(m_screen->groupSelectField());
        QListView *table = m_screen->groupSelectView()->tableView();
        const QModelIndex last = table->model()->index(3, 0);
        table->scrollTo(last);
        UiTest::tapAt(table->viewport(), table->visualRect(last).center());
        QCOMPARE(m_screen->groupSelectField()->title(), QStringLiteral("海淀组"));
        TaskSearchDriver::search(m_screen);
        QTRY_COMPARE((*m_backend)->requestsFor(ListAction).size(), 2);
        QCOMPARE((*m_backend)->requestsFor(ListAction).last().queryValue("groupId"), QStringLiteral("3"));
    }

    // A tap on a row (not on its button) opens the detail with that row and its receive rule.
    void rowOpensDetail_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("accessable");
        QTest::newRow("own") << 0 << false;
        QTest::newRow("other's to do") << 1 << true;
    }

    void rowOpensDetail()
    {
        QFETCH(int, row);
        QFETCH(bool, accessable);
        (*m_backend)->script("taskManage/getTaskInfo", detailAnswer({{"taskNo", "GD2025030011"}}));
        openWithGroups();
        searchAnswered({heldRow("11", "10231", "1"), heldRow("12", "10388", "1")});
        tapRow(row);
        auto *detail = qobject_cast<TaskDetailViewController *>(m_navi->topViewController());
        QVERIFY(detail);
        QCOMPARE(m_screen->selectRow(), row);
        QCOMPARE(detail->taskInfoDic(), m_screen->taskListArr().at(row).toMap());
        QCOMPARE(detail->isTaskAccessable(), accessable);
        QCOMPARE(detail->getTaskBtn()->isVisible(), accessable);
    }

    // The bar button shows and hides the box.
    void searchButton()
    {
        openWithGroups();
        auto *button = UiTest::find<QPushButton>(m_navi->navigationBar(), "rightTopSearchBtn");
        QVERIFY(button && m_screen->msgBox()->isVisible());
        UiTest::tap(button);
        QVERIFY(m_screen->msgBox()->isHidden());
        UiTest::tap(button);
        QVERIFY(m_screen->msgBox()->isVisible());
    }

    // The box follows the keyboard only while the screen shows: not under a screen pushed over
    // it, again when it comes back.
    void keyboardWhileCovered()
    {
        openWithGroups();
        DIYMessageGetBox *box = m_screen->msgBox();
        QVERIFY(box->isObservingKeyboard());
        m_navi->pushViewController(new ViewController, false);
        QVERIFY(!box->isObservingKeyboard());
        box->keyboardDidShow(900);
        QCOMPARE(box->panelFrame(), box->centredPanelFrame());
        m_navi->popViewController(false);
        QVERIFY(box->isObservingKeyboard());
        m_screen->taskIdTextField()->setFocus();
        QTRY_VERIFY(m_screen->taskIdTextField()->hasFocus());
        box->keyboardDidShow(900);
        QVERIFY(box->panelFrame().y() < box->centredPanelFrame().y());
    }

    // -1 on each request leads to the sign-in; a search's text shows too and its box goes.
    void expired_data()
    {
        QTest::addColumn<QString>("request");
        QTest::newRow("groups") << "groups";
        QTest::newRow("search") << "search";
        QTest::newRow("refresh") << "refresh";
        QTest::newRow("receive") << "receive";
    }

    void expired()
    {
        QFETCH(QString, request);
        const auto signedOut = SandboxServer::json(QByteArray(R"({"status":-1,"statusInfo":"登录已失效"})"));
        if (request == "groups") {
            (*m_backend)->script(GroupAction, signedOut);
            open();
            QTRY_VERIFY(signInShown());
            return;
        }
        openWithGroups();
        if (request == "search") {
            (*m_backend)->script(ListAction, signedOut);
            TaskSearchDriver::search(m_screen);
            QTRY_VERIFY(signInShown());
            QVERIFY(UiTest::waitForHudText("登录已失效", 2000, m_screen));
            QVERIFY(m_screen->msgBox()->isHidden());
            return;
        }
        searchAnswered({heldRow("13", "10388", "1")});
        if (request == "refresh") {
            (*m_backend)->script(ListAction, signedOut);
            appearAgain(m_navi);
        } else {
            (*m_backend)->script(ReceiveAction, signedOut);
            tapOperate(0);
        }
        QTRY_VERIFY(signInShown());
        QCOMPARE(ids(m_screen->taskListArr()), QStringList({"13"}));
    }

    // The result table fits the screen's width at either size: every column title and every
    // row's "领取" lie inside the screen, nothing reaches beyond its area, and a tap on the
    // button (not only a sideways wheel) receives.
    void tableFitsTheScreen_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::newRow("tablet in portrait") << QSize(768, 1024);
        QTest::newRow("narrower window") << QSize(640, 900);
    }

    void tableFitsTheScreen()
    {
        QFETCH(QSize, window);
        openWithGroups();
        Window::instance()->resize(window);
        QTRY_COMPARE(Window::instance()->size(), window);
        searchAnswered({heldRow("11", "10388", "1"), heldRow("12", "10231", "2")});
        QListView *table = m_screen->tableView();
        QTRY_COMPARE(m_screen->width(), window.width());
        const QRect screen = m_screen->rect();
        const QStringList problems = LayoutCheck::problems(m_screen);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
        for (QLabel *title : table->findChildren<QLabel *>()) {
            const QRect onScreen(title->mapTo(m_screen, QPoint()), title->size());
            QVERIFY2(screen.contains(onScreen), qPrintable(title->text()));
        }
        for (int row = 0; row < 2; ++row) {
            const QRect button = m_screen->operateBtnRect(row);
            QVERIFY(table->viewport()->rect().contains(button));
            const QRect onScreen(table->viewport()->mapTo(m_screen, button.topLeft()), button.size());
            QVERIFY(screen.contains(onScreen));
        }
        (*m_backend)->script(ReceiveAction, SandboxServer::json(QByteArray(R"({"status":1,"statusInfo":"领取成功"})")));
        tapOperate(0);
        const auto request = m_backend->waitForRequest(ReceiveAction);
        QVERIFY(request);
        QCOMPARE(request->queryValue("taskIds"), QStringLiteral("11"));
    }
};

FIELDPAD_TEST_MAIN(TestTaskSearch)
#include "tst_tasksearch.moc"
