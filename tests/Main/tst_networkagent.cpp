// The request road against a real HTTP server on 127.0.0.1: which answers count as received, the
// exact URLs that go out, redirects, cut answers, time-outs, the GET limit, what reaches the log,
// and how screens read the answer envelope.
#include "AnswerEnvelope.h"
#include "CoreTestMain.h"
#include "HttpWire.h"
#include "KeepAliveServer.h"
#include "LogWatch.h"
#include "NetworkAgent.h"
#include "QueryString.h"
#include "SandboxServer.h"
#include "Session.h"
#include "TestWaits.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <functional>

namespace {

struct AgentOutcome
{
    bool done = false;
    bool success = false;
    QString response;
    int calls = 0;
};

// Sends one request and records which callback ran with what.
std::shared_ptr<AgentOutcome> send(const QString &base, const QString &path, qint64 method, const QVariant &param = QVariantMap(),
                              RequestPriority priority = RequestPriority::User)
{
    auto outcome = std::make_shared<AgentOutcome>();
    NetworkAgent::sharedNetworkAgent()->requestUrl(
        path, param, base, method, BaseRequestSerializerTypeHTTP,
        [outcome](BaseRequest *r) {
            outcome->done = true;
            outcome->success = true;
            outcome->response = r->responseString();
            ++outcome->calls;
        },
        [outcome](BaseRequest *r) {
            outcome->done = true;
            outcome->success = false;
            outcome->response = r->responseString();
            ++outcome->calls;
        },
        priority);
    return outcome;
}

// A bare HTTP/1.1 server for what the sandbox never does: cut answers and connections closed
// without one. Every request, in arrival order over all connections, goes to the test's answer
// function, which writes whatever it likes to the socket (or closes it).
class RawServer : public QObject
{
public:
    using Answer = std::function<void(QTcpSocket *socket, int index)>;

    explicit RawServer(Answer answer) : m_answer(std::move(answer))
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
                connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                    m_buffers.remove(socket);
                    socket->deleteLater();
                });
            }
        });
    }

    bool listen() { return m_server.listen(QHostAddress::LocalHost); }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1/padServer/").arg(m_server.serverPort()); }
    // The methods of the requests received, in arrival order.
    QList<QByteArray> methods() const { return m_methods; }

    // A JSON answer that keeps the connection open for the next request.
    static void answer(QTcpSocket *socket, const QByteArray &body, qsizetype announcedLength = -1)
    {
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json;charset=UTF-8\r\nConnection: keep-alive\r\n"
                      "Content-Length: "
                      + QByteArray::number(announcedLength < 0 ? body.size() : announcedLength) + "\r\n\r\n" + body);
    }

private:
    void read(QTcpSocket *socket)
    {
        m_buffers[socket] += socket->readAll();
        for (;;) {
            auto it = m_buffers.find(socket);
            if (it == m_buffers.end())
                return;
            QByteArray &buffer = it.value();
            const std::optional<QByteArray> head = HttpWire::takeRequest(buffer);
            if (!head)
                return;
            m_methods << head->left(head->indexOf(' '));
            m_answer(socket, int(m_methods.size()) - 1);
        }
    }

    Answer m_answer;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QList<QByteArray> m_methods;
    // Last, so that its sockets go first, while what they report to is still there.
    QTcpServer m_server;
};

// Runs the event loop, as the app does, until done() holds or timeoutMs have passed. QTRY's own
// waiting sleeps between turns, which hides the timing in which the network stack sends a request
// again by itself.
bool runUntil(const std::function<bool()> &done, int timeoutMs)
{
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    poll.start();
    if (!done())
        loop.exec();
    return done();
}

// The rows of a test that runs on the POST and the GET road.
void bothRoads()
{
    QTest::addColumn<qint64>("method");
    QTest::newRow("POST") << qint64(BaseRequestMethodPost);
    QTest::newRow("GET") << qint64(BaseRequestMethodGet);
}

const QByteArray OkEnvelope = R"({"status":1,"statusInfo":"成功","jsonData":[]})";

} // namespace

class TestNetworkAgent : public QObject
{
    Q_OBJECT

