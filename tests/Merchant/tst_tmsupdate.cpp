// The terminal-management request list through its real widgets against the in-process back end:
// the queries its opening and its filters send, the rows with their "重传" button (active for a
// failed request only), the retransmission that says it went and asks for the list again with the
// box's filters, and what each answer does to the rows.
#include "DIYMessageGetBox.h"
#include "DIYSelectField.h"
#include "DIYSelectView.h"
#include "DIYTextField.h"
#include "DatePicker.h"
#include "MerchantTests.h"
#include "PaintedRow.h"
#include "ProgressHud.h"
#include "SuccessMessage.h"
#include "TMSTableViewCell.h"
#include "TMSUpdateViewController.h"
#include "TestMain.h"

#include <QDate>
#include <QElapsedTimer>
#include <QPushButton>

using namespace MerchantTests;

namespace {

QString today()
{
    return QDate::currentDate().toString("yyyy/MM/dd");
}

} // namespace

class TestTMSUpdate : public MerchantScreenTest
{
    Q_OBJECT

    QPointer<NavigationController> m_navi;
    QPointer<TMSUpdateViewController> m_screen;

    // Opens the list, answered with rows, and waits until both opening queries are in.
    void open(const QJsonArray &rows)
    {
        (*m_backend)->script(TmsListAction, tmsAnswer(rows));
        m_screen = qobject_cast<TMSUpdateViewController *>(Storyboard::instantiate("TMSUpdate", "TMSUpdateNavi"));
        QVERIFY(m_screen);
        m_navi = push(m_screen);
        QTRY_COMPARE((*m_backend)->requestsFor(TmsListAction).size(), 2);
        QTRY_COMPARE(m_screen->TMSArr().size(), rows.size());
        QTRY_VERIFY(UiTest::visibleHudText(m_screen).isNull());
    }

    // Where the row's "重传" button is, in the list's viewport.
    QPoint buttonCentre(int row)
    {
        QListView *list = m_screen->tableView();
        const QRect rowRect = list->visualRect(list->model()->index(row, 0));
        return m_screen->cell()->operateBtnFrame(rowRect.width()).translated(rowRect.topLeft()).center();
    }

    // Picks the status list's entry (0 to 3) as the user does.
    void chooseStatus(int entry)
    {
        UiTest::tap(m_screen->statusSelectField());
        QTRY_VERIFY(m_screen->statusSelectView() && m_screen->statusSelectView()->isVisible());
        QListView *list = m_screen->statusSelectView()->tableView();
        UiTest::tapAt(list->viewport(), rowCentre(list, entry));
        QTRY_VERIFY(m_screen->statusSelectView()->isHidden());
    }

    void openBox()
    {
        UiTest::tap(UiTest::find<QPushButton>(m_navi, "rigthTopSearchBtn"));
        QVERIFY(m_screen->msgBox()->isVisible());
    }

private Q_SLOTS:
    // Opening asks twice (load and appearance) for today's requests of every status with nothing
    // typed; coming back from the new request asks once more.
    void openingQueries()
    {
        open({tmsRow(1001, 1)});
        QVERIFY(m_screen->msgBox()->isHidden());
        for (const auto &request : (*m_backend)->requestsFor(TmsListAction)) {
            QCOMPARE(request.queryValue("userId"), QString("10231"));
            QCOMPARE(request.queryValue("orgCode"), QString("1100"));
            QCOMPARE(request.queryValue("startTime"), today());
            QCOMPARE(request.queryValue("endTime"), today());
            QCOMPARE(request.queryValue("status"), QString("0"));
            QCOMPARE(request.queryValue("pageSize"), QString("1000"));
            QVERIFY(request.target.contains("&merNo=&startTime="));
        }
        UiTest::tap(UiTest::find<QPushButton>(m_screen, "createBtn"));
        QTRY_COMPARE(m_navi->topViewController()->objectName(), QString("AddTMSViewController"));
        m_navi->popViewController(false);
        QTRY_COMPARE((*m_backend)->requestsFor(TmsListAction).size(), 3);
    }

