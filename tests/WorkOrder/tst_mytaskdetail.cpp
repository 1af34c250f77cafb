// A work order's detail through its real widgets against the in-process back end: the buttons
// each state gets, the fields and the forward history, answers without a record, the state
// refresh on coming back, execute, and the call buttons. The hand-overs: tst_taskhandover.
#include "AlertView.h"
#include "Log.h"
#include "PhoneCall.h"
#include "TabletLayout.h"
#include "TaskChangeHistoryView.h"
#include "TaskPerformController.h"
#include "TestMain.h"
#include "WorkOrderScreenTest.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>

using namespace WorkOrderAnswers;
using namespace WorkOrderTests;

namespace {

// Overlay text that `refresh` compares against to tell whether coming back started a new state
// query; any other overlay text counts as no query.
const QString Refreshing = "正在获取工单当前状态";

// Builds one forward-history entry in which only the reason varies, so `fieldsAndHistory` can
// append a third forward with a reason of its own length.
QJsonObject history(const QString &reason)
{
    return {{"changeReason", reason},
            {"userSendName", "赵磊"},
            {"userRecvName", "张伟"},
            {"changeTime", "2025-03-03 10:12:45"}};
}

} // namespace

// Each test scripts the back end's detail answer, and where needed the list or template answer,
// before it opens the screen, because the screen asks as it opens. `m_log` and `m_dialled` are
// filled through hooks installed once in `initTestCase`.
class TestMyTaskDetail : public WorkOrderScreenTest
{
    Q_OBJECT

    QPointer<NavigationController> m_navi;
    // A `QPointer` reads as null once the screen object is destroyed, so a screen gone between
    // rows is not dereferenced unnoticed.
    QPointer<MyTaskDetailViewController> m_screen;
    // Every message handed to the `Log` sink, in order. It is cleared in `init` and is what
    // `refreshAnswers` counts over.
    QStringList m_log;
    // Each URL the screen tried to open through `PhoneCall`, in order; `calls` expects zero or
    // one.
    QList<QUrl> m_dialled;
    // The value the dial hook returns, so a test can act as a device that cannot dial. It is reset
    // to true for each test.
    bool m_canDial = true;

    // `openDetail` also fills `m_navi`. A failing `QVERIFY` here returns from this helper only, so
    // callers reach their own checks next.
    void open(const QJsonObject &listRow)
    {
        m_screen = openDetail(listRow, &m_navi);
        QVERIFY(m_screen);
    }

    // Use this helper when the next step reads fields, since it waits for the detail answer to be
    // applied.
    void openLoaded(const QJsonObject &listRow)
    {
        open(listRow);
        QVERIFY(m_screen && waitLoaded(m_screen));
    }

    // The baseline for expected heights: the screen's height passed through the tablet layout,
    // minus a per-case amount in the checks.
    int layoutHeight() const { return TabletLayout::layoutHeight(m_screen->height()); }

    // Counts log lines starting with "Yes". `refresh` waits for it to reach 1 after the first
    // came-back query and 2 after the second.
    int refreshAnswers() const { return int(m_log.filter(QRegularExpression("^Yes")).size()); }

private Q_SLOTS:
    // The lambdas capture `this`, so they stay valid only while the test object lives;
    // `cleanupTestCase` removes them.
    void initTestCase()
    {
        // The sink keeps only the message text, ignoring the first two arguments.
        Log::setSink([this](QtMsgType, const QString &, const QString &message) { m_log << message; });
        // The opener records the URL before answering, so a refused dial in `calls` is still seen
        // as attempted.
        PhoneCall::setOpener([this](const QUrl &url) {
            m_dialled << url;
            return m_canDial;
        });
    }

    // Resetting both hooks to empty functions keeps later code from calling into a destroyed test
    // object.
    void cleanupTestCase()
    {
        Log::setSink({});
        PhoneCall::setOpener({});
    }

