// The road a screen's request travels, driven through a real screen and its overlay against the
// in-process back end: the four branches, the screen's delay, and a screen left while its answer
// is still out.
#include "ScreenRequest.h"
// Every screen includes the road: it brings no network headers with it.
#ifdef QNETWORKREPLY_H
#error "ScreenRequest.h pulls in the network module's headers"
#endif

#include "AppDelegate.h"
#include "LogWatch.h"
#include "MainScreenTest.h"
#include "NavigationController.h"
#include "NetworkAgent.h"
#include "ProgressHud.h"
#include "Session.h"
#include "SignedInScreenTest.h"
#include "StoredKeys.h"
#include "Storyboard.h"
#include "SuccessMessage.h"
#include "TestBackend.h"
#include "TestMain.h"
#include "UiHelpers.h"
#include "UserDefaults.h"
#include "Window.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QSignalSpy>

namespace {

// What the screen sets on its request besides the path and the handler.
struct Kind
{
    bool latest = false;
    bool oneAtATime = false;
    bool showsExpiredText = false;
};

// A screen with one request behind a button, as screens are written.
class ListScreen : public ViewController
{
    Q_OBJECT
public:
    ProgressHud *m_hud = nullptr;
    QStringList m_rows;
    int m_successes = 0;
    // Where the screen leaves its count of successes when it is destroyed.
    int *m_successesWhenGone = nullptr;

    ~ListScreen() override
    {
        if (m_successesWhenGone)
            *m_successesWhenGone = m_successes;
    }

    LatestAnswer m_query;
    OneAtATime m_receive;

    bool load(const QString &path, Kind kind = Kind())
    {
        ScreenRequest request;
        request.path = path;
        request.overlayText = QStringLiteral("正在查询");
        request.hideDelay = 0.4;
        request.latest = kind.latest ? &m_query : nullptr;
        request.oneAtATime = kind.oneAtATime ? &m_receive : nullptr;
        request.showsExpiredText = kind.showsExpiredText;
        request.onSuccess = [this](const AnswerEnvelope &answer) {
            ++m_successes;
            for (const QJsonValue &row : answer.list())
                m_rows << row.toObject().value(QStringLiteral("taskName")).toString();
            m_hud->hide(true);
        };
        return sendScreenRequest(this, m_hud, request);
    }

protected:
    void viewDidLoad() override { m_hud = new ProgressHud(this); }
};

} // namespace

class TestScreenRequest : public MainScreenTest
{
    Q_OBJECT

public:
    TestScreenRequest()
        : MainScreenTest(BackEnd::Scripted, StubSignIn, std::nullopt)
    {
    }

private:
    NavigationController *m_navi = nullptr;
    ListScreen *m_screen = nullptr;

private Q_SLOTS:
    void init()
    {
        MainScreenTest::init();
        m_screen = new ListScreen;
        m_navi = ScreenStack::push(m_screen);
    }

    void successReachesTheScreen()
    {
        m_backend.scriptEnvelope("taskManage/getTaskList", 1, "成功",
                                 QJsonArray{QJsonObject{{"taskName", "装机"}}, QJsonObject{{"taskName", "巡检"}}});
        m_screen->load(QStringLiteral("taskManage/getTaskList?userId=7"));
        QVERIFY(UiTest::waitForHudText(QStringLiteral("正在查询"), 2000, m_screen));
        QTRY_COMPARE(m_screen->m_rows, QStringList({"装机", "巡检"}));
    }

    void otherOutcomesShowTheirTextForTheScreensDelay_data()
    {
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("shown");
        QTest::newRow("refusal shows statusInfo") << 200 << QByteArray(R"({"status":0,"statusInfo":"没有权限"})")
                                                  << QStringLiteral("没有权限");
        QTest::newRow("status as text 2") << 200 << QByteArray(R"({"status":"2","statusInfo":"工单已被领取"})")
                                          << QStringLiteral("工单已被领取");
        QTest::newRow("transport failure") << 500 << QByteArray("<html>error</html>") << QStringLiteral("请求出错");
        QTest::newRow("not an envelope") << 200 << QByteArray(R"([{"status":1}])") << QStringLiteral("请求出错");
        // Without a status nothing says that the text is about a failure.
        QTest::newRow("no status, a text") << 200 << QByteArray(R"({"statusInfo":"登录成功"})")
                                           << QStringLiteral("请求出错");
    }

