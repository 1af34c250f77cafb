// One request and its outcome, without any screen: the answers the back end can give, over real
// HTTP from the in-process back end, each to one of four outcomes; the expired sign-in acted on
// by the session; the latest answer winning over late ones; and the guard against a second start.
#include "RemoteCall.h"
// The road stays free of widgets: a model or a job sends through it too.
#ifdef QWIDGET_H
#error "RemoteCall.h pulls in a widget header"
#endif

#include "BackEndTest.h"
#include "NetworkAgent.h"
#include "Session.h"
#include "CoreTestMain.h"

#include <QSignalSpy>

#include <optional>

namespace {

using CallOutcome = RemoteCall::Outcome;
using WhenExpired = RemoteCall::WhenExpired;

constexpr auto Action = "taskManage/getTaskList";

SandboxServer::ScriptedAnswer answerWith(int httpStatus, const QByteArray &contentType, const QByteArray &body)
{
    SandboxServer::ScriptedAnswer answer;
    answer.status = httpStatus;
    answer.contentType = contentType;
    answer.body = body;
    return answer;
}

SandboxServer::ScriptedAnswer delayed(const QByteArray &body, int delayMs)
{
    SandboxServer::ScriptedAnswer answer = SandboxServer::json(body);
    answer.delayMs = delayMs;
    return answer;
}

// An answer past the size from which the road reads answers on a worker thread: a status, a text
// and a list of merchants long enough, in the character set given.
QByteArray largeAnswer(const QByteArray &statusAndText)
{
    QByteArray rows;
    for (int i = 0; rows.size() <= NetworkAgent::LargeAnswerBytes; ++i)
        rows += QStringLiteral(R"(%1{"merchantId":"M%2","merchantName":"北京市朝阳区第%2号便利店"})")
                    .arg(i ? QStringLiteral(",") : QString())
                    .arg(i)
                    .toUtf8();
    return "{" + statusAndText + R"(,"jsonData":[)" + rows + "]}";
}

RemoteCall::Request plain(const QString &path)
{
    RemoteCall::Request request;
    request.path = path;
    return request;
}

} // namespace

Q_DECLARE_METATYPE(SandboxServer::ScriptedAnswer)
Q_DECLARE_METATYPE(RemoteCall::Outcome)
Q_DECLARE_METATYPE(RemoteCall::WhenExpired)

class TestRemoteCall : public BackEndTest
{
    Q_OBJECT

public:
    TestRemoteCall()
        : BackEndTest(BackEnd::Scripted)
    {
    }

private:
    // Sends request for context and waits for its outcome; nothing when none came.
    std::optional<RemoteCall::Result> call(RemoteCall::Request request, QObject *context)
    {
        std::optional<RemoteCall::Result> result;
        RemoteCall::send(context, std::move(request), [&result](const RemoteCall::Result &r) { result = r; });
        if (!QTest::qWaitFor([&result] { return result.has_value(); }, 5000))
            return std::nullopt;
        return result;
    }

private Q_SLOTS:
    void initTestCase()
    {
        BackEndTest::initTestCase();
        // A time-out within the test, not after a minute.
        NetworkAgent::sharedNetworkAgent()->setTimeoutsForTesting(600, 600);
    }

