// The progress lookup through its real widgets against the in-process back end: the search's
// query as typed and picked, what each answer does to the rows, the box and the screen (a failure
// keeps the screen), a row opening its progress with what it hands on; the progress shown (3 of 4,
// a total of 0, the first of several records, the status as number or text), its node lists and
// their folding, the alerts of a refusal and of an answer without a record, a failure going back,
// and the expired sign-in of a failed request.
#include "AlertView.h"
#include "DIYMessageGetBox.h"
#include "DIYSelectField.h"
#include "DIYTextField.h"
#include "DatePicker.h"
#include "MerchantApplicationScreenTest.h"
#include "NavigationController.h"
#include "PaintedRow.h"
#include "RowTable.h"
#include "ScheduleInfoViewController.h"
#include "ScheduleViewController.h"
#include "Storyboard.h"
#include "TouchScrollArea.h"
#include "TestBackend.h"
#include "TestMain.h"
#include "TestUsers.h"
#include "UiHelpers.h"
#include "Window.h"

#include <QAbstractButton>
#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>

#include <memory>

namespace {

QString today()
{
    return QDate::currentDate().toString("yyyy/MM/dd");
}

QString openAlertMessage()
{
    const QList<AlertView *> alerts = AlertView::openAlerts();
    return alerts.isEmpty() ? QString() : alerts.last()->message();
}

} // namespace

using namespace MerchantApplicationAnswers;
using ScreenStack::signInShown;

class TestSchedule : public MerchantApplicationScreenTest
{
    Q_OBJECT

    QPointer<NavigationController> m_navi;
    QPointer<ScheduleViewController> m_search;

    void push(ViewController *screen) { m_navi = ScreenStack::push(screen); }

    void openSearch()
    {
        m_search = qobject_cast<ScheduleViewController *>(Storyboard::instantiate("ScheduleSearch", "ScheduleSearchNavi"));
        QVERIFY(m_search);
        push(m_search);
        QTRY_VERIFY(m_search->msgBox() && m_search->msgBox()->isVisible());
    }

    void search()
    {
        UiTest::tap(m_search->msgBox()->button());
    }

    // A search answered with rows, the box hidden.
    void searchAnswered(const QJsonArray &rows)
    {
        (*m_backend)->script(ScheduleSearchAction, searchAnswer("1", "查询成功", rows));
        search();
        QTRY_COMPARE(m_search->merchantArray().size(), rows.size());
        QTRY_VERIFY(m_search->msgBox()->isHidden());
        QTRY_VERIFY(!UiTest::hudShowing());
    }

