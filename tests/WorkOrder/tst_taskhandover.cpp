// A work order's hand-overs from its detail, through the real widgets against the in-process
// back end: the colleague lookup and its answers, the forward's reason, the order handed on (said
// until read), a
// refused forward, one hand-over at a time, the return, closing a box, and the expired sign-in
// from each request.
#include "LayoutCheck.h"
#include "Log.h"
#include "StoredKeys.h"
#include "TestMain.h"
#include "UserDefaults.h"
#include "WorkOrderScreenTest.h"

#include <QLabel>

using namespace WorkOrderTests;

using namespace WorkOrderAnswers;

namespace {

const QString ChangeAction = ReceiveAction;
const QString ColleagueAction = "taskManage/getPersonnerInfo";

} // namespace

class TestTaskHandOver : public WorkOrderScreenTest
{
    Q_OBJECT

    QPointer<NavigationController> m_navi;
    QPointer<MyTaskDetailViewController> m_screen;

    void openLoaded(const QJsonObject &listRow)
    {
        m_screen = openDetail(listRow, &m_navi);
        QVERIFY(m_screen && waitLoaded(m_screen));
    }

    void typeReason(const QString &name, const QString &reason)
    {
        auto *text = UiTest::find<QPlainTextEdit>(m_screen, name);
        QVERIFY(text);
        UiTest::type(text, reason);
    }

private Q_SLOTS:
    // A reason is required for a forward: nothing goes out without one.
    void forwardNeedsReason_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty") << "";
        QTest::newRow("spaces") << "   ";
    }

    void forwardNeedsReason()
    {
        QFETCH(QString, reason);
        m_backend->loadDemoData();
        openLoaded(demoTask("30001"));
        QVERIFY(chooseColleague(m_screen, "", "赵磊"));
        typeReason("transpondResonTextView", reason);
        UiTest::tap(button(m_screen, "submitButton"));
        QCOMPARE(UiTest::visibleHudText(m_screen), QStringLiteral("请填写转发原因"));
        QVERIFY(!m_backend->waitForRequest(ChangeAction, 200));
        QVERIFY(m_screen->box());
    }

    // The forward reaches the back end with the reason whole, the order moves to the colleague,
    // and the screen goes back to its opener.
    void forwardHandsOn()
    {
        m_backend->loadDemoData();
        openLoaded(demoTask("30001"));
        QVERIFY(chooseColleague(m_screen, "赵", "赵磊"));
        const auto lookup = m_backend->waitForRequest(ColleagueAction);
        QVERIFY(lookup);
        QCOMPARE(lookup->query, QStringLiteral("orgId=1100&userId=10231&userName=%E8%B5%B5&orgCode=1100&"));
        QTRY_VERIFY(UiTest::visibleHudText(m_screen).isNull());
        UiTest::grab(Window::instance(), "mytaskdetail-forward-reason.png");
        const QString reason = QStringLiteral("改约 a&b=c#d+e");
        typeReason("transpondResonTextView", reason);
        UiTest::tap(button(m_screen, "submitButton"));
        const auto sent = m_backend->waitForRequest(ChangeAction);
        QVERIFY(sent);
        QVERIFY(sent->query.startsWith("chanageType=sendTask&orgId=1100&branchUserId=BJ0388&userRevcId=10388"
                                       "&userName=%E8%B5%B5%E7%A3%8A&taskIds=30001&userId=10231&orgCode=1100"
                                       "&changeReason="));
        QVERIFY(sent->query.endsWith("&orgUserId=&"));
        QCOMPARE(sent->queryValue("changeReason"), reason);
        // Said here and held until read (not the 0.45 s it used to last), then back.
        const QString readable = UiTest::checkReadable(QStringLiteral("转发成功"), 450, m_screen);
        QVERIFY2(readable.isEmpty(), qPrintable(readable));
        QTRY_COMPARE(m_navi->viewControllers().size(), 1);
        const QList<QJsonObject> kept = (*m_backend)->kept("taskForward");
        QCOMPARE(kept.size(), 1);
        QCOMPARE(kept.first().value("changeReason").toString(), reason);
    }

    // A refused forward leaves the box open with the reason and can be sent again; a second
    // forward or return while one is out sends nothing.
    void forwardOnce()
    {
        m_backend->loadDemoData();
        openLoaded(demoTask("30001"));
        QVERIFY(chooseColleague(m_screen, "", "赵磊"));
        typeReason("transpondResonTextView", "顺路");
        SandboxServer::ScriptedAnswer refused
            = SandboxServer::json(QByteArray(R"({"status":0,"statusInfo":"该工单已不是待办状态"})"));
        refused.delayMs = 300;
        (*m_backend)->script(ChangeAction, refused);
        UiTest::tap(button(m_screen, "submitButton"));
        // The overlay keeps touches off the screen meanwhile; the actions themselves refuse too.
        m_screen->transpondCommit();
        m_screen->backCommit();
        QVERIFY(UiTest::waitForHudText("该工单已不是待办状态", 3000, m_screen));
        QCOMPARE((*m_backend)->requestsFor(ChangeAction).size(), 1);
        QVERIFY(m_screen->box());
        QCOMPARE(UiTest::find<QPlainTextEdit>(m_screen, "transpondResonTextView")->toPlainText(),
                 QStringLiteral("顺路"));
        (*m_backend)->clearScript(ChangeAction);
        UiTest::tap(button(m_screen, "submitButton"));
        QTRY_COMPARE((*m_backend)->requestsFor(ChangeAction).size(), 2);
        QTRY_COMPARE(m_navi->viewControllers().size(), 1);
    }

    // A return goes without a reason too; the order leaves the user.
    void returnWithoutReason()
    {
        m_backend->loadDemoData();
        openLoaded(demoTask("30003"));
        UiTest::tap(button(m_screen, "backBtn"));
        QCOMPARE(UiTest::find<QLabel>(m_screen->box(), "titleLabel")->text(), QStringLiteral("工单退回"));
        QTRY_VERIFY(UiTest::visibleHudText(m_screen).isNull());
        UiTest::grab(Window::instance(), "mytaskdetail-return.png");
        UiTest::tap(button(m_screen, "submitButton"));
        const auto sent = m_backend->waitForRequest(ChangeAction);
        QVERIFY(sent);
        QCOMPARE(sent->query,
                 QStringLiteral("chanageType=returnTask?&orgId=1100&userId=10231&userName=%E5%BC%A0%E4%BC%9F"
                                "&branchUserId=BJ0231&taskIds=30003&returnInfo=&orgCode=1100&orgUserId=&"));
        const QString readable = UiTest::checkReadable(QStringLiteral("退回成功"), 450, m_screen);
        QVERIFY2(readable.isEmpty(), qPrintable(readable));
        QTRY_COMPARE(m_navi->viewControllers().size(), 1);
        QCOMPARE((*m_backend)->kept("taskReturn").size(), 1);
    }

    // The hand-over buttons lie on the screen, side by side, and the return's box holds its
    // "提交" inside it: what the user must reach is neither pushed off nor covered.
    void layout()
    {
        (*m_backend)->script(DetailAction, detailAnswer({{"taskId", "30001"}}));
        openLoaded(row("30001", "1"));
        QTRY_VERIFY(UiTest::visibleHudText(m_screen).isNull());
        const QRect window = Window::instance()->rect();
        for (const char *name : {"executeBtn", "transpondBtn", "backBtn"}) {
            QPushButton *b = button(m_screen, name);
            QVERIFY2(b && b->isVisible(), name);
            const QRect frame(b->mapTo(Window::instance(), QPoint(0, 0)), b->size());
            QVERIFY2(window.contains(frame), qPrintable(QStringLiteral("%1 at %2,%3 %4x%5").arg(name).arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())));
            QCOMPARE(UiTest::tappable(b, b->rect().center()), QString());
        }
        for (const QString &problem : LayoutCheck::problems(m_screen))
            QVERIFY2(!problem.contains("Btn"), qPrintable(problem));

        UiTest::tap(button(m_screen, "backBtn"));
        QWidget *box = m_screen->box();
        QVERIFY(box);
        QPushButton *submit = UiTest::find<QPushButton>(box, "submitButton");
        QVERIFY(submit);
        QCOMPARE(submit->text(), QStringLiteral("提交"));
        QVERIFY(box->rect().contains(QRect(submit->mapTo(box, QPoint(0, 0)), submit->size())));
        QCOMPARE(LayoutCheck::problems(box), QStringList());
        QCOMPARE(UiTest::tappable(submit, submit->rect().center()), QString());
    }

    // A touch on the dimmed layer closes the box; a tap inside it does not.
    void closingTheBox()
    {
        (*m_backend)->script(DetailAction, detailAnswer({{"taskId", "30001"}}));
        openLoaded(row("30001", "1"));
        UiTest::tap(button(m_screen, "backBtn"));
        QWidget *layer = m_screen->backgroundView();
        QVERIFY(layer);
        UiTest::tapAt(layer, m_screen->box()->geometry().center());
        QVERIFY(m_screen->box());
        UiTest::tapAt(layer, QPoint(5, 5));
        QVERIFY(!m_screen->backgroundView());
        QVERIFY((*m_backend)->requestsFor(ChangeAction).isEmpty());
    }

    // The colleague lookup's answer carries no status: its list is taken; a status that is there
    // and not 1 refuses. Names show as their characters.
    void colleagueAnswers_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QString>("text");
        const QByteArray list = R"([{"userName":"赵磊","userId":"10388","branchUserId":"BJ0388"},)"
                                R"({"userName":"<i>陈静</i>","userId":"10415","branchUserId":"BJ0415"}])";
        QTest::newRow("no status, its list") << QByteArray(R"({"jsonData":)" + list + R"(,"statusInfo":"查询成功"})")
                                             << QStringList {"赵磊", "<i>陈静</i>"} << "查询成功";
        QTest::newRow("status 1") << QByteArray(R"({"status":1,"jsonData":)" + list + R"(,"statusInfo":"查询成功"})")
                                  << QStringList {"赵磊", "<i>陈静</i>"} << "查询成功";
        QTest::newRow("status 0 refuses")
            << QByteArray(R"({"status":0,"jsonData":)" + list + R"(,"statusInfo":"无权限"})") << QStringList()
            << "无权限";
        // Without a status nothing says that the text is about a failure.
        QTest::newRow("no status, no list")
            << QByteArray(R"({"statusInfo":"查询成功"})") << QStringList() << "请求出错";
    }

    void colleagueAnswers()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, listed);
        QFETCH(QString, text);
        (*m_backend)->script(DetailAction, detailAnswer({{"taskId", "30001"}}));
        (*m_backend)->script(ColleagueAction, SandboxServer::json(body));
        openLoaded(row("30001", "1"));
        UiTest::tap(button(m_screen, "transpondBtn"));
        UiTest::tap(button(m_screen, "searchButton"));
        QVERIFY(UiTest::waitForHudText(text, 3000, m_screen));
        auto *table = UiTest::find<QListWidget>(m_screen, "transpondNameTabel");
        QStringList names;
        for (int i = 0; i < table->count(); ++i)
            names << table->item(i)->text();
        QCOMPARE(names, listed);
        if (QTest::currentDataTag() == QLatin1String("no status, its list")) {
            QTRY_VERIFY(UiTest::visibleHudText(m_screen).isNull());
            UiTest::grab(Window::instance(), "mytaskdetail-forward-colleagues.png");
        }
    }

    // An expired sign-in from any request of the screen leads to the sign-in.
    void expired_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("colleague lookup") << "lookup";
        QTest::newRow("forward") << "forward";
        QTest::newRow("return") << "return";
        QTest::newRow("state refresh") << "refresh";
    }

    void expired()
    {
        QFETCH(QString, step);
        const QByteArray expiredAnswer = R"({"status":-1,"statusInfo":"登录已失效"})";
        (*m_backend)->script(DetailAction, detailAnswer({{"taskId", "30001"}}));
        (*m_backend)
            ->script(ColleagueAction,
                     SandboxServer::json(QByteArray(
                         step == "lookup" ? expiredAnswer : R"({"jsonData":[{"userName":"赵磊","userId":"10388"}]})")));
        (*m_backend)->script(ChangeAction, SandboxServer::json(expiredAnswer));
        (*m_backend)->script(ListAction, SandboxServer::json(expiredAnswer));
        openLoaded(row("30001", "1"));
        if (step == "lookup") {
            UiTest::tap(button(m_screen, "transpondBtn"));
            UiTest::tap(button(m_screen, "searchButton"));
        } else if (step == "forward") {
            QVERIFY(chooseColleague(m_screen, "", "赵磊"));
            typeReason("transpondResonTextView", "顺路");
            UiTest::tap(button(m_screen, "submitButton"));
        } else if (step == "return") {
            UiTest::tap(button(m_screen, "backBtn"));
            UiTest::tap(button(m_screen, "submitButton"));
        } else {
            m_navi->pushViewController(new ViewController, false);
            m_navi->popViewController(false);
        }
        QTRY_VERIFY(signInShown());
        QCOMPARE(UserDefaults::standard().integerForKey(StoredKey::autoLogin), 1);
    }
};

FIELDPAD_TEST_MAIN(TestTaskHandOver)
#include "tst_taskhandover.moc"