    void outcomes_data()
    {
        QTest::addColumn<qint64>("method");
        QTest::addColumn<SandboxServer::ScriptedAnswer>("answer");
        QTest::addColumn<QString>("statusInfoKey");
        QTest::addColumn<QString>("listWithoutStatus");
        QTest::addColumn<WhenExpired>("whenExpired");
        QTest::addColumn<bool>("expiredInFailure");
        QTest::addColumn<CallOutcome>("outcome");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("sessionExpires");

        const qint64 get = BaseRequestMethodGet;
        const qint64 post = BaseRequestMethodPost;
        const QString info = QStringLiteral("statusInfo");
        const auto json = [](const char *body) { return SandboxServer::json(QByteArray(body)); };
        const WhenExpired signInAgain = WhenExpired::SignInAgain;
        // An answer without a stated status says nothing that could be shown as its outcome.
        const QString failed = AnswerEnvelope::requestFailedText();

        QTest::newRow("status 1") << get << json(R"({"status":1,"statusInfo":"查询成功","taskList":[]})") << info
                                  << QString() << signInAgain << false << RemoteCall::Succeeded << "查询成功" << false;
        QTest::newRow("status 1 as text, POST") << post << json(R"({"status":"1","statusInfo":"提交成功"})") << info
                                                << QString() << signInAgain << false << RemoteCall::Succeeded << "提交成功"
                                                << false;
        QTest::newRow("status 0 with text") << get << json(R"({"status":0,"statusInfo":"没有权限"})") << info
                                            << QString() << signInAgain << false << RemoteCall::Refused << "没有权限" << false;
        QTest::newRow("status 2 with lower-case key")
            << get << json(R"({"status":2,"statusinfo":"工单不存在"})") << QStringLiteral("statusinfo") << QString()
            << signInAgain << false << RemoteCall::Refused << "工单不存在" << false;
        QTest::newRow("status 0 beside the list") << get << json(R"({"status":0,"statusInfo":"无","orgList":[]})")
                                                  << info << QStringLiteral("orgList") << signInAgain << false
                                                  << RemoteCall::Refused << "无" << false;
        QTest::newRow("-1") << get << json(R"({"status":-1,"statusInfo":"登录超时"})") << info << QString()
                            << signInAgain << false << RemoteCall::Expired << "登录超时" << true;
        QTest::newRow("-1 as text, POST") << post << json(R"({"status":"-1","statusInfo":"登录超时"})") << info
                                          << QString() << signInAgain << false << RemoteCall::Expired << "登录超时" << true;
        QTest::newRow("-1 at the sign-in") << get << json(R"({"status":-1,"statusInfo":"用户已停用"})") << info
                                           << QString() << WhenExpired::Refused << false << RemoteCall::Refused
                                           << "用户已停用" << false;
        QTest::newRow("-1 to a log-out") << get << json(R"({"status":-1,"statusInfo":"登录超时"})") << info
                                         << QString() << WhenExpired::Succeeded << false << RemoteCall::Succeeded
                                         << "登录超时" << false;
        QTest::newRow("no status, with the list")
            << get << json(R"({"orgList":[{"orgName":"北京分公司","orgId":"1100"}]})") << info
            << QStringLiteral("orgList") << signInAgain << false << RemoteCall::Succeeded << QString() << false;
        QTest::newRow("no status, list not asked for")
            << get << json(R"({"orgList":[{"orgName":"北京分公司","orgId":"1100"}]})") << info << QString()
            << signInAgain << false << RemoteCall::Refused << failed << false;
        QTest::newRow("no status, without the list") << get << json(R"({"statusInfo":"成功","jsonData":[]})") << info
                                                     << QStringLiteral("orgList") << signInAgain << false
                                                     << RemoteCall::Refused << failed << false;
        QTest::newRow("status that is no number") << get << json(R"({"status":"ok","taskList":[]})") << info
                                                  << QString() << signInAgain << false << RemoteCall::Refused << failed
                                                  << false;
        QTest::newRow("a JSON list, not an envelope") << post << json(R"([{"status":1}])") << info << QString()
                                                      << signInAgain << false << RemoteCall::Failed << failed << false;
        QTest::newRow("not JSON, GET") << get << answerWith(200, "text/html", "<html>维护中</html>") << info
                                       << QString() << signInAgain << false << RemoteCall::Failed << failed << false;
        QTest::newRow("not JSON, POST") << post << answerWith(200, "text/html", "<html>维护中</html>") << info
                                        << QString() << signInAgain << false << RemoteCall::Failed << failed << false;
        QTest::newRow("HTTP 500, GET") << get << answerWith(500, "application/json", R"({"status":1})") << info
                                       << QString() << signInAgain << false << RemoteCall::Failed << failed << false;
        // The agent hands a POST's error page on as an answer; it says nothing readable.
        QTest::newRow("HTTP 500, POST") << post << answerWith(500, "text/html", "<html>error</html>") << info
                                        << QString() << signInAgain << false << RemoteCall::Failed << failed << false;
        // Where the request says so, an answer the agent could not take still ends the sign-in.
        QTest::newRow("-1 in an error answer, where it counts")
            << get << answerWith(500, "application/json", R"({"status":-1,"statusInfo":"登录超时"})") << info
            << QString() << signInAgain << true << RemoteCall::Expired << "登录超时" << true;
        QTest::newRow("-1 in an error answer") << get << answerWith(500, "application/json", R"({"status":-1})")
                                               << info << QString() << signInAgain << false << RemoteCall::Failed
                                               << failed << false;
        // Large answers are read away from the screen, once; their outcomes are the same.
        QTest::newRow("large list, GET") << get << SandboxServer::json(largeAnswer(R"("status":1,"statusInfo":"查询成功")"))
                                         << info << QString() << signInAgain << false << RemoteCall::Succeeded
                                         << "查询成功" << false;
        QTest::newRow("large list, POST") << post << SandboxServer::json(largeAnswer(R"("status":1,"statusInfo":"提交成功")"))
                                          << info << QString() << signInAgain << false << RemoteCall::Succeeded
                                          << "提交成功" << false;
        QTest::newRow("large list in GBK") << get
                                           << answerWith(200, "application/json;charset=GBK",
                                                         SandboxServer::encode(QString::fromUtf8(largeAnswer(R"("status":1,"statusInfo":"查询成功")")), "GBK"))
                                           << info << QString() << signInAgain << false << RemoteCall::Succeeded
                                           << "查询成功" << false;
        QTest::newRow("large, -1") << get << SandboxServer::json(largeAnswer(R"("status":-1,"statusInfo":"登录超时")"))
                                   << info << QString() << signInAgain << false << RemoteCall::Expired << "登录超时"
                                   << true;
        QTest::newRow("large, cut short of JSON") << get << SandboxServer::json(largeAnswer(R"("status":1)").chopped(2))
                                                  << info << QString() << signInAgain << false << RemoteCall::Failed
                                                  << failed << false;
        SandboxServer::ScriptedAnswer dropped;
        dropped.dropConnection = true;
        QTest::newRow("dropped connection, GET") << get << dropped << info << QString() << signInAgain << false
                                                 << RemoteCall::Failed << failed << false;
        QTest::newRow("dropped connection, POST") << post << dropped << info << QString() << signInAgain << false
                                                  << RemoteCall::Failed << failed << false;
        SandboxServer::ScriptedAnswer silent;
        silent.neverAnswer = true;
        QTest::newRow("time-out, GET") << get << silent << info << QString() << signInAgain << false << RemoteCall::Failed
                                       << failed << false;
        QTest::newRow("time-out, POST") << post << silent << info << QString() << signInAgain << false << RemoteCall::Failed
                                        << failed << false;
    }