    void otherOutcomesShowTheirTextForTheScreensDelay()
    {
        QFETCH(int, httpStatus);
        QFETCH(QByteArray, body);
        QFETCH(QString, shown);
        SandboxServer::ScriptedAnswer answer;
        answer.status = httpStatus;
        answer.contentType = httpStatus == 200 ? "application/json" : "text/html";
        answer.body = body;
        m_backend->script("taskManage/getTaskList", answer);
        QElapsedTimer since;
        since.start();
        m_screen->load(QStringLiteral("taskManage/getTaskList"));
        QVERIFY(UiTest::waitForHudText(shown, 3000, m_screen));
        // The text stays readable: the screen's 0.4 s is raised to the least time every outcome
        // stays, then it goes.
        const QString delay = UiTest::checkDelay(since, qRound(OutcomeText::seconds(0.4) * 1000),
                                                 [this] { return !UiTest::hudShowing(m_screen); });
        QVERIFY2(delay.isEmpty(), qPrintable(delay));
        QTRY_VERIFY(UiTest::visibleHudText(m_screen).isNull());
        QCOMPARE(m_screen->m_successes, 0);
    }

    void expiredSignInLeadsToLogin()
    {
        UserDefaults::standard().setInteger(0, StoredKey::autoLogin);
        AppDelegate::instance()->setNavi(m_navi);
        m_backend.scriptEnvelope("taskManage/getTaskList", QStringLiteral("-1"), "登录超时");
        m_screen->load(QStringLiteral("taskManage/getTaskList"));
        QTRY_VERIFY(qobject_cast<NavigationController *>(Window::instance()->topmostViewController()) != m_navi);
        QCOMPARE(UiTest::navigationStack(qobject_cast<NavigationController *>(Window::instance()->topmostViewController())),
                 QStringList{"LoginStub"});
        QCOMPARE(UserDefaults::standard().integerForKey(StoredKey::autoLogin), 1);
        QVERIFY(!AppDelegate::instance()->navi());
    }

    void expiredTextShowsWhereTheScreenSaysSo()
    {
        m_backend.scriptEnvelope("taskManage/getTaskList", -1, "登录超时");
        m_screen->load(QStringLiteral("taskManage/getTaskList"), {.showsExpiredText = true});
        QVERIFY(UiTest::waitForHudText(QStringLiteral("登录超时"), 3000, m_screen));
        QTRY_COMPARE(Window::instance()->topmostViewController()->sceneIdentifier(), QStringLiteral("loginNavi"));
        QCOMPARE(m_screen->m_successes, 0);
    }

    // Searched twice, the first answer late: only the second one's rows and text show.
    void aLateAnswerToAnEarlierQueryIsDropped()
    {
        SandboxServer::ScriptedAnswer first
            = SandboxServer::json(QByteArray(R"({"status":1,"jsonData":[{"taskName":"装机"}]})"));
        first.delayMs = 400;
        m_backend->scriptSequence("taskManage/getTaskList",
                                  {first, SandboxServer::json(QByteArray(R"({"status":1,"jsonData":[{"taskName":"巡检"}]})"))});
        m_screen->load(QStringLiteral("taskManage/getTaskList"), {.latest = true});
        QVERIFY(m_backend.waitForRequest("taskManage/getTaskList"));
        m_screen->load(QStringLiteral("taskManage/getTaskList"), {.latest = true});
        QTRY_COMPARE(m_screen->m_rows, QStringList{"巡检"});
        // Both answers are in once the agent has nothing out; the first changed nothing.
        QTRY_COMPARE(NetworkAgent::sharedNetworkAgent()->getsInFlight(), 0);
        QCOMPARE(m_screen->m_rows, QStringList{"巡检"});
        QCOMPARE(m_screen->m_successes, 1);
    }