    SandboxServer m_server;

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_server.listen(), qPrintable(m_server.errorString())); }

    void init()
    {
        m_server.clearScripts();
        m_server.clearRequests();
        NetworkAgent::sharedNetworkAgent()->setTimeoutsForTesting(NetworkAgent::DefaultGetTimeoutMs,
                                                                  NetworkAgent::DefaultPostTimeoutMs);
    }

    void getAcceptsOnly2xxJson_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("response");

        const QByteArray ok = R"({"status":1,"statusInfo":"成功","jsonData":[]})";
        QTest::newRow("200 json") << 200 << QByteArray("application/json;charset=UTF-8") << ok << true << QString::fromUtf8(ok);
        QTest::newRow("200 html with json") << 200 << QByteArray("text/html") << ok << true << QString::fromUtf8(ok);
        QTest::newRow("201 json") << 201 << QByteArray("application/json") << ok << true << QString::fromUtf8(ok);
        QTest::newRow("200 text/plain with json") << 200 << QByteArray("text/plain") << ok << false << QString::fromUtf8(ok);
        QTest::newRow("500 json") << 500 << QByteArray("application/json") << ok << false << QString::fromUtf8(ok);
        QTest::newRow("404 html page") << 404 << QByteArray("text/html") << QByteArray("<html>Not Found</html>")
                                       << false << QStringLiteral("<html>Not Found</html>");
        QTest::newRow("200 json type, body not json") << 200 << QByteArray("application/json")
                                                      << QByteArray("Error: 数据库") << false << QStringLiteral("Error: 数据库");
        QTest::newRow("200 json, empty body") << 200 << QByteArray("application/json") << QByteArray() << false << QString();
        const QString chinese = QStringLiteral(R"({"status":0,"statusInfo":"密码错误"})");
        QTest::newRow("declared GBK") << 200 << QByteArray("text/html; charset=GBK")
                                      << SandboxServer::encode(chinese, "GBK") << true << chinese;
    }

    void getAcceptsOnly2xxJson()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(bool, success);
        QFETCH(QString, response);
        SandboxServer::ScriptedAnswer answer;
        answer.status = status;
        answer.contentType = contentType;
        answer.body = body;
        m_server.script(QStringLiteral("personel/getOrgInfo"), answer);

        auto outcome = send(m_server.baseUrl(), QStringLiteral("personel/getOrgInfo"), BaseRequestMethodGet);
        QTRY_VERIFY(outcome->done);
        QCOMPARE(outcome->success, success);
        QCOMPARE(outcome->response, response);
        TestWaits::settle(); // whatever else was on its way has arrived
        QCOMPARE(outcome->calls, 1);
    }

    void getUrlIsExact_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QVariantMap>("param");
        QTest::addColumn<QString>("target");
        QTest::newRow("lone ?") << "personel/getOrgInfo" << QVariantMap() << "/padServer/personel/getOrgInfo?";
        QTest::newRow("lone & after a query") << "pad/isLogin?userName=%E5%BC%A0&workPwd=1" << QVariantMap()
                                              << "/padServer/pad/isLogin?userName=%E5%BC%A0&workPwd=1&";
        QTest::newRow("leading slash keeps two") << "/taskManage/getTaskList?userId=7" << QVariantMap()
                                                 << "/padServer//taskManage/getTaskList?userId=7&";
        QTest::newRow("odd action path") << "taskManage/returnTask?&" << QVariantMap()
                                         << "/padServer/taskManage/returnTask?&&";
        QTest::newRow("parameters escaped") << "x" << QVariantMap{{"b", "a&b=c"}, {"a", "1"}}
                                            << "/padServer/x?a=1&b=a%26b%3Dc";
    }

    void getUrlIsExact()
    {
        QFETCH(QString, path);
        QFETCH(QVariantMap, param);
        QFETCH(QString, target);
        m_server.script(QStringLiteral("x"), SandboxServer::json(QByteArray("{}")));
        auto outcome = send(m_server.baseUrl(), path, BaseRequestMethodGet, param);
        QTRY_VERIFY(outcome->done);
        QCOMPARE(m_server.requests().size(), 1);
        QCOMPARE(m_server.requests().first().method, QByteArray("GET"));
        QCOMPARE(m_server.requests().first().target, target);
    }

    // A POST answer counts only with a 2xx status: an error page, or a server error whose body
    // reads like an accepted record, is a failure. The body goes over the wire as JSON either way.
    void postCountsOnly2xx_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("success");
        QTest::newRow("200 envelope") << 200 << OkEnvelope << true;
        QTest::newRow("201 envelope") << 201 << OkEnvelope << true;
        QTest::newRow("200 error page") << 200 << QByteArray("<html>出错</html>") << true;
        QTest::newRow("500 saying status 1") << 500 << OkEnvelope << false;
        QTest::newRow("404 saying status 1") << 404 << OkEnvelope << false;
        QTest::newRow("500 error page") << 500 << QByteArray("<html>Internal Server Error</html>") << false;
    }

    void postCountsOnly2xx()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, success);
        SandboxServer::ScriptedAnswer answer;
        answer.status = status;
        answer.contentType = body.startsWith('<') ? "text/html" : "application/json";
        answer.body = body;
        m_server.script(QStringLiteral("taskManage/saveOrUpdateTaskInfo"), answer);
        const QVariantMap record{{"taskId", "18"}, {"feedback", QVariantMap{{"remark", "已完成"}}}};
        auto outcome = send(m_server.baseUrl(), QStringLiteral("taskManage/saveOrUpdateTaskInfo?userId=7&orgCode=01"),
                            BaseRequestMethodPost, record);
        QTRY_VERIFY(outcome->done);
        QCOMPARE(outcome->success, success);
        QCOMPARE(outcome->response, QString::fromUtf8(body));

        const auto sent = m_server.requests().first();
        QCOMPARE(sent.method, QByteArray("POST"));
        QCOMPARE(sent.target, QStringLiteral("/padServer/taskManage/saveOrUpdateTaskInfo?userId=7&orgCode=01"));
        QCOMPARE(sent.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(QJsonDocument::fromJson(sent.body).toVariant().toMap(), record);
    }

    void postArrayBody()
    {
        m_server.script(QStringLiteral("a"), SandboxServer::json(QByteArray(R"({"status":1})")));
        auto outcome = send(m_server.baseUrl(), QStringLiteral("a"), BaseRequestMethodPost, QVariantList{1, "二"});
        QTRY_VERIFY(outcome->done);
        QCOMPARE(m_server.requests().first().body, QByteArray(R"([1,"二"])"));
    }

    void noAnswerFailsWithEmptyText_data() { bothRoads(); }

    void noAnswerFailsWithEmptyText()
    {
        QFETCH(qint64, method);
        // A timed-out reply is closed: reading it anyway is a fault that only shows as a warning.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("device not open")));
        NetworkAgent::sharedNetworkAgent()->setTimeoutsForTesting(300, 300);
        SandboxServer::ScriptedAnswer silent;
        silent.neverAnswer = true;
        m_server.script(QStringLiteral("slow"), silent);
        auto outcome = send(m_server.baseUrl(), QStringLiteral("slow"), method);
        QTRY_VERIFY_WITH_TIMEOUT(outcome->done, 5000);
        QVERIFY(!outcome->success);
        QCOMPARE(outcome->response, QString());
    }

    void refusedConnectionFails()
    {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        const QString base = QStringLiteral("http://127.0.0.1:%1/padServer/").arg(port);
        auto get = send(base, QStringLiteral("personel/getOrgInfo"), BaseRequestMethodGet);
        auto post = send(base, QStringLiteral("x"), BaseRequestMethodPost);
        QTRY_VERIFY(get->done && post->done);
        QVERIFY(!get->success);
        QVERIFY(!post->success);
    }

    // A server that drops a kept-alive connection instead of answering gets a POST once: a second
    // copy sent by the network stack would be a second record at the back end. The sender learns
    // of the failure.
    void postIsNeverSentTwice_data()
    {
        QTest::addColumn<qint64>("firstMethod");
        QTest::newRow("after a GET") << qint64(BaseRequestMethodGet);
        QTest::newRow("after a POST") << qint64(BaseRequestMethodPost);
    }

    void postIsNeverSentTwice()
    {
        QFETCH(qint64, firstMethod);
        // The first request is answered and the connection kept; every later one is dropped.
        RawServer server([](QTcpSocket *socket, int index) {
            if (index == 0)
                RawServer::answer(socket, OkEnvelope);
            else
                socket->disconnectFromHost();
        });
        QVERIFY(server.listen());
        auto first = send(server.baseUrl(), QStringLiteral("pad/isLogin?userName=a"), firstMethod);
        QTRY_VERIFY(first->done);
        QVERIFY(first->success);

        const QVariantMap body {{"taskId", "18"}};
        auto post = send(server.baseUrl(), QStringLiteral("taskManage/saveOrUpdateTaskInfo?userId=7&orgCode=01"),
                         BaseRequestMethodPost, body);
        QTRY_VERIFY_WITH_TIMEOUT(post->done, 5000);
        QVERIFY(!post->success);
        // Any copy the stack sent went out before it gave up and reported the failure.
        QCOMPARE(server.methods().mid(1), QList<QByteArray> {"POST"});
    }

    // A back end that keeps idle connections for a short time and then closes them: requests that
    // leave around the end of that time never meet a connection being closed, and each arrives
    // once. The pauses between them sweep across the edge a millisecond at a time, so that some
    // leave just as the server closes the connection an earlier one came on.
    void keptAliveConnectionsNeverFailARequest_data() { bothRoads(); }

    void keptAliveConnectionsNeverFailARequest()
    {
        QFETCH(qint64, method);
        KeepAliveServer server(100);
        QVERIFY(server.listen());
        constexpr int Requests = 48;
        QStringList failed;
        for (int i = 0; i < Requests; ++i) {
            auto outcome = send(server.baseUrl(), QStringLiteral("taskManage/x?n=%1").arg(i), method,
                                method == BaseRequestMethodPost ? QVariant(QVariantMap {{"n", i}}) : QVariant(QVariantMap()));
            QVERIFY(runUntil([&] { return outcome->done; }, 10000));
            if (!outcome->success)
                failed << QString::number(i);
            const int pause = server.keepAliveMs() - 8 + i % 16;
            QElapsedTimer waited;
            waited.start();
            runUntil([&] { return waited.elapsed() >= pause; }, pause + 1000);
        }
        QVERIFY2(failed.isEmpty(), qPrintable(QStringLiteral("%1 of %2 failed: %3").arg(failed.size()).arg(Requests).arg(failed.join(' '))));
        const QByteArray end = method == BaseRequestMethodGet ? "&" : "";
        QCOMPARE(server.targets().size(), Requests);
        for (int i = 0; i < Requests; ++i)
            QCOMPARE(server.targets().count("/padServer/taskManage/x?n=" + QByteArray::number(i) + end), 1);
    }

    // An answer cut short (the connection closes before the announced length has arrived) is a
    // failure, even when what did arrive reads as complete JSON.
    void cutAnswerIsAFailure_data() { bothRoads(); }

    void cutAnswerIsAFailure()
    {
        QFETCH(qint64, method);
        RawServer server([](QTcpSocket *socket, int) {
            RawServer::answer(socket, OkEnvelope, OkEnvelope.size() + 100);
            socket->disconnectFromHost();
        });
        QVERIFY(server.listen());
        auto outcome = send(server.baseUrl(), QStringLiteral("personel/getOrgInfo"), method);
        QTRY_VERIFY_WITH_TIMEOUT(outcome->done, 5000);
        QVERIFY(!outcome->success);
    }

    void unknownMethodSendsNothing()
    {
        auto outcome = send(m_server.baseUrl(), QStringLiteral("personel/getOrgInfo"), 2);
        // Neither out nor waiting to go, and gone without a callback.
        QCOMPARE(NetworkAgent::sharedNetworkAgent()->getsInFlight(), 0);
        QCOMPARE(NetworkAgent::sharedNetworkAgent()->getsQueued(), 0);
        TestWaits::settle();
        QVERIFY(!outcome->done);
        QCOMPARE(m_server.requests().size(), 0);
    }

    void atMostFourGetsInFlight()
    {
        SandboxServer::ScriptedAnswer slow = SandboxServer::json(QByteArray(R"({"status":1})"));
        // Long enough that the first four are still out when the server is asked, even on a
        // loaded machine.
        slow.delayMs = 1500;
        m_server.script(QStringLiteral("slow"), slow);
        QList<std::shared_ptr<AgentOutcome>> outcomes;
        for (int i = 0; i < 6; ++i)
            outcomes << send(m_server.baseUrl(), QStringLiteral("slow?i=%1").arg(i), BaseRequestMethodGet);
        NetworkAgent *agent = NetworkAgent::sharedNetworkAgent();
        QCOMPARE(agent->getsInFlight(), 4);
        QCOMPARE(agent->getsQueued(), 2);
        QTRY_COMPARE(m_server.requests().size(), 4);
        // The other two wait in the agent until a slot is free: none of them can have left.
        QCOMPARE(agent->getsQueued(), 2);
        QCOMPARE(m_server.requests().size(), 4);
        QTRY_VERIFY_WITH_TIMEOUT(std::all_of(outcomes.begin(), outcomes.end(), [](auto &o) { return o->done; }), 8000);
        QCOMPARE(m_server.requests().size(), 6);
        // The two that waited are the last to arrive. (Each goes on a connection of its own, so
        // which of the two the server reads first is not the agent's to say.)
        QStringList waited {m_server.requests().at(4).target, m_server.requests().at(5).target};
        waited.sort();
        QCOMPARE(waited, QStringList({QStringLiteral("/padServer/slow?i=4&"), QStringLiteral("/padServer/slow?i=5&")}));
        QCOMPARE(agent->getsInFlight(), 0);
    }

    // Refreshes the app makes on its own never take the last slot: a request of the user goes out
    // at once, however many of them a slow back end holds.
    void backgroundRefreshesLeaveASlotForTheUser()
    {
        SandboxServer::ScriptedAnswer slow = SandboxServer::json(QByteArray(R"({"status":1})"));
        slow.delayMs = 1500;
        m_server.script(QStringLiteral("personnel/getMessageNum"), slow);
        m_server.script(QStringLiteral("pad/isLogout"), SandboxServer::json(QByteArray(R"({"status":1})")));
        QList<std::shared_ptr<AgentOutcome>> refreshes;
        for (int i = 0; i < 6; ++i)
            refreshes << send(m_server.baseUrl(), QStringLiteral("personnel/getMessageNum?i=%1").arg(i),
                              BaseRequestMethodGet, QVariantMap(), RequestPriority::Background);
        auto logOut = send(m_server.baseUrl(), QStringLiteral("pad/isLogout?userId=7"), BaseRequestMethodGet);
        QCOMPARE(NetworkAgent::sharedNetworkAgent()->getsInFlight(), NetworkAgent::MaxConcurrentGets);
        QTRY_VERIFY(logOut->done);
        QVERIFY(logOut->success);
        QTRY_VERIFY_WITH_TIMEOUT(std::all_of(refreshes.begin(), refreshes.end(), [](auto &o) { return o->done; }), 8000);
        // The refreshes that waited left only after a slow one had come back, so the user's
        // request was among the first four the server saw.
        QStringList firstFour;
        for (const auto &request : m_server.requests().mid(0, 4))
            firstFour << request.action;
        QVERIFY2(firstFour.contains(QStringLiteral("pad/isLogout")), qPrintable(firstFour.join(' ')));
    }

    // Refreshes that never answer hold no slot of the next session: once a session ends or
    // begins, the earlier ones give up, and the new session's refresh (the attendance interval
    // after a sign-in by pattern) goes out at once.
    void refreshesOfAnEndedSessionGiveUp()
    {
        SandboxServer::ScriptedAnswer silent;
        silent.neverAnswer = true;
        m_server.script(QStringLiteral("personnel/getMessageNum"), silent);
        m_server.script(QStringLiteral("taskManage/getPosition"), SandboxServer::json(QByteArray(R"({"status":1})")));
        Session::instance()->begin();
        QList<std::shared_ptr<AgentOutcome>> held;
        for (int i = 0; i < NetworkAgent::MaxBackgroundGets + 2; ++i)
            held << send(m_server.baseUrl(), QStringLiteral("personnel/getMessageNum?i=%1").arg(i), BaseRequestMethodGet,
                         QVariantMap(), RequestPriority::Background);
        QTRY_COMPARE(m_server.requestsFor(QStringLiteral("personnel/getMessageNum")).size(),
                     qsizetype(NetworkAgent::MaxBackgroundGets));

        Session::instance()->expire();
        Session::instance()->begin();
        auto interval = send(m_server.baseUrl(), QStringLiteral("taskManage/getPosition?userId=7"), BaseRequestMethodGet,
                             QVariantMap(), RequestPriority::Background);
        QTRY_VERIFY(interval->done);
        QVERIFY(interval->success);
        QTRY_VERIFY(std::all_of(held.begin(), held.end(), [](auto &o) { return o->done; }));
        for (const auto &outcome : std::as_const(held)) {
            QVERIFY(!outcome->success);
            QCOMPARE(outcome->calls, 1);
        }
        // The two that were waiting never left.
        QCOMPARE(m_server.requestsFor(QStringLiteral("personnel/getMessageNum")).size(),
                 qsizetype(NetworkAgent::MaxBackgroundGets));
        QCOMPARE(NetworkAgent::sharedNetworkAgent()->getsInFlight(), 0);
    }

    // With every slot taken, the user's waiting requests leave before the waiting refreshes,
    // whatever the order they were asked for in.
    void waitingUserRequestsLeaveFirst()
    {
        SandboxServer::ScriptedAnswer quick = SandboxServer::json(QByteArray(R"({"status":1})"));
        quick.delayMs = 200;
        SandboxServer::ScriptedAnswer slow = quick;
        slow.delayMs = 1200;
        // The first request the server sees frees its slot long before the other three.
        m_server.scriptSequence(QStringLiteral("slow"), {quick, slow});
        m_server.script(QStringLiteral("personnel/getMessageNum"), SandboxServer::json(QByteArray(R"({"status":1})")));
        QList<std::shared_ptr<AgentOutcome>> outcomes;
        for (int i = 0; i < NetworkAgent::MaxConcurrentGets; ++i)
            outcomes << send(m_server.baseUrl(), QStringLiteral("slow?u=%1").arg(i), BaseRequestMethodGet);
        for (int i = 0; i < 2; ++i)
            outcomes << send(m_server.baseUrl(), QStringLiteral("personnel/getMessageNum?b=%1").arg(i),
                             BaseRequestMethodGet, QVariantMap(), RequestPriority::Background);
        outcomes << send(m_server.baseUrl(), QStringLiteral("slow?u=4"), BaseRequestMethodGet);
        QCOMPARE(NetworkAgent::sharedNetworkAgent()->getsQueued(), 3);
        QTRY_VERIFY_WITH_TIMEOUT(std::all_of(outcomes.begin(), outcomes.end(), [](auto &o) { return o->done; }), 8000);
        QCOMPARE(m_server.requests().size(), 7);
        QCOMPARE(m_server.requests().at(4).target, QStringLiteral("/padServer/slow?u=4&"));
    }

    void envelopeStatus_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("status");
        QTest::newRow("number 1") << R"({"status":1})" << 1;
        QTest::newRow("text -1") << R"({"status":"-1","statusInfo":"登录超时"})" << -1;
        QTest::newRow("number -1") << R"({"status":-1})" << -1;
        QTest::newRow("text 1 with blanks") << R"({"status":" 1 "})" << 1;
        QTest::newRow("text not a number") << R"({"status":"ok"})" << 0;
        QTest::newRow("bool") << R"({"status":true})" << 0;
        QTest::newRow("fraction") << R"({"status":1.5})" << 0;
        QTest::newRow("missing") << R"({"statusInfo":"x"})" << 0;
        QTest::newRow("array") << R"([{"status":1}])" << 0;
        QTest::newRow("html") << "<html><body>500</body></html>" << 0;
        QTest::newRow("empty") << "" << 0;
    }

    void envelopeStatus()
    {
        QFETCH(QString, answer);
        QFETCH(int, status);
        QCOMPARE(AnswerEnvelope::decode(answer).status(), status);
    }

    void envelopeTextsAndRecords()
    {
        const auto e = AnswerEnvelope::decode(QStringLiteral(
            R"({"status":1,"statusinfo":"查询成功","jsonData":[{"userId":7,"serverUrl":null,"empName":"王五"}]})"));
        QCOMPARE(e.statusInfo(), QString());
        QCOMPARE(e.statusInfo(QStringLiteral("statusinfo")), QStringLiteral("查询成功"));
        const QVariantMap record = AnswerEnvelope::replacingNulls(e.firstRecord());
        QCOMPARE(record.value(QStringLiteral("serverUrl")).typeId(), QMetaType::QString);
        QCOMPARE(record.value(QStringLiteral("serverUrl")).toString(), QString(""));
        QCOMPARE(record.value(QStringLiteral("empName")).toString(), QStringLiteral("王五"));
        QVERIFY(AnswerEnvelope::decode(QStringLiteral(R"({"status":1,"jsonData":[]})")).firstRecord().isEmpty());
    }

    void queryValuesCannotChangeTheQuery_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("escaped");
        QTest::newRow("chinese") << "张三" << "%E5%BC%A0%E4%B8%89";
        QTest::newRow("delimiters") << "a&b=c#d+e?f" << "a%26b%3Dc%23d%2Be%3Ff";
        QTest::newRow("space and percent") << "50% off" << "50%25%20off";
        QTest::newRow("unreserved and slash stay") << "A-z_0.9~/x" << "A-z_0.9~/x";
    }

    void queryValuesCannotChangeTheQuery()
    {
        QFETCH(QString, value);
        QFETCH(QString, escaped);
        QCOMPARE(QueryString::escape(value), escaped);
        QCOMPARE(QueryString::format(QStringLiteral("pad/isLogin?userName=%@&workPwd=%@"), {value, QStringLiteral("p&w")}),
                 QStringLiteral("pad/isLogin?userName=") + escaped + QStringLiteral("&workPwd=p%26w"));
    }

    void typedPasswordArrivesIntact()
    {
        // What the server reads back is exactly what was typed, whatever it contains.
        m_server.script(QStringLiteral("pad/isLogin"), SandboxServer::json(QByteArray(R"({"status":1})")));
        const QString password = QStringLiteral("p&w=1#2+3 空格");
        auto outcome = send(m_server.baseUrl(),
                            QueryString::format(QStringLiteral("pad/isLogin?userName=%@&workPwd=%@&orgId=%@"),
                                                {QStringLiteral("张三"), password, QStringLiteral("01")}),
                            BaseRequestMethodGet);
        QTRY_VERIFY(outcome->done);
        const auto sent = m_server.requests().first();
        QCOMPARE(sent.queryValue(QStringLiteral("workPwd")), password);
        QCOMPARE(sent.queryValue(QStringLiteral("userName")), QStringLiteral("张三"));
        QCOMPARE(sent.queryValue(QStringLiteral("orgId")), QStringLiteral("01"));
    }

    // The back end never redirects: a redirect is refused on both roads, and where it points never
    // hears of the request (followed, a POST arrives there as a GET without its record, or another
    // action's status 1 is taken for this one's).
    void redirectsAreRefused_data()
    {
        QTest::addColumn<qint64>("method");
        QTest::addColumn<QByteArray>("status");
        for (const char *status : {"301 Moved Permanently", "302 Found", "307 Temporary Redirect"}) {
            QTest::addRow("POST %s", status) << qint64(BaseRequestMethodPost) << QByteArray(status);
            QTest::addRow("GET %s", status) << qint64(BaseRequestMethodGet) << QByteArray(status);
        }
    }

    void redirectsAreRefused()
    {
        QFETCH(qint64, method);
        QFETCH(QByteArray, status);
        RawServer server([status](QTcpSocket *socket, int index) {
            if (index == 0)
                socket->write("HTTP/1.1 " + status + "\r\nLocation: /padServer/personel/getupdatePicInfo?moved=1\r\n"
                              "Content-Length: 0\r\n\r\n");
            else
                RawServer::answer(socket, OkEnvelope);
        });
        QVERIFY(server.listen());
        auto outcome = send(server.baseUrl(), QStringLiteral("taskManage/saveOrUpdateTaskInfo?userId=7"), method,
                            QVariantMap {{"taskId", "18"}});
        QTRY_VERIFY_WITH_TIMEOUT(outcome->done, 5000);
        QVERIFY(!outcome->success);
        // A redirect followed goes out before the answer is handed over.
        QCOMPARE(server.methods().size(), 1);
    }

    // A connection that closes in the middle of an answer, once the client is reading its body:
    // the request fails, however complete what did arrive reads, and the network stack never
    // sends it a second time (a second log-out, a second record).
    void cutAnswerIsNeverSentAgain_data()
    {
        QTest::addColumn<qint64>("method");
        QTest::addColumn<int>("arrived"); // bytes of the body sent before the close
        const std::pair<const char *, qint64> roads[] = {{"GET", BaseRequestMethodGet}, {"POST", BaseRequestMethodPost}};
        for (const auto &[name, method] : roads) {
            QTest::addRow("%s cut inside the JSON", name) << method << 10;
            QTest::addRow("%s cut after the JSON", name) << method << int(OkEnvelope.size());
        }
    }

    void cutAnswerIsNeverSentAgain()
    {
        QFETCH(qint64, method);
        QFETCH(int, arrived);
        RawServer server([arrived](QTcpSocket *socket, int) {
            RawServer::answer(socket, OkEnvelope.left(arrived), OkEnvelope.size() + 20);
            socket->flush();
            QTimer::singleShot(50, socket, [socket] { socket->disconnectFromHost(); });
        });
        QVERIFY(server.listen());
        // The stack's own second copy goes out in some runs only: a few in a row.
        constexpr int Rounds = 5;
        for (int i = 0; i < Rounds; ++i) {
            auto outcome = send(server.baseUrl(), QStringLiteral("pad/isLogout?userId=7"), method);
            QVERIFY(runUntil([&] { return outcome->done; }, 5000));
            QVERIFY2(!outcome->success, qPrintable(QStringLiteral("round %1: %2").arg(i).arg(outcome->response)));
        }
        // A copy sent again follows its failure at once; this wait only proves that none comes.
        runUntil([] { return false; }, 300);
        QCOMPARE(server.methods().size(), Rounds);
    }

    // The full log keeps nobody's name, phone number or place, in what goes out and in what comes
    // back, on both roads and at any depth of the answer; ids and states stay readable.
    void personalDataIsMaskedInTheLog()
    {
        const QByteArray answer
            = R"({"status":1,"jsonData":[{"taskId":"18","contactPerson":"张三丰","contactTel":"13811012345",)"
              R"("colleagues":[{"userId":"7","userName":"李四光"}],)"
              R"("history":[{"userSendName":"王五福","userRecvName":"赵六顺","remark":"已转发"}],)"
              R"("contact person":{"given":"钱七宝"}}]})";
        m_server.script(QStringLiteral("taskManage/getTaskInfo"), SandboxServer::json(answer));
        m_server.script(QStringLiteral("taskManage/saveOrUpdateTaskInfo"), SandboxServer::json(answer));
        LogWatch log;
        auto get = send(m_server.baseUrl(),
                        QueryString::format(QStringLiteral("taskManage/getTaskInfo?taskId=%@&merchantName=%@"),
                                            {QStringLiteral("18"), QStringLiteral("孙八记")}),
                        BaseRequestMethodGet);
        auto post = send(m_server.baseUrl(), QStringLiteral("taskManage/saveOrUpdateTaskInfo?userId=7"),
                         BaseRequestMethodPost,
                         QVariantList {QVariantMap {{"taskId", "18"}, {"record", QVariantMap {{"callbackName", "周九如"}}}}});
        QTRY_VERIFY(get->done && post->done);
        QVERIFY(get->success && post->success);
        const QString all = log.lines().join(QLatin1Char('\n'));
        for (const QString &personal : {QStringLiteral("张三丰"), QStringLiteral("李四光"), QStringLiteral("王五福"),
                                        QStringLiteral("赵六顺"), QStringLiteral("钱七宝"), QStringLiteral("孙八记"),
                                        QueryString::escape(QStringLiteral("孙八记")), QStringLiteral("周九如"),
                                        QStringLiteral("13811012345")})
            QVERIFY2(!all.contains(personal), qPrintable(personal + QStringLiteral(" in\n") + all));
        QCOMPARE(log.count(QStringLiteral("answer 200")), 2);
        QCOMPARE(log.count(QStringLiteral("\"remark\":\"已转发\"")), 2);
        QVERIFY(log.count(QStringLiteral("taskId=18")) >= 1);
    }

    // A value read as text, the same on every screen: numbers in plain decimal form (no exponent,
    // no ".0", no binary noise), texts as they are, nothing for what is no single value.
    void valuesReadAsText_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("text");
        QTest::newRow("fraction") << QByteArray("1.5") << "1.5";
        QTest::newRow("latitude") << QByteArray("39.98345") << "39.98345";
        QTest::newRow("longitude, negative") << QByteArray("-116.397128") << "-116.397128";
        QTest::newRow("rate") << QByteArray("0.0055") << "0.0055";
        QTest::newRow("negative rate") << QByteArray("-0.0125") << "-0.0125";
        QTest::newRow("small rate, no exponent") << QByteArray("0.00005") << "0.00005";
        QTest::newRow("tiny, no exponent") << QByteArray("1e-7") << "0.0000001";
        QTest::newRow("tiny with digits, no exponent") << QByteArray("1.5e-7") << "0.00000015";
        QTest::newRow("huge, no exponent") << QByteArray("1e20") << "100000000000000000000";
        QTest::newRow("binary noise dropped") << QByteArray("0.30000000000000004") << "0.3";
        QTest::newRow("zero") << QByteArray("0") << "0";
        QTest::newRow("whole number") << QByteArray("30001") << "30001";
        QTest::newRow("whole number written as a fraction") << QByteArray("30001.0") << "30001";
        QTest::newRow("million written as a fraction") << QByteArray("1000000.0") << "1000000";
        QTest::newRow("exponent") << QByteArray("3e6") << "3000000";
        QTest::newRow("large id") << QByteArray("201405200930151") << "201405200930151";
        QTest::newRow("account number of 19 digits") << QByteArray("6222021234567890123") << "6222021234567890123";
        QTest::newRow("text") << QByteArray(R"("07.50")") << "07.50";
        QTest::newRow("text with exponent") << QByteArray(R"("1e3")") << "1e3";
        QTest::newRow("null") << QByteArray("null") << "";
        QTest::newRow("list") << QByteArray("[1]") << "";
    }

    void valuesReadAsText()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, text);
        const AnswerEnvelope answer = AnswerEnvelope::decode(
            QString::fromUtf8(R"({"status":1,"value":)" + json + R"(,"statusInfo":)" + json + "}"));
        QCOMPARE(AnswerEnvelope::textOf(answer.value(QStringLiteral("value")).toVariant()), text);
        // The status text of an answer is read the same way.
        QCOMPARE(answer.statusInfo(), text);
    }

    // What JSON cannot carry still reads as no text rather than "inf" or "nan".
    void valuesThatAreNoNumberReadEmpty()
    {
        for (const QVariant &value : {QVariant(), QVariant(qInf()), QVariant(-qInf()), QVariant(qQNaN())})
            QCOMPARE(AnswerEnvelope::textOf(value), QString());
    }

    // The query builder warns of a pattern and values that do not match, and of nothing else:
    // ordinary requests leave the log without warnings.
    void queryWarnsOnlyOfAMismatch_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<bool>("warned");
        QTest::newRow("slots filled") << "pad/isLogin?userName=%@&workPwd=%@" << QStringList {"a", "b"} << false;
        QTest::newRow("no slots") << "personel/getOrgInfo" << QStringList() << false;
        QTest::newRow("a value too many") << "pad/isLogout?userId=%@" << QStringList {"7", "8"} << true;
        QTest::newRow("a slot left") << "pad/isLogin?userName=%@&workPwd=%@" << QStringList {"a"} << true;
    }

    void queryWarnsOnlyOfAMismatch()
    {
        QFETCH(QString, pattern);
        QFETCH(QStringList, values);
        QFETCH(bool, warned);
        int warnings = 0;
        Log::setSink([&warnings](QtMsgType type, const QString &, const QString &) {
            if (type >= QtWarningMsg)
                ++warnings;
        });
        QueryString::format(pattern, values);
        Log::setSink({});
        QCOMPARE(warnings > 0, warned);
    }

    void requestsLogNoWarning()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        m_server.script(QStringLiteral("pad/isLogout"), SandboxServer::json(OkEnvelope));
        auto get = send(m_server.baseUrl(), QueryString::format(QStringLiteral("pad/isLogout?userId=%@"), {QStringLiteral("7")}),
                        BaseRequestMethodGet, QVariantMap {{"x", "1"}});
        auto post = send(m_server.baseUrl(), QStringLiteral("pad/isLogout?userId=7"), BaseRequestMethodPost);
        QTRY_VERIFY(get->done && post->done);
        QVERIFY(get->success && post->success);
    }
};

FIELDPAD_CORE_TEST_MAIN(TestNetworkAgent)
#include "tst_networkagent.moc"