    void outcomes()
    {
        QFETCH(qint64, method);
        QFETCH(SandboxServer::ScriptedAnswer, answer);
        QFETCH(QString, statusInfoKey);
        QFETCH(QString, listWithoutStatus);
        QFETCH(WhenExpired, whenExpired);
        QFETCH(bool, expiredInFailure);
        QFETCH(CallOutcome, outcome);
        QFETCH(QString, text);
        QFETCH(bool, sessionExpires);

        m_backend->script(Action, answer);
        Session::instance()->begin();
        QSignalSpy ended(Session::instance(), &Session::ended);
        QObject context;
        RemoteCall::Request request = plain(QStringLiteral("taskManage/getTaskList?userId=7"));
        request.method = method;
        if (method == BaseRequestMethodPost)
            request.body = QVariantMap{{"taskId", "1"}};
        request.statusInfoKey = statusInfoKey;
        request.listWithoutStatus = listWithoutStatus;
        request.whenExpired = whenExpired;
        request.expiredInFailure = expiredInFailure;
        const auto result = call(request, &context);
        QVERIFY(result);
        QCOMPARE(result->outcome, outcome);
        QCOMPARE(result->statusInfo(), text);
        QCOMPARE(result->succeeded(), outcome == RemoteCall::Succeeded);
        // The session has heard of it before the caller does, and only of a sign-in that expired.
        QCOMPARE(ended.size(), sessionExpires ? 1 : 0);
        QCOMPARE(Session::instance()->state(),
                 sessionExpires ? Session::State::Expired : Session::State::SignedIn);
        // Every one of these reached the back end, answered or not: none is "never sent".
        QVERIFY(!result->neverSent);
        QCOMPARE(result->mayHaveArrived(), outcome == RemoteCall::Failed);
        QVERIFY(m_backend.waitForRequest(QString::fromLatin1(Action)));
        // A POST is sent once, whatever came of it (the network stack may repeat a dropped GET).
        if (method == BaseRequestMethodPost)
            QVERIFY(!m_backend.waitForRequest(QString::fromLatin1(Action), 0));
    }