    // The box's values as the user set them reach the back end: the typed number as typed, the
    // chosen dates (a start after the end as chosen) and the status's code.
    void filtersReachTheBackEnd()
    {
        open({});
        openBox();
        UiTest::type(m_screen->merchantNoTextField(), "898 &status=3");
        chooseStatus(2);
        QCOMPARE(m_screen->statusSelectField()->title(), QString("处理失败"));

        // The picker opens on today whatever the field shows; its date goes in on a touch beside it.
        UiTest::tap(m_screen->startTimeSelectField());
        auto *picker = UiTest::find<DatePicker>(m_screen, "startDatePicker");
        QVERIFY(picker);
        QCOMPARE(picker->date().date(), QDate::currentDate());
        picker->setDate(QDateTime(QDate::currentDate().addDays(3), QTime(12, 0)));
        UiTest::tapAt(UiTest::find<QWidget>(m_screen, "backgroundView"), QPoint(5, 5));
        QTRY_COMPARE(m_screen->startTimeSelectField()->title(), QDate::currentDate().addDays(3).toString("yyyy/MM/dd"));
        // Opened again, the picker is on today, not on the date the field shows.
        UiTest::tap(m_screen->startTimeSelectField());
        QTRY_VERIFY((picker = UiTest::find<DatePicker>(m_screen, "startDatePicker")) && picker->isVisible());
        QCOMPARE(picker->date().date(), QDate::currentDate());
        picker->setDate(QDateTime(QDate::currentDate().addDays(3), QTime(12, 0)));
        UiTest::tapAt(UiTest::find<QWidget>(m_screen, "backgroundView"), QPoint(5, 5));
        QTRY_VERIFY(!picker->isVisible());

        (*m_backend)->clearRequests();
        UiTest::tap(UiTest::find<QPushButton>(m_screen->msgBox(), "queryButton"));
        const auto request = m_backend->waitForRequest(TmsListAction);
        QVERIFY(request);
        QCOMPARE(request->queryValue("merNo"), QString("898 &status=3"));
        QCOMPARE(request->queryValue("status"), QString("2"));
        QCOMPARE(request->queryValue("startTime"), QDate::currentDate().addDays(3).toString("yyyy/MM/dd"));
        QCOMPARE(request->queryValue("endTime"), today());
        QTRY_VERIFY(m_screen->msgBox()->isHidden());
    }

    // Each row shows its numbers and its status's label; "重传" is blue for status 2 (number or
    // text) and grey otherwise, and only the blue one sends anything.
    void rowsAndTheirButton()
    {
        open({tmsRow(1001, 1), tmsRow("1002", "2"), tmsRow(1003, 3), tmsRow(1004, 2), tmsRow(1005, 0)});
        const QStringList labels {"已发送", "处理失败", "处理成功", "处理失败", "全部"};
        for (int row = 0; row < labels.size(); ++row) {
            const PaintedRow::Painting painting = PaintedRow::paint(m_screen->tableView(), row);
            const int width = m_screen->tableView()->viewport()->width();
            const QRect rowRect = m_screen->tableView()->visualRect(m_screen->tableView()->model()->index(row, 0));
            QCOMPARE(painting.textIn(m_screen->cell()->stateFrame(width).translated(rowRect.topLeft())),
                     labels.at(row));
            QCOMPARE(painting.textIn(m_screen->cell()->columnFrame(2, width).translated(rowRect.topLeft())),
                     QString("N7NL0031826"));
        }
        (*m_backend)->clearRequests();
        (*m_backend)->script(TmsRetransmitAction, SandboxServer::statusAnswer(1, "重传成功"));
        for (int row : {0, 2, 4})
            UiTest::tapAt(m_screen->tableView()->viewport(), buttonCentre(row));
        UiTest::tapAt(m_screen->tableView()->viewport(), buttonCentre(1));
        const auto sent = m_backend->waitForRequest(TmsRetransmitAction);
        QVERIFY(sent);
        QVERIFY(sent->target.startsWith("/padServer/taskManage/updateTMS?&userId=10231&id=1002&orgCode=1100"));
        // The grey buttons were tapped first: anything they sent would be in before the list
        // query that follows the blue one's answer.
        QVERIFY(m_backend->waitForRequest(TmsListAction));
        QCOMPARE((*m_backend)->requestsFor(TmsRetransmitAction).size(), 1);
    }

    // A successful retransmission says so long enough to be read and asks for the list again at
    // once with the box's filters, quietly, so that the list's own "查询成功" does not take the
    // outcome's place; a refused one shows its text and asks for nothing.
    void retransmission_data()
    {
        QTest::addColumn<SandboxServer::ScriptedAnswer>("answer");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("requeried");
        QTest::newRow("sent again") << SandboxServer::statusAnswer(1, "重传成功")
                                    << TMSUpdateViewController::retransmittedText() << true;
        QTest::newRow("refused") << SandboxServer::statusAnswer(0, "该申请正在处理") << "该申请正在处理" << false;
        QTest::newRow("not JSON") << SandboxServer::errorPage(502) << "请求出错" << false;
    }