    void aSecondStartWhileOneIsOutSendsNothing()
    {
        SandboxServer::ScriptedAnswer slow = SandboxServer::json(QByteArray(R"({"status":0,"statusInfo":"已被领取"})"));
        slow.delayMs = 300;
        m_backend->script("taskManage/getTaskList", slow);
        QVERIFY(m_screen->load(QStringLiteral("taskManage/getTaskList"), {.oneAtATime = true}));
        QVERIFY(!m_screen->load(QStringLiteral("taskManage/getTaskList"), {.oneAtATime = true}));
        // A refusal frees it as well as a success.
        QVERIFY(UiTest::waitForHudText(QStringLiteral("已被领取"), 3000, m_screen));
        QVERIFY(!m_screen->m_receive.isBusy());
        QCOMPARE(m_backend->requests().size(), 1);
    }

    void expiredAnswerToALeftScreenStillLeadsToLogin()
    {
        SandboxServer::ScriptedAnswer expired
            = SandboxServer::json(SandboxServer::envelope(QStringLiteral("-1"), QStringLiteral("登录超时")));
        expired.delayMs = 300;
        m_backend->script("taskManage/getTaskList", expired);
        auto *other = new ListScreen;
        other->loadViewIfNeeded();
        m_screen->load(QStringLiteral("taskManage/getTaskList"));
        other->load(QStringLiteral("taskManage/getTaskList"));
        QSignalSpy ended(Session::instance(), &Session::ended);
        // The user has gone back before the answers come.
        UiTest::tap(m_navi->navigationBar()->backButton());
        QTRY_VERIFY_WITH_TIMEOUT(ended.size() == 2, 3000);
        // Both answers expired; one sign-in shows.
        QCOMPARE(Window::instance()->presentedViewControllers().size(), 1);
        QCOMPARE(Window::instance()->topmostViewController()->sceneIdentifier(), QStringLiteral("loginNavi"));
        delete other;
    }

    void leftScreenLivesUntilItsAnswer()
    {
        SandboxServer::ScriptedAnswer slow = SandboxServer::json(QByteArray(R"({"status":1,"jsonData":[{"taskName":"装机"}]})"));
        slow.delayMs = 300;
        m_backend->script("taskManage/getTaskList", slow);
        QPointer<ListScreen> screen(m_screen);
        int successesWhenGone = -1;
        m_screen->m_successesWhenGone = &successesWhenGone;
        m_screen->load(QStringLiteral("taskManage/getTaskList"));
        UiTest::tap(m_navi->navigationBar()->backButton());
        QCOMPARE(m_navi->viewControllers().size(), 1);
        // Left while its answer is out: it goes only once the answer has reached it.
        QTRY_VERIFY_WITH_TIMEOUT(screen.isNull(), 3000);
        QCOMPARE(successesWhenGone, 1);
    }