    // Whether a failed request can have reached the back end, by the network stack's error and
    // whether it had written the whole request.
    void neverSentByError_data()
    {
        QTest::addColumn<QNetworkReply::NetworkError>("error");
        QTest::addColumn<bool>("written");
        QTest::addColumn<bool>("neverSent");
        using E = QNetworkReply;
        // No connection came about: nothing of the request can have left, whatever was queued.
        QTest::newRow("connection refused") << E::ConnectionRefusedError << false << true;
        QTest::newRow("host not found") << E::HostNotFoundError << false << true;
        QTest::newRow("TLS handshake refused") << E::SslHandshakeFailedError << false << true;
        QTest::newRow("proxy refused") << E::ProxyConnectionRefusedError << false << true;
        QTest::newRow("proxy not found") << E::ProxyNotFoundError << false << true;
        QTest::newRow("unknown scheme") << E::ProtocolUnknownError << false << true;
        // The connection failed: only a request never written whole cannot have arrived (no
        // network at all reads as an unknown network error before anything was written).
        QTest::newRow("no network, unwritten") << E::UnknownNetworkError << false << true;
        QTest::newRow("network lost, written") << E::UnknownNetworkError << true << false;
        QTest::newRow("closed, unwritten") << E::RemoteHostClosedError << false << true;
        QTest::newRow("closed after it was written") << E::RemoteHostClosedError << true << false;
        QTest::newRow("timed out connecting") << E::TimeoutError << false << true;
        QTest::newRow("timed out waiting for the answer") << E::TimeoutError << true << false;
        QTest::newRow("given up, unwritten") << E::OperationCanceledError << false << true;
        QTest::newRow("given up waiting for the answer") << E::OperationCanceledError << true << false;
        QTest::newRow("network failure, written") << E::TemporaryNetworkFailureError << true << false;
        // The stack had sent it once and wanted to send it again.
        QTest::newRow("would have been sent again") << E::ContentReSendError << true << false;
        QTest::newRow("would have been sent again, unwritten") << E::ContentReSendError << false << false;
        // The server answered, however badly: it had the request.
        QTest::newRow("garbled answer") << E::ProtocolFailure << true << false;
        QTest::newRow("garbled answer, unwritten") << E::ProtocolFailure << false << false;
        QTest::newRow("HTTP 500") << E::InternalServerError << true << false;
        QTest::newRow("HTTP 404, unwritten") << E::ContentNotFoundError << false << false;
        QTest::newRow("no error") << E::NoError << true << false;
    }

    void neverSentByError()
    {
        QFETCH(QNetworkReply::NetworkError, error);
        QFETCH(bool, written);
        QFETCH(bool, neverSent);
        QCOMPARE(NetworkAgent::neverSent(error, written), neverSent);
    }

    // A back end that cannot be reached fails the request as never sent, on both roads.
    void unreachableIsNeverSent_data()
    {
        QTest::addColumn<qint64>("method");
        QTest::addColumn<QString>("base");
        const qint64 get = BaseRequestMethodGet;
        const qint64 post = BaseRequestMethodPost;
        const QString closed = TestBackend::unreachableBaseUrl(TestBackend::Unreachable::ClosedPort);
        const QString unknown = TestBackend::unreachableBaseUrl(TestBackend::Unreachable::UnknownHost);
        // The upload server's certificate comes from a CA the road does not trust.
        const QString tls = m_backend->uploadTlsUrl() + QStringLiteral("/padServer/");
        QTest::newRow("port closed, GET") << get << closed;
        QTest::newRow("port closed, POST") << post << closed;
        QTest::newRow("unknown host, GET") << get << unknown;
        QTest::newRow("unknown host, POST") << post << unknown;
        if (!m_backend->uploadTlsUrl().isEmpty())
            QTest::newRow("TLS handshake refused, POST") << post << tls;
    }