    void retransmission()
    {
        QFETCH(SandboxServer::ScriptedAnswer, answer);
        QFETCH(QString, shown);
        QFETCH(bool, requeried);
        open({tmsRow(1001, 2), tmsRow(20261214000002LL, 2)});
        openBox();
        UiTest::type(m_screen->merchantNoTextField(), "898110054110001");
        chooseStatus(2);
        m_screen->msgBox()->BoxHidden();

        (*m_backend)->clearRequests();
        (*m_backend)->script(TmsRetransmitAction, answer);
        (*m_backend)->script(TmsListAction, tmsAnswer({tmsRow(1001, 2)}));
        QElapsedTimer since;
        since.start();
        UiTest::tapAt(m_screen->tableView()->viewport(), buttonCentre(1));
        const auto sent = m_backend->waitForRequest(TmsRetransmitAction);
        QVERIFY(sent);
        // A large number id goes out whole, as its text.
        QCOMPARE(sent->queryValue("id"), QString("20261214000002"));
        QVERIFY(UiTest::waitForHudText(shown));
        if (requeried) {
            const auto list = m_backend->waitForRequest(TmsListAction);
            QVERIFY(list);
            QCOMPARE(list->queryValue("merNo"), QString("898110054110001"));
            QCOMPARE(list->queryValue("status"), QString("2"));
            QTRY_COMPARE(m_screen->TMSArr().size(), 1);
            // The list came back without a word of its own: the overlay still says what happened
            // (or has said it and gone), for as long as it should.
            auto *hud = UiTest::find<ProgressHud>(m_screen, "ProgressHud");
            QVERIFY(hud);
            QCOMPARE(hud->labelText(), shown);
            QCOMPARE(UiTest::checkDelay(since, qRound(SuccessMessage::Seconds * 1000),
                                        [hud] { return !hud->isShowing(); }),
                     QString());
            QCOMPARE(hud->labelText(), shown);
        } else {
            QTRY_VERIFY(UiTest::visibleHudText(m_screen).isNull());
            QCOMPARE((*m_backend)->requestsFor(TmsListAction).size(), 0);
            QCOMPARE(m_screen->TMSArr().size(), 2);
        }
    }

    // What a later answer does to the rows: only status 1 replaces them (without "tmsList" it
    // empties them); a refusal or a failure keeps them; an expired sign-in leads to the sign-in.
    void laterAnswers_data()
    {
        QTest::addColumn<SandboxServer::ScriptedAnswer>("answer");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("signIn");
        QTest::newRow("status 1 without tmsList")
            << SandboxServer::statusAnswer(1, "查询成功") << "查询成功" << 0 << false;
        QTest::newRow("status 1 with rows") << tmsAnswer({tmsRow(7, 3)}) << "查询成功" << 1 << false;
        QTest::newRow("refused") << tmsAnswer({}, 0, "日期格式有误") << "日期格式有误" << 2 << false;
        QTest::newRow("not JSON") << SandboxServer::errorPage(500) << "请求出错" << 2 << false;
        QTest::newRow("expired") << SandboxServer::expired() << "登录已失效，请重新登录" << 2 << true;
    }

    void laterAnswers()
    {
        QFETCH(SandboxServer::ScriptedAnswer, answer);
        QFETCH(QString, shown);
        QFETCH(int, rows);
        QFETCH(bool, signIn);
        open({tmsRow(1001, 1), tmsRow(1002, 2)});
        openBox();
        (*m_backend)->script(TmsListAction, answer);
        UiTest::tap(UiTest::find<QPushButton>(m_screen->msgBox(), "queryButton"));
        QVERIFY(UiTest::waitForHudText(shown));
        QCOMPARE(m_screen->TMSArr().size(), rows);
        if (signIn)
            QTRY_VERIFY(Window::instance()->topmostViewController()->sceneIdentifier() == QLatin1String("loginNavi"));
        QTRY_VERIFY(UiTest::visibleHudText(m_screen).isNull());
    }
};

FIELDPAD_TEST_MAIN(TestTMSUpdate)
#include "tst_tmsupdate.moc"