    // Base `init` runs first because it provides `m_backend`. The per-test resets keep one row
    // from seeing an earlier row's log lines, dials or dial refusal.
    void init()
    {
        WorkOrderScreenTest::init();
        QVERIFY(m_backend);
        m_log.clear();
        m_dialled.clear();
        m_canDial = true;
    }

    // What the state handed over allows, and how much height the fields get.
    void buttonsByState_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("handOver"); // execute, forward, return
        QTest::addColumn<bool>("continues");
        // The amount subtracted from `layoutHeight()` to give the scroll view's expected height.
        QTest::addColumn<int>("fieldsLessThanH");
        // State "1" is the only row expecting execute, forward and return to be visible.
        QTest::newRow("to do") << "1" << true << false << 141;
        QTest::newRow("in progress") << "2" << false << true << 141;
        QTest::newRow("done: nothing, the fields fill the height") << "3" << false << false << 66;
        QTest::newRow("returned") << "7" << false << true << 141;
        QTest::newRow("returned, in progress") << "8" << false << true << 141;
        // An unknown state and an empty state are both expected to look like "done": no buttons,
        // and the smaller subtraction.
        QTest::newRow("unknown state") << "9" << false << false << 66;
        QTest::newRow("no state") << "" << false << false << 66;
    }

    // Visibility is checked right after opening, without waiting for the detail, so the buttons
    // depend on the list row's state alone. The last check still waits for the detail to arrive in
    // every state.
    void buttonsByState()
    {
        QFETCH(QString, state);
        QFETCH(bool, handOver);
        QFETCH(bool, continues);
        QFETCH(int, fieldsLessThanH);
        (*m_backend)->script(DetailAction, detailAnswer({{"taskId", "1"}}));
        open(row("1", state));
        // A button that cannot be found counts as not visible.
        for (const char *name : {"executeBtn", "transpondBtn", "backBtn"}) {
            QPushButton *b = button(m_screen, name);
            QCOMPARE(b != nullptr && b->isVisible(), handOver);
        }
        if (handOver) {
            QCOMPARE(button(m_screen, "executeBtn")->text(), QStringLiteral("执行"));
            QCOMPARE(button(m_screen, "transpondBtn")->text(), QStringLiteral("转发"));
            QCOMPARE(button(m_screen, "backBtn")->text(), QStringLiteral("退回"));
        }
        QCOMPARE(m_screen->continueBtn()->isVisible(), continues);
        if (continues)
            QCOMPARE(m_screen->continueBtn()->text(), QStringLiteral("继续执行"));
        // For example, with a layout height of 1000, state "1" expects 859 and state "3" expects
        // 934.
        QCOMPARE(m_screen->backScrollView()->height(), layoutHeight() - fieldsLessThanH);
        QTRY_VERIFY(!m_screen->taskDetailDict().isEmpty());
    }

    // The 22 fields of the demo work order, as characters (markup included), and its forward
    // history under them, a long reason in a box of its own.
    void fieldsAndHistory()
    {
        // The demo row serves both as the list row opened and as the base of the scripted detail
        // record.
        m_backend->loadDemoData();
        const QJsonObject task = demoTask("30002");
        QJsonObject record = task;
        // Markup and an entity in the name check that values are shown as characters rather than
        // rendered.
        record.insert("merchantName", "<b>京味斋</b>&amp;");
        QJsonArray entries = record.value("changeReason").toArray();
        // The demo record has two forwards; appending one makes the three that the height check
        // expects.
        QCOMPARE(entries.size(), 2);
        // The reason is 20 copies of one character, long enough to be placed in a text box rather
        // than a label.
        entries.append(history(QString(20, QChar(0x56E0))));
        record.insert("changeReason", entries);
        (*m_backend)->script(DetailAction, detailAnswer(record));
        openLoaded(task);
        // Value views are read by index, from 0 through 21 for the 22 fields; index 1 is the
        // merchant name.
        QCOMPARE(m_screen->valueView(0)->toPlainText(), task.value("merchantNo").toString());
        QCOMPARE(m_screen->valueView(1)->toPlainText(), QStringLiteral("<b>京味斋</b>&amp;"));
        QCOMPARE(m_screen->valueView(21)->toPlainText(), task.value("taskRemark").toString());
        // The object name is "valueView" followed by 100 plus the index: index 12 gives
        // `valueView112`, and index 1 gives the `valueView101` used in
        // `fieldsLookWithoutStyleSheets`.
        QCOMPARE(m_screen->valueView(12)->objectName(), QStringLiteral("valueView112"));
        QCOMPARE(m_screen->valueView(12)->toPlainText(), task.value("callerId").toString());

        TaskChangeHistoryView *historyView = m_screen->historyView();
        QVERIFY(historyView);
        // `u` is one twelfth of the height left after subtracting 66. For example, a layout height
        // of 1266 gives u = 100.
        const double u = (layoutHeight() - 66) / 12.0;
        // With u = 100, three forwards give a history view 800 pixels tall.
        QCOMPARE(historyView->height(), qRound(8 * u)); // three forwards
        QCOMPARE(historyView->findChildren<QPlainTextEdit *>("reasonTextView").size(), 1); // 21 characters or more
        const auto shortReasons = historyView->findChildren<QLabel *>("reasonLabel");
        QCOMPARE(shortReasons.size(), 2);
        // Short reasons are plain text, so any markup in a reason is shown literally.
        for (QLabel *label : shortReasons)
            QCOMPARE(label->textFormat(), Qt::PlainText);
        // The scroll content reaches at least the history's bottom edge, so the history can be
        // scrolled fully into view.
        QVERIFY(m_screen->backScrollView()->widget()->height() >= historyView->geometry().bottom());

        // Waits for the overlay to go before probing, since an overlay would cover the fields. An
        // empty string from `tappable` is taken as nothing covering that point.
        QTRY_VERIFY(UiTest::visibleHudText(m_screen).isNull());
        QScrollBar *scroll = m_screen->backScrollView()->verticalScrollBar();
        QWidget *viewport = m_screen->backScrollView()->viewport();
        // True when the widget's rectangle, mapped into viewport coordinates, lies entirely inside
        // the viewport.
        const auto showsWhole = [viewport](QWidget *w) {
            return viewport->rect().contains(QRect(w->mapTo(viewport, QPoint(0, 0)), w->size()));
        };
        QVERIFY(showsWhole(m_screen->valueView(0)));
        QCOMPARE(UiTest::tappable(m_screen->valueView(0), m_screen->valueView(0)->rect().center()), QString());
        // Screenshots are written for viewing only; nothing is compared against them.
        UiTest::grab(Window::instance(), "mytaskdetail-top.png");
        // A text view is brought in by its cursor: its first line shows.
        m_screen->backScrollView()->ensureWidgetVisible(m_screen->valueView(7), 0, 0);
        // A positive value shows that `ensureWidgetVisible` had to scroll to reach the eighth
        // field.
        QVERIFY(scroll->value() > 0);
        // Probes 10 pixels below the view's top, where its first line sits, rather than its
        // centre.
        QCOMPARE(UiTest::tappable(m_screen->valueView(7), QPoint(m_screen->valueView(7)->width() / 2, 10)), QString());
        UiTest::grab(Window::instance(), "mytaskdetail-calls.png");
        QVERIFY(scroll->maximum() > 0);
        // Scrolling to the maximum shows the end of the content, where the history sits.
        scroll->setValue(scroll->maximum());
        // At the bottom the whole history shows, its long reason reachable.
        QVERIFY(showsWhole(historyView));
        auto *longReason = historyView->findChild<QPlainTextEdit *>("reasonTextView");
        QCOMPARE(UiTest::tappable(longReason, longReason->rect().center()), QString());
        QVERIFY(longReason->toPlainText().size() > 20);
        UiTest::grab(Window::instance(), "mytaskdetail-history.png");
    }

    // A detail that carries no record: the screen says so and stays usable.
    void noRecord_data()
    {
        QTest::addColumn<QByteArray>("body"); // empty: an HTTP 500
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expired");
        // With status 1 and an empty `jsonData`, the server's own `statusinfo` is what is shown.
        QTest::newRow("empty jsonData") << QByteArray(R"({"status":1,"statusinfo":"查询成功","jsonData":[]})")
                                        << "查询成功" << false;
        // Without `statusinfo`, the generic error text is shown instead.
        QTest::newRow("empty jsonData, no text") << QByteArray(R"({"status":1,"jsonData":[]})") << "请求出错" << false;
        QTest::newRow("jsonData not a list")
            << QByteArray(R"({"status":1,"statusinfo":"","jsonData":{"a":1}})") << "请求出错" << false;
        // A list whose first element is not an object is treated as carrying no record.
        QTest::newRow("a list without a record")
            << QByteArray(R"({"status":1,"statusinfo":"无记录","jsonData":["x"]})") << "无记录" << false;
        QTest::newRow("refused") << QByteArray(R"({"status":0,"statusinfo":"未找到该工单","jsonData":[]})")
                                 << "未找到该工单" << false;
        // The empty body selects an HTTP 500 page in `noRecord`.
        QTest::newRow("failure") << QByteArray() << "请求出错" << false;
        // Only status -1 is expected to bring up sign-in.
        QTest::newRow("expired") << QByteArray(R"({"status":-1,"statusinfo":"登录已失效"})") << "登录已失效" << true;
    }

    void noRecord()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        QFETCH(bool, expired);
        (*m_backend)->script(DetailAction, body.isEmpty() ? SandboxServer::errorPage(500) : SandboxServer::json(body));
        open(row("30001", "1"));
        QVERIFY(UiTest::waitForHudText(text, 3000, m_screen));
        QCOMPARE(signInShown(), expired);
        QVERIFY(m_screen->taskDetailDict().isEmpty());
        // The first field stays empty, so nothing from an earlier record or from the body is
        // shown.
        QCOMPARE(m_screen->valueView(0)->toPlainText(), QString());
        // Only this row taps return, to show that the screen still reacts: the return button opens
        // its box even without a record.
        if (QTest::currentDataTag() == QLatin1String("empty jsonData")) {
            UiTest::tap(button(m_screen, "backBtn"));
            QVERIFY(m_screen->box());
        }
    }

    // Coming back to a work order that was to do asks the to-do list for its state; the first
    // appearance does not, nor does one once the state is no longer to do.
    void refresh_data()
    {
        QTest::addColumn<QString>("handedState");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("asksAgain");
        // The listed answer contains work order 30001 still in state "1", next to another entry.
        const QByteArray listed = R"({"status":1,"statusInfo":"查询成功","taskList":[{"id":"7","taskState":"1"},)"
                                  R"({"id":"30001","taskState":"1"}]})";
        QTest::newRow("still to do") << "1" << listed << "1" << true;
        // When the list is non-empty and 30001 is absent, the state becomes "2" and the second
        // return does not query again.
        QTest::newRow("gone from a non-empty list: started")
            << "1" << QByteArray(R"({"status":1,"statusInfo":"查询成功","taskList":[{"id":"7","taskState":"1"}]})")
            << "2" << false;
        // A numeric id matches the string id of the work order.
        QTest::newRow("listed with an id sent as a number")
            << "1" << QByteArray(R"({"status":1,"statusInfo":"查询成功","taskList":[{"id":30001,"taskState":"1"}]})")
            << "1" << true;
        // An empty list and a refusal both leave the state at "1", so the next return queries
        // again.
        QTest::newRow("empty list: unchanged")
            << "1" << QByteArray(R"({"status":1,"statusInfo":"查询成功","taskList":[]})") << "1" << true;
        QTest::newRow("refused: unchanged")
            << "1" << QByteArray(R"({"status":0,"statusInfo":"系统繁忙"})") << "1" << true;
        // Handed state "2" never queries, so `listed` is never requested in this row.
        QTest::newRow("in progress: never asks") << "2" << listed << "2" << false;
    }

    void refresh()
    {
        QFETCH(QString, handedState);
        QFETCH(QByteArray, answer);
        QFETCH(QString, state);
        QFETCH(bool, asksAgain);
        (*m_backend)->script(DetailAction, detailAnswer({{"taskId", "30001"}}));
        (*m_backend)->script(ListAction, SandboxServer::json(answer));
        // The loading overlay is checked straight after opening, without waiting, to show it
        // appears as the request leaves.
        open(row("30001", handedState));
        // The overlay names what is asked as soon as it is asked.
        QCOMPARE(UiTest::visibleHudText(m_screen), QStringLiteral("加载中"));
        QTRY_VERIFY(!m_screen->taskDetailDict().isEmpty());

        // Simulates coming back to the detail from a screen pushed above it.
        appearAgain(m_navi);
        QCOMPARE(UiTest::visibleHudText(m_screen) == Refreshing, handedState == "1");
        if (handedState == "1") {
            const auto request = m_backend->waitForRequest(ListAction);
            QVERIFY(request);
            // The whole query is compared, trailing "&" included, so any change in parameter order
            // or values fails here.
            QCOMPARE(request->query,
                     QStringLiteral("taskNo=&perStatus=1&fakeUserId=0&pageSize=1000&pageNo=1"
                                    "&orgId=1100&userId=10231&taskStatus=1&orgCode=1100&"));
            QTRY_COMPARE(refreshAnswers(), 1);
        }
        // The state after the first came-back query decides whether the second return queries
        // again.
        QCOMPARE(m_screen->taskInfoDic().value("taskState").toString(), state);
        appearAgain(m_navi);
        QCOMPARE(UiTest::visibleHudText(m_screen) == Refreshing, asksAgain);
        if (asksAgain)
            QTRY_COMPARE(refreshAnswers(), 2);
        // At most one list request per return; with two returns, more would mean a duplicate
        // query.
        QVERIFY((*m_backend)->requestsFor(ListAction).size() <= 2);
    }

    // Execute asks first; "否" stays, "是" goes to the perform screen with the detail record, the
    // state and whether the work order came back; "继续执行" goes there at once. Nothing is sent
    // from the detail either way.
    void execute_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("isBackTask");
        QTest::newRow("to do: execute") << "1" << false;
        QTest::newRow("returned: continue") << "7" << true;
    }

    void execute()
    {
        QFETCH(QString, state);
        QFETCH(bool, isBackTask);
        // `taskTypeId` is included because the perform screen's template request depends on the
        // record.
        const QJsonObject record {{"taskId", "30001"}, {"taskNo", "GD2025030001"}, {"taskTypeId", "3"}};
        (*m_backend)->script(DetailAction, detailAnswer(record));
        (*m_backend)
            ->script("taskManage/getTaskTemplet",
                     SandboxServer::json(QJsonObject {{"status", 1}, {"taskList", QJsonArray()}}));
        m_screen = openDetail(row("30001", state), &m_navi);
        QVERIFY(m_screen);
        // Set before the detail arrives; `perform->isBackTask()` must later match it.
        m_screen->setIsBackTask(isBackTask);
        QVERIFY(waitLoaded(m_screen));
        if (state == "1") {
            UiTest::tap(button(m_screen, "executeBtn"));
            QCOMPARE(AlertView::openAlerts().size(), 1);
            AlertView *alert = AlertView::openAlerts().first();
            QCOMPARE(alert->title(), QStringLiteral("注意"));
            QCOMPARE(alert->message(), QStringLiteral("一旦执行便无法取消，是否继续？"));
            // 否 on the left, 是 on the right, as every yes/no question of the app.
            QPushButton *no = UiTest::find<QPushButton>(alert, "alertButton0");
            QPushButton *yes = UiTest::find<QPushButton>(alert, "alertButton1");
            QCOMPARE(no->text(), QStringLiteral("否"));
            QCOMPARE(yes->text(), QStringLiteral("是"));
            // Left and right are compared by geometry, so "否" must end before "是" begins.
            QVERIFY(no->geometry().right() < yes->geometry().left());
            UiTest::tap(no);
            QTRY_VERIFY(AlertView::openAlerts().isEmpty());
            // Answering "否" keeps the detail on top and pushes nothing.
            QCOMPARE(m_navi->topViewController(), m_screen.data());

            UiTest::tap(button(m_screen, "executeBtn"));
            QCOMPARE(AlertView::openAlerts().size(), 1);
            UiTest::tap(UiTest::find<QPushButton>(AlertView::openAlerts().first(), "alertButton1"));
        } else {
            UiTest::tap(button(m_screen, "continueBtn"));
        }
        TaskPerformController *perform = nullptr;
        QTRY_VERIFY((perform = qobject_cast<TaskPerformController *>(m_navi->topViewController())));
        // The perform screen receives the detail record as given, as a variant map.
        QCOMPARE(perform->taskDetailDic(), record.toVariantMap());
        // The state string is handed on as an integer, for example "7" becomes 7.
        QCOMPARE(perform->taskState(), state.toInt());
        QCOMPARE(perform->isBackTask(), isBackTask);
        // Exactly one detail request: opening the perform screen sends nothing more from the
        // detail.
        QCOMPARE((*m_backend)->requestsFor(DetailAction).size(), 1);
        // The template request is expected once the perform screen is up.
        QVERIFY(m_backend->waitForRequest("taskManage/getTaskTemplet"));
    }

    // The call buttons dial the record's numbers, only numbers a phone can dial, and say so when
    // nothing here can call.
    void calls_data()
    {
        QTest::addColumn<QString>("buttonName");
        QTest::addColumn<QJsonValue>("number");
        QTest::addColumn<bool>("canDial");
        QTest::addColumn<QString>("dialled"); // empty: nothing
        QTest::addColumn<QString>("said");
        QTest::newRow("contact's phone") << "tellbtnA" << QJsonValue("010-62001234") << true << "tel:010-62001234"
                                         << "";
        // Spaces are removed before dialling, so "138 1101 2345" dials as 13811012345.
        QTest::newRow("mobile, spaced") << "tellbtnB" << QJsonValue("138 1101 2345") << true << "tel:13811012345"
                                        << "";
        // A numeric JSON value is dialled as its digits.
        QTest::newRow("caller id as a number") << "tellbtnC" << QJsonValue(95516) << true << "tel:95516"
                                               << "";
        // A null number shows an overlay text and dials nothing.
        QTest::newRow("null") << "tellbtnA" << QJsonValue(QJsonValue::Null) << true << ""
                              << "号码为空";
        // A number with characters other than digits is refused before any dial attempt.
        QTest::newRow("not a number") << "tellbtnC" << QJsonValue("95516;ext=1") << true << ""
                                      << "号码有误，无法拨打";
        // The dial is attempted, but the hook returns false, so the screen answers with an alert
        // instead of an overlay.
        QTest::newRow("nothing here can call") << "tellbtnB" << QJsonValue("13811012345") << false << "tel:13811012345"
                                               << "无法拨打电话";
    }

    void calls()
    {
        QFETCH(QString, buttonName);
        QFETCH(QJsonValue, number);
        QFETCH(bool, canDial);
        QFETCH(QString, dialled);
        QFETCH(QString, said);
        // Maps each call button to the record field it dials.
        static const QHash<QString, QString> keys {
            {"tellbtnA", "contactTel"}, {"tellbtnB", "contactMobile"}, {"tellbtnC", "callerId"}};
        (*m_backend)->script(DetailAction, detailAnswer({{"taskId", "30001"}, {keys.value(buttonName), number}}));
        // State "3" shows no hand-over buttons; `openLoaded` makes sure the number is in place
        // before the tap.
        openLoaded(row("30001", "3"));
        // Set after loading, so only the tap sees the refusal.
        m_canDial = canDial;
        UiTest::tap(button(m_screen, buttonName));
        QCOMPARE(m_dialled.size(), dialled.isEmpty() ? 0 : 1);
        if (!dialled.isEmpty())
            QCOMPARE(m_dialled.first().toString(QUrl::FullyEncoded), dialled);
        if (said.isEmpty()) {
            const QString shown = UiTest::visibleHudText(m_screen);
            // The "查询成功" overlay left over from loading is tolerated; any other text fails and is
            // printed.
            QVERIFY2(shown.isNull() || shown == QStringLiteral("查询成功"), qPrintable(shown));
            QVERIFY(AlertView::openAlerts().isEmpty());
        } else if (canDial) {
            QCOMPARE(UiTest::visibleHudText(m_screen), said);
        } else {
            QCOMPARE(AlertView::openAlerts().size(), 1);
            QCOMPARE(AlertView::openAlerts().first()->title(), said);
            QVERIFY(AlertView::openAlerts().first()->message().contains("13811012345"));
        }
    }

    // "执行" and "继续执行" act on the detail record: until it has come they cannot be tapped,
    // and an answer without a record leaves them so. The perform screen never opens empty.
    void performWaitsForTheDetail_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("buttonName");
        QTest::addColumn<bool>("withRecord");
        QTest::newRow("to do") << "1" << "executeBtn" << true;
        QTest::newRow("in progress") << "2" << "continueBtn" << true;
        QTest::newRow("returned") << "7" << "continueBtn" << true;
        QTest::newRow("to do, no record") << "1" << "executeBtn" << false;
        QTest::newRow("in progress, no record") << "2" << "continueBtn" << false;
    }

    void performWaitsForTheDetail()
    {
        QFETCH(QString, state);
        QFETCH(QString, buttonName);
        QFETCH(bool, withRecord);
        // With a record, the answer carries `taskTypeId`; without one, it is a success with an
        // empty `jsonData`.
        SandboxServer::ScriptedAnswer slow = withRecord
            ? detailAnswer({{"taskId", "30001"}, {"taskTypeId", "3"}})
            : SandboxServer::json(QJsonObject {{"status", 1}, {"statusinfo", "查询成功"}, {"jsonData", QJsonArray()}});
        // A 400 ms delay keeps the detail outstanding while the button is checked and pressed.
        slow.delayMs = 400;
        (*m_backend)->script(DetailAction, slow);
        (*m_backend)
            ->script("taskManage/getTaskTemplet",
                     SandboxServer::json(QJsonObject {{"status", 1}, {"taskList", QJsonArray()}}));
        open(row("30001", state));
        QPushButton *perform = button(m_screen, buttonName);
        QVERIFY(perform && perform->isVisible());
        // Visible but disabled from the start, since its visibility comes from the list row's
        // state.
        QVERIFY(!perform->isEnabled());
        // The loading overlay takes a finger while the detail is out; pressed all the same, the
        // button does nothing.
        QTest::mouseClick(perform, Qt::LeftButton);
        QVERIFY(AlertView::openAlerts().isEmpty());
        QCOMPARE(m_navi->topViewController(), m_screen.data());

        QVERIFY(m_backend->waitForRequest(DetailAction));
        // Waits for the answer's own overlay text, which comes in both rows, so the enabled check
        // follows the answer.
        QTRY_VERIFY(UiTest::visibleHudText(m_screen) == QStringLiteral("查询成功"));
        // Enabled only when the answer carried a record.
        QCOMPARE(perform->isEnabled(), withRecord);
        if (!withRecord) {
            UiTest::tap(perform);
            QVERIFY(AlertView::openAlerts().isEmpty());
            QCOMPARE(m_navi->topViewController(), m_screen.data());
            // No template request means the perform screen was never created.
            QVERIFY((*m_backend)->requestsFor("taskManage/getTaskTemplet").isEmpty());
            return;
        }
        if (state == "1") {
            UiTest::tap(perform);
            QCOMPARE(AlertView::openAlerts().size(), 1);
            UiTest::tap(UiTest::find<QPushButton>(AlertView::openAlerts().first(), "alertButton1"));
        } else {
            UiTest::tap(perform);
        }
        TaskPerformController *screen = nullptr;
        QTRY_VERIFY((screen = qobject_cast<TaskPerformController *>(m_navi->topViewController())));
        // The perform screen holds the record that arrived after the delay.
        QCOMPARE(screen->taskDetailDic().value("taskId").toString(), QStringLiteral("30001"));
        const auto templet = m_backend->waitForRequest("taskManage/getTaskTemplet");
        QVERIFY(templet);
        // The template query carries the record's `taskTypeId`.
        QCOMPARE(templet->queryValue("taskTypeId"), QStringLiteral("3"));
    }

    // The fields' labels and value boxes take their look from palette and font, not from a style
    // sheet each (Qt keeps a cache entry for every widget that had one, long after it is gone):
    // dark grey labels of 17 pixels; white boxes in a light grey line with grey text.
    void fieldsLookWithoutStyleSheets()
    {
        (*m_backend)->script(DetailAction, detailAnswer({{"taskId", "30001"}, {"merchantName", "鲜丰水果"}}));
        // State "3" keeps the fields free of hand-over buttons.
        openLoaded(row("30001", "3"));
        auto *label = UiTest::find<QLabel>(m_screen, "label1");
        auto *value = UiTest::find<QPlainTextEdit>(m_screen, "valueView101");
        QVERIFY(label && value);
        QCOMPARE(value->toPlainText(), QStringLiteral("鲜丰水果"));
        // Every widget named `label` or `valueView` followed by digits must have an empty style
        // sheet; the failing name is printed.
        for (QWidget *field : m_screen->findChildren<QWidget *>(QRegularExpression("^(label|valueView)\\d+$")))
            QVERIFY2(field->styleSheet().isEmpty(), qPrintable(field->objectName()));
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(60, 60, 60));
        QCOMPARE(label->font().pixelSize(), 17);
        QCOMPARE(value->font().pixelSize(), 17);

        // Samples the rendered box: the middle of its top and left edges must be line grey, and a
        // point 3 pixels inside the bottom-right corner must be white.
        const QImage shot = value->grab().toImage();
        const QRect box = shot.rect();
        QCOMPARE(QColor(shot.pixel(box.center().x(), 0)), QColor(200, 200, 200));
        QCOMPARE(QColor(shot.pixel(0, box.center().y())), QColor(200, 200, 200));
        QCOMPARE(QColor(shot.pixel(box.right() - 3, box.bottom() - 3)), QColor(Qt::white));
        // The darkest grey inside the one-pixel border stands for the text colour; it must fall
        // between 110 and 130.
        int darkest = 255;
        for (int y = 1; y < box.height() - 1; ++y)
            for (int x = 1; x < box.width() - 1; ++x)
                darkest = std::min(darkest, qGray(shot.pixel(x, y)));
        QVERIFY2(darkest >= 110 && darkest <= 130, qPrintable(QString::number(darkest)));
    }
};

FIELDPAD_TEST_MAIN(TestMyTaskDetail)
#include "tst_mytaskdetail.moc"