    void unreachableIsNeverSent()
    {
        QFETCH(qint64, method);
        QFETCH(QString, base);
        QVERIFY(!base.isEmpty());
        QVERIFY(m_backend.setConfigValue(QStringLiteral("baseUrl"), base));
        QObject context;
        RemoteCall::Request request = plain(QStringLiteral("taskManage/saveOrUpdateTaskInfo?userId=7"));
        request.method = method;
        request.body = QVariantList {QVariantMap {{"taskId", "1"}}};
        const auto result = call(request, &context);
        QVERIFY(m_backend.setConfigValue(QStringLiteral("baseUrl"), m_backend->baseUrl()));
        QVERIFY(result);
        QCOMPARE(result->outcome, RemoteCall::Failed);
        QVERIFY(result->neverSent);
        QVERIFY(!result->mayHaveArrived());
        QCOMPARE(result->statusInfo(), AnswerEnvelope::requestFailedText());
    }

    void aGoneCallerHearsNothingButTheSessionDoes()
    {
        SandboxServer::ScriptedAnswer expired = delayed(R"({"status":-1,"statusInfo":"登录超时"})", 200);
        m_backend->script(Action, expired);
        Session::instance()->begin();
        QSignalSpy ended(Session::instance(), &Session::ended);
        auto *context = new QObject;
        bool called = false;
        RemoteCall::send(context, plain(QString::fromLatin1(Action)), [&called](const RemoteCall::Result &) {
            called = true;
        });
        delete context;
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 3000);
        QVERIFY(!called);
    }

    // The user asks again before the first answer: the later query's answer is taken even when
    // the earlier one arrives after it.
    void latestAnswerWins()
    {
        m_backend->scriptSequence(Action, {delayed(R"({"status":1,"statusInfo":"第一次"})", 400),
                                           delayed(R"({"status":1,"statusInfo":"第二次"})", 0)});
        QObject context;
        LatestAnswer query;
        QStringList taken;
        int arrived = 0;
        // Each answer that reaches the caller, taken or not.
        const auto send = [&] {
            auto handler = query.take([&taken](const RemoteCall::Result &r) { taken << r.statusInfo(); });
            RemoteCall::send(&context, plain(QString::fromLatin1(Action)),
                             [&arrived, handler](const RemoteCall::Result &r) {
                                 ++arrived;
                                 handler(r);
                             });
        };
        send();
        QVERIFY(m_backend.waitForRequest(QString::fromLatin1(Action)));
        send();
        QTRY_COMPARE_WITH_TIMEOUT(arrived, 2, 3000);
        QCOMPARE(taken, QStringList{"第二次"});
    }

    void latestAnswerOutlivesItsHolder()
    {
        m_backend->script(Action, delayed(R"({"status":1})", 200));
        QObject context;
        bool called = false;
        auto query = std::make_unique<LatestAnswer>();
        RemoteCall::send(&context, plain(QString::fromLatin1(Action)),
                         query->take([&called](const RemoteCall::Result &) { called = true; }));
        query.reset();
        QTRY_VERIFY(called);
    }

    void oneAtATimeRefusesASecondStart()
    {
        m_backend->script(Action, delayed(R"({"status":1})", 300));
        QObject context;
        OneAtATime receive;
        int answers = 0;
        const auto start = [&] {
            if (!receive.tryStart())
                return false;
            RemoteCall::send(&context, plain(QString::fromLatin1(Action)),
                             receive.finishing([&answers](const RemoteCall::Result &) { ++answers; }));
            return true;
        };
        QVERIFY(start());
        QVERIFY(receive.isBusy());
        // A second tap while the first is out sends nothing.
        QVERIFY(!start());
        QTRY_COMPARE(answers, 1);
        QVERIFY(!receive.isBusy());
        QCOMPARE(m_backend->requests().size(), 1);
        // Once the answer is in, the next start goes.
        m_backend->script(Action, SandboxServer::json(QByteArray(R"({"status":0,"statusInfo":"已被领取"})")));
        QVERIFY(start());
        QTRY_COMPARE(answers, 2);
        QCOMPARE(m_backend->requests().size(), 2);
    }
};

FIELDPAD_CORE_TEST_MAIN(TestRemoteCall)
#include "tst_remotecall.moc"