    // Answers that get the user nowhere say "请求出错", never the server's success text nor an
    // empty box: an envelope without a status (missing, null, not a number), whatever its text
    // says, and what is no envelope at all (a list, an empty or garbled text, nesting too deep to
    // read). Both roads, through the road's own branches and through a screen's handlers that show
    // the answer's text as the work-order screens do.
    void answersWithoutAnOutcomeSayRequestFailed_data()
    {
        QTest::addColumn<qint64>("method");
        QTest::addColumn<bool>("screenHandlers");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("shown");
        const QByteArray deep = QByteArray(10000, '[') + QByteArray(10000, ']');
        const QList<std::pair<const char *, QByteArray>> bodies = {
            {"status missing", R"({"statusInfo":"提交成功"})"},
            {"status null", R"({"status":null,"statusInfo":"退回成功"})"},
            {"status not a number", R"({"status":"ok","statusInfo":"转发成功"})"},
            {"status 0 without a text", R"({"status":0})"},
            {"a list", R"([{"status":1,"statusInfo":"提交成功"}])"},
            {"empty", ""},
            {"not JSON", "提交成功"},
            {"10,000 deep", deep},
        };
        const std::pair<const char *, qint64> roads[] = {{"POST", BaseRequestMethodPost}, {"GET", BaseRequestMethodGet}};
        for (const auto &[road, method] : roads) {
            for (const bool handlers : {false, true}) {
                for (const auto &[name, body] : bodies)
                    QTest::addRow("%s, %s, %s", road, handlers ? "screen's handlers" : "road's branches", name)
                        << method << handlers << body << QStringLiteral("请求出错");
                // A refusal the server stated keeps its own text.
                QTest::addRow("%s, %s, refusal", road, handlers ? "screen's handlers" : "road's branches")
                    << method << handlers << QByteArray(R"({"status":"0","statusInfo":"工单已被领取"})")
                    << QStringLiteral("工单已被领取");
            }
        }
    }

    void answersWithoutAnOutcomeSayRequestFailed()
    {
        QFETCH(qint64, method);
        QFETCH(bool, screenHandlers);
        QFETCH(QByteArray, body);
        QFETCH(QString, shown);
        m_backend->script("taskManage/saveOrUpdateTaskInfo", SandboxServer::json(body));
        ScreenRequest request;
        request.path = QStringLiteral("taskManage/saveOrUpdateTaskInfo?userId=7&orgCode=01");
        request.method = method;
        request.overlayText = QStringLiteral("正在上传");
        auto succeeded = std::make_shared<bool>(false);
        request.onSuccess = [succeeded](const AnswerEnvelope &) { *succeeded = true; };
        ProgressHud *hud = m_screen->m_hud;
        if (screenHandlers) {
            request.onRefused = [hud](const AnswerEnvelope &answer) { showOverlayText(hud, answer.statusInfo(), 0.5); };
            request.onFailure = [hud](const QString &) { showOverlayText(hud, QStringLiteral("请求出错"), 0.5); };
        }
        sendScreenRequest(m_screen, hud, request);
        QVERIFY2(UiTest::waitForHudText(shown, 3000, m_screen), qPrintable(UiTest::visibleHudText(m_screen)));
        QVERIFY(!*succeeded);
    }

    // The screens' own log lines of an answer ("YES...", "NO...") keep names masked like the
    // road's, on success and on failure.
    void answerLogLinesAreMasked_data()
    {
        QTest::addColumn<int>("httpStatus");
        QTest::newRow("success") << 200;
        QTest::newRow("failure") << 500;
    }

    void answerLogLinesAreMasked()
    {
        QFETCH(int, httpStatus);
        m_backend->script("taskManage/getTaskInfo",
                          SandboxServer::json(QByteArray(R"({"status":1,"jsonData":[{"taskId":"18","contactPerson":"张三丰",)"
                                                         R"("history":[{"userSendName":"王五福"}]}]})"),
                                              httpStatus));
        LogWatch log;
        ScreenRequest request;
        request.path = QStringLiteral("taskManage/getTaskInfo?taskId=18");
        request.successLogPrefix = QStringLiteral("YES");
        auto done = std::make_shared<bool>(false);
        request.onFinished = [done] { *done = true; };
        sendScreenRequest(m_screen, m_screen->m_hud, request);
        QTRY_VERIFY(*done);
        const QString prefix = httpStatus == 200 ? QStringLiteral("YES{") : QStringLiteral("NO{");
        QCOMPARE(log.count(prefix), 1);
        const QString all = log.lines().join(QLatin1Char('\n'));
        QVERIFY2(!all.contains(QStringLiteral("张三丰")) && !all.contains(QStringLiteral("王五福")), qPrintable(all));
    }
};

FIELDPAD_TEST_MAIN(TestScreenRequest)
#include "tst_screenrequest.moc"