    ScheduleInfoViewController *openProgress(const QString &protocolId = "XY2025030001")
    {
        auto *screen = qobject_cast<ScheduleInfoViewController *>(Storyboard::instantiate("ScheduleSearch", "ScheduleInfo"));
        if (!screen)
            return nullptr;
        screen->setProtocolId(protocolId);
        screen->setMerchantName("北京华联便利店（中关村店）");
        screen->setMerchantDate("2025-03-04");
        push(screen);
        return screen;
    }

private Q_SLOTS:
    // The query as the box makes it: the name typed, escaped as one value; the dates as picked.
    void searchRequest_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QDate>("start"); // null: the field untouched (today)
        QTest::addColumn<QString>("expectedQuery");
        // The road adds the empty parameter dictionary after a last "&", as on the tablet.
        const QString tail = "&pageSize=100&pageNo=1&orgCode=1100&";
        QTest::newRow("at once: no name, today twice")
            << "" << QDate() << "userId=10231&merchantName=&startTime=" + today() + "&endTime=" + today() + tail;
        QTest::newRow("Chinese with a blank")
            << "华联 超市" << QDate()
            << "userId=10231&merchantName=%E5%8D%8E%E8%81%94%20%E8%B6%85%E5%B8%82&startTime=" + today()
                + "&endTime=" + today() + tail;
        QTest::newRow("'&', '=' and '+' stay in the name; a start picked after the end")
            << "A&B=C+D" << QDate::currentDate().addDays(3)
            << "userId=10231&merchantName=A%26B%3DC%2BD&startTime="
                + QDate::currentDate().addDays(3).toString("yyyy/MM/dd") + "&endTime=" + today() + tail;
    }

    void searchRequest()
    {
        QFETCH(QString, name);
        QFETCH(QDate, start);
        QFETCH(QString, expectedQuery);
        openSearch();
        if (!name.isEmpty())
            UiTest::type(m_search->nameTextField(), name);
        if (start.isValid()) {
            UiTest::tap(m_search->startTextField());
            QTRY_VERIFY(m_search->datePicker() && m_search->datePicker()->isVisible());
            QCOMPARE(m_search->datePicker()->date().date(), QDate::currentDate());
            m_search->datePicker()->setDate(QDateTime(start, QTime(12, 0)));
            UiTest::tapAt(m_search->backGroundView(), QPoint(20, 20));
            QTRY_VERIFY(!m_search->backGroundView());
            QCOMPARE(m_search->startTextField()->title(), start.toString("yyyy/MM/dd"));
        }
        (*m_backend)->script(ScheduleSearchAction, searchAnswer("1", "查询成功", {}));
        search();
        const auto request = m_backend->waitForRequest(ScheduleSearchAction);
        QVERIFY(request);
        QCOMPARE(request->method, QByteArray("GET"));
        QCOMPARE(request->query, expectedQuery);
    }

    // What each answer leaves: the rows, the box, the text shown, the screen.
    void searchAnswers_data()
    {
        QTest::addColumn<QJsonValue>("status");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("boxHidden");
        QTest::addColumn<bool>("emptyNote");
        QTest::newRow("text status 1, two rows") << QJsonValue("1") << 2 << true << false;
        QTest::newRow("numeric status 1, two rows") << QJsonValue(1) << 2 << true << false;
        QTest::newRow("status 1, none found") << QJsonValue("1") << 0 << true << true;
        QTest::newRow("refused") << QJsonValue("0") << 0 << false << false;
        QTest::newRow("-1 in an answer: told like a refusal") << QJsonValue("-1") << 0 << false << false;
    }

    void searchAnswers()
    {
        QFETCH(QJsonValue, status);
        QFETCH(int, rows);
        QFETCH(bool, boxHidden);
        QFETCH(bool, emptyNote);
        openSearch();
        searchAnswered({merchant("XY1", "旧的结果")});
        m_search->openSearchView();
        QTRY_VERIFY(m_search->msgBox()->isVisible());

        QJsonArray list;
        for (int i = 0; i < rows; ++i)
            list.append(merchant(QString("XY%1").arg(10 + i), QString("商户%1").arg(i)));
        (*m_backend)->script(ScheduleSearchAction, searchAnswer(status, "答复的文字", list));
        search();
        QVERIFY(UiTest::waitForHudText("答复的文字", 5000, m_search));
        QCOMPARE(m_search->merchantArray().size(), rows);
        QCOMPARE(m_search->tableView()->model()->rowCount(), rows);
        QCOMPARE(m_search->msgBox()->isHidden(), boxHidden);
        QCOMPARE(UiTest::find<QLabel>(m_search, "emptyNote")->isVisible(), emptyNote);
        QVERIFY(!signInShown());
        QCOMPARE(m_navi->topViewController(), m_search.data());
    }

    // No answer: "请求出错", and the screen stays with its box and what it found before.
    void searchFailureKeepsScreen()
    {
        openSearch();
        searchAnswered({merchant("XY1", "华联")});
        m_search->openSearchView();
        (*m_backend)->script(ScheduleSearchAction, SandboxServer::errorPage(500));
        search();
        QVERIFY(UiTest::waitForHudText("请求出错", 5000, m_search));
        UiTest::waitForTimersDue(400);
        QCOMPARE(m_navi->topViewController(), m_search.data());
        QVERIFY(m_search->msgBox()->isVisible());
        QCOMPARE(m_search->merchantArray().size(), 1);
        QVERIFY(!signInShown());
    }

    // A failed request whose text says -1 ends the sign-in, the search's and the progress's alike.
    void expiredInFailure_data()
    {
        QTest::addColumn<bool>("progress");
        QTest::newRow("search") << false;
        QTest::newRow("progress") << true;
    }

    void expiredInFailure()
    {
        QFETCH(bool, progress);
        SandboxServer::ScriptedAnswer expired = SandboxServer::expired();
        expired.status = 500;
        (*m_backend)->script(progress ? ProgressAction : ScheduleSearchAction, expired);
        if (progress) {
            QVERIFY(openProgress());
        } else {
            openSearch();
            search();
        }
        QTRY_VERIFY(signInShown());
    }

    // A tapped row opens its progress with the id, name and date it shows; the progress asks for
    // that id.
    void rowOpensProgress()
    {
        openSearch();
        searchAnswered({merchant("XY1", "华联"), merchant("XY2 &x=1", "京味斋")});
        RowTable *table = m_search->tableView();
        UiTest::tapAt(table->viewport(), table->visualRect(table->model()->index(1, 0)).center());
        ScheduleInfoViewController *detail = nullptr;
        QTRY_VERIFY((detail = qobject_cast<ScheduleInfoViewController *>(m_navi->topViewController())));
        QCOMPARE(detail->protocolId(), "XY2 &x=1");
        QCOMPARE(detail->merchantName(), "京味斋");
        QCOMPARE(detail->merchantDate(), "2025-03-04");
        const auto request = m_backend->waitForRequest(ProgressAction);
        QVERIFY(request);
        QCOMPARE(request->query, "orgCode=1100&merchantProtocolId=XY2%20%26x%3D1&userId=10231&");
        QTRY_COMPARE(detail->nameLabel()->text(), "京味斋");
        QCOMPARE(detail->dateLabel()->text(), "2025-03-04");
    }

    // The progress as shown: labels, the bar, the first of several records, the status as number
    // or text.
    void progress_data()
    {
        QTest::addColumn<QJsonValue>("status");
        QTest::addColumn<QString>("installed");
        QTest::addColumn<QString>("total");
        QTest::addColumn<double>("bar"); // -1: no progress
        QTest::newRow("3 of 4, text status") << QJsonValue("1") << "3" << "4" << 0.75;
        QTest::newRow("3 of 4, numeric status") << QJsonValue(1) << "3" << "4" << 0.75;
        QTest::newRow("total 0") << QJsonValue("1") << "0" << "0" << -1.0;
    }

    void progress()
    {
        QFETCH(QJsonValue, status);
        QFETCH(QString, installed);
        QFETCH(QString, total);
        QFETCH(double, bar);
        (*m_backend)->script(ProgressAction, progressAnswer(status, {progressRecord(installed, total),
                                                                     progressRecord("9", "9", "另一个商户")}));
        ScheduleInfoViewController *screen = openProgress();
        QVERIFY(screen);
        QTRY_COMPARE(screen->InstalledLabel()->text(), installed);
        QCOMPARE(screen->TotalLabel()->text(), total);
        QCOMPARE(screen->statusLabel()->text(), "装机中");
        QCOMPARE(screen->merchantNameLabel()->text(), "北京华联便利店");
        QCOMPARE(screen->progressView()->progress(), bar);
        QCOMPARE(screen->nameLabel()->text(), "北京华联便利店（中关村店）");
        QVERIFY(AlertView::openAlerts().isEmpty());
    }

    // Three steps give three rows in order; the first button folds its list away for the second
    // button and list, the second hides and shows its own list.
    void nodesAndFolds()
    {
        (*m_backend)->script(ProgressAction, progressAnswer("1", {progressRecord("3", "4")}));
        ScheduleInfoViewController *screen = openProgress();
        QVERIFY(screen);
        QTRY_COMPARE(screen->commertable()->model()->rowCount(), 3);
        QStringList persons;
        for (int row = 0; row < 3; ++row)
            persons << screen->commertable()->model()->index(row, 0).data(Qt::UserRole).toMap().value("person").toString();
        QCOMPARE(persons, QStringList({"张伟", "赵倩", "刘晓东"}));
        QCOMPARE(screen->termianltable()->model()->rowCount(), 1);
        // Each step lies whole inside the list's viewport, below the header, with its texts in it.
        RowTable *table = screen->commertable();
        QTRY_VERIFY(table->viewport()->rect().contains(table->visualRect(table->model()->index(2, 0))));
        for (int row = 0; row < 3; ++row) {
            const QRect rect = table->visualRect(table->model()->index(row, 0));
            QVERIFY2(table->viewport()->rect().contains(rect), qPrintable(QString::number(row)));
            const QString painted = PaintedRow::paint(table, row).textIn(rect);
            QVERIFY2(painted.startsWith(persons.at(row)) && painted.contains("同意"), qPrintable(painted));
        }

        QVERIFY(screen->commertable()->isVisible());
        QVERIFY(!screen->terminalBtn()->isVisible());
        UiTest::tap(screen->commerceBtn());
        QVERIFY(screen->tab1isOpen());
        QVERIFY(!screen->commertable()->isVisible());
        QVERIFY(screen->terminalBtn()->isVisible());
        QVERIFY(screen->termianltable()->isVisible());
        UiTest::tap(screen->terminalBtn());
        QVERIFY(!screen->termianltable()->isVisible());
        UiTest::tap(screen->terminalBtn());
        QVERIFY(screen->termianltable()->isVisible());
        UiTest::tap(screen->commerceBtn());
        QVERIFY(!screen->tab1isOpen());
        QVERIFY(screen->commertable()->isVisible());
        QVERIFY(!screen->terminalBtn()->isVisible());
        QVERIFY(!screen->termiscrol()->isVisible());
    }

    // Answers that show the alert "提示": its text from "statusinfo"; the screen stays, empty.
    void alerts_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("refused") << QByteArray(R"({"status":"0","statusinfo":"协议不存在"})") << "协议不存在";
        QTest::newRow("-1 in an answer") << QByteArray(R"({"status":"-1","statusinfo":"登录超时"})") << "登录超时";
        QTest::newRow("only statusInfo: no message")
            << QByteArray(R"({"status":"0","statusInfo":"协议不存在"})") << "";
        QTest::newRow("no record, with its text")
            << QByteArray(R"({"status":"1","statusinfo":"暂无进度","jsonData":[]})") << "暂无进度";
        QTest::newRow("no record, no text")
            << QByteArray(R"({"status":1,"jsonData":[]})") << "未查到该进件的进度";
    }

    void alerts()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        (*m_backend)->script(ProgressAction, SandboxServer::json(body));
        ScheduleInfoViewController *screen = openProgress();
        QVERIFY(screen);
        QTRY_VERIFY(!AlertView::openAlerts().isEmpty());
        QCOMPARE(AlertView::openAlerts().last()->title(), "提示");
        QCOMPARE(openAlertMessage(), message);
        QCOMPARE(screen->commertable()->model()->rowCount(), 0);
        QCOMPARE(screen->InstalledLabel()->text(), "");
        QVERIFY(screen->progressView()->progress() < 0);
        QVERIFY(!signInShown());
        QCOMPARE(m_navi->topViewController(), screen);
    }

    // No answer: the progress says so and goes back.
    void progressFailureGoesBack()
    {
        (*m_backend)->script(ProgressAction, SandboxServer::errorPage(502));
        ScheduleInfoViewController *screen = openProgress();
        QVERIFY(screen);
        QVERIFY(UiTest::waitForHudText("请求出错", 5000, screen));
        QTRY_VERIFY(m_navi->topViewController() != screen);
        QVERIFY(!signInShown());
    }
};

FIELDPAD_TEST_MAIN(TestSchedule)
#include "tst_schedule.moc"
