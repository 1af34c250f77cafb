// The sandbox's back end and picture service, driven over real HTTP by QNetworkAccessManager as
// the app drives them.

#include "CoreTestMain.h"
#include "Demo.h"
#include "HttpReply.h"
#include "TestBackend.h"
#include "TestWaits.h"

#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QUrlQuery>

#include <memory>

// Each test slot gets a new TestBackend from init and loses it in cleanup, so scripts, recorded
// requests and demo data never carry over between tests. Requests go out over real HTTP through
// the one QNetworkAccessManager. The tests then read what the server recorded and compare it with
// what was sent.
class TestSandbox : public QObject
{
    Q_OBJECT

private:
    using Answer = HttpReply::Answer;

    // url is taken as already encoded: what the test writes is what goes over the wire.
    QNetworkReply *send(const QByteArray &url, const QByteArray &method = "GET", const QByteArray &body = {},
                        int timeoutMs = 5000)
    {
        // fromEncoded takes the bytes as already percent-encoded, so escapes such as "%2B" are
        // kept rather than encoded a second time; in StrictMode, malformed input gives an invalid
        // URL instead of a quietly corrected one.
        QNetworkRequest request(QUrl::fromEncoded(url, QUrl::StrictMode));
        // A transfer that stays idle for timeoutMs is aborted by the manager. The 400 ms in the
        // never-answered test relies on this. A value of 0 turns the timeout off, so only the
        // server closing the connection can end that reply.
        request.setTransferTimeout(timeoutMs);
        // Only "POST" sends a body with a JSON content type; any other method string falls through
        // to a GET.
        if (method == "POST") {
            // This is the header that the kept-alive test reads back from the recorded request as
            // "content-type".
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
            return m_nam.post(request, body);
        }
        // The reply is returned unfinished; callers pass it to finish or connect to its signals
        // first.
        return m_nam.get(request);
    }

    // Hands the waiting to HttpReply::finish. The tests compare the resulting Answer's finished,
    // status, error, contentType and body fields.
    static Answer finish(QNetworkReply *reply, int timeoutMs = 5000) { return HttpReply::finish(reply, timeoutMs); }

    Answer fetch(const QString &action, const QByteArray &method = "GET", const QByteArray &body = {})
    {
        // The action is appended to baseUrl as it is. baseUrl ends in "/padServer/", so
        // "personel/getOrgInfo?" becomes ".../padServer/personel/getOrgInfo?", and an action with
        // a leading slash such as "/s" becomes ".../padServer//s".
        return finish(send(m_backend->server().baseUrl().toUtf8() + action.toUtf8(), method, body));
    }

    // One manager is shared by all tests, so it may reuse kept-alive connections; cleanup clears
    // its cache for that reason.
    QNetworkAccessManager m_nam;
    std::unique_ptr<TestBackend> m_backend;

private Q_SLOTS:
    void init()
    {
        m_backend = std::make_unique<TestBackend>();
        // If the server cannot start, the test fails here, before the test function runs.
        QVERIFY(m_backend->start());
    }

    void cleanup()
    {
        // The server is destroyed first and the connection cache is cleared after it. The next
        // test's first request then opens a new connection to the new server and does not reuse a
        // socket opened to the old one.
        m_backend.reset();
        m_nam.clearConnectionCache();
    }

    void testBackendPointsConfigAtItself()
    {
        // Starting the TestBackend points the global Config at its own server. Both URLs must
        // match the server's, or the app code under test would talk elsewhere.
        QCOMPARE(Config::instance().baseUrl(), m_backend->server().baseUrl());
        QCOMPARE(Config::instance().pictureUrl(), m_backend->server().pictureUrl());
        // The expected targets below all assume this "/padServer/" prefix.
        QVERIFY(Config::instance().baseUrl().endsWith(QLatin1String("/padServer/")));
        // The client certificate is checked only when certificates are available to the test
        // build.
        if (TestBackend::hasCertificates())
            QCOMPARE(Config::instance().clientCertFile(), TestBackend::clientCertificate());
    }

    // The odd paths of the back end must be seen as the app sent them: a lone "?" or "&", two
    // slashes, escapes that a URL parser would rewrite.
    void recordsTheExactTarget_data()
    {
        // Each row holds: the path as written after the base URL; the full target the server must
        // record; the action (the target without "/padServer/" and without the query); and the
        // query (everything after the first "?").
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("query");

        // For example, "personel/getOrgInfo?" keeps its "?" in the target, while the action drops
        // it and the query is empty.
        QTest::newRow("lone question mark") << QByteArray("personel/getOrgInfo?") << "/padServer/personel/getOrgInfo?"
                                            << "personel/getOrgInfo"
                                            << "";
        // The base URL ends in "/", so the leading "/" of "/x" yields "//x". The action keeps that
        // slash as "/x", and the query keeps its trailing "&".
        QTest::newRow("double slash, trailing &") << QByteArray("/x?a=1&") << "/padServer//x?a=1&"
                                                  << "/x"
                                                  << "a=1&";
        QTest::newRow("query starting with &")
            << QByteArray("taskManage/returnTask?&") << "/padServer/taskManage/returnTask?&"
            << "taskManage/returnTask"
            << "&";
        QTest::newRow("no query") << QByteArray("pad/isLogout") << "/padServer/pad/isLogout"
                                  << "pad/isLogout"
                                  << "";
        // The escapes stay encoded in both the target and the query; decoding is left to
        // queryValue.
        QTest::newRow("escapes kept") << QByteArray("pad/isLogin?userName=%E5%BC%A0%E4%BC%9F&workPwd=a%2Bb%26c")
                                      << "/padServer/pad/isLogin?userName=%E5%BC%A0%E4%BC%9F&workPwd=a%2Bb%26c"
                                      << "pad/isLogin"
                                      << "userName=%E5%BC%A0%E4%BC%9F&workPwd=a%2Bb%26c";
    }

    void recordsTheExactTarget()
    {
        QFETCH(QByteArray, path);
        QFETCH(QString, target);
        QFETCH(QString, action);
        QFETCH(QString, query);

        // The spy counts requestReceived signals, so one send must produce exactly one recorded
        // request.
        QSignalSpy received(&m_backend->server(), &SandboxServer::requestReceived);
        const Answer answer = finish(send(m_backend->server().baseUrl().toUtf8() + path));
        QVERIFY(answer.finished);
        QCOMPARE(received.size(), 1);
        // waitForRequest hands out the oldest request of that action not yet handed out. It
        // returns an empty result if none arrives in time.
        const auto request = m_backend->waitForRequest(action);
        QVERIFY(request);
        QCOMPARE(request->target, target);
        QCOMPARE(request->action, action);
        QCOMPARE(request->query, query);
        QCOMPARE(request->method, QByteArray("GET"));
        // Service::Backend marks requests that came through the base URL; picture requests carry
        // Service::Picture instead.
        QCOMPARE(request->service, SandboxServer::Service::Backend);
    }

    // Targets that QNetworkAccessManager's own URL handling would rewrite before sending ("%41"
    // goes out as "A"), sent over a plain socket: the record must still be what came over the wire,
    // also after a chunked body that the wire reader cannot follow.
    void recordsRawTargetsFromThePlainSocket()
    {
        // The scripted body "ok" lets exchange tell where each answer ends.
        m_backend->server().script(QStringLiteral("a/b"), SandboxServer::json(QByteArray("ok")));
        // A plain socket sends the target bytes untouched, with no URL normalisation in between.
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_backend->server().port());
        QVERIFY(socket.waitForConnected(5000));
        // exchange writes raw request bytes and then polls for up to 5 s. It stops once its own
        // received buffer holds the expected number of status lines and ends in "ok". Because
        // received is local to each call, earlier answers are never counted again.
        auto exchange = [&](const QByteArray &request, int answers) {
            socket.write(request);
            QByteArray received;
            return QTest::qWaitFor(
                [&] {
                    received += socket.readAll();
                    return received.count("HTTP/1.1 ") == answers && received.endsWith("ok");
                },
                5000);
        };
        // "%41" and "%7e" must not be decoded, and "%zz" is not a valid escape; all three must
        // still be recorded byte for byte.
        QVERIFY(exchange("GET /padServer/a/b?x=%41%7e&y=%zz& HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 1));
        // The body is one 3-byte chunk "abc" followed by the zero-size chunk that ends it. The GET
        // follows in the same write, so the third record is right only if the server splits the
        // bytes exactly where the chunked body ends. The call expects 2 answers.
        QVERIFY(exchange("POST /padServer/a/b?chunked HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n"
                         "3\r\nabc\r\n0\r\n\r\n"
                         "GET /padServer/a/b?after HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
                         2));

        // requestsFor returns every record of the action in arrival order, so the indexes 0, 1 and
        // 2 follow the order the requests were written in.
        const QList<SandboxServer::RecordedRequest> requests = m_backend->server().requestsFor(QStringLiteral("a/b"));
        QCOMPARE(requests.size(), 3);
        QCOMPARE(requests.at(0).target, QStringLiteral("/padServer/a/b?x=%41%7e&y=%zz&"));
        QCOMPARE(requests.at(0).query, QStringLiteral("x=%41%7e&y=%zz&"));
        QCOMPARE(requests.at(1).method, QByteArray("POST"));
        // The recorded body is the de-chunked content, without the size lines or the terminator.
        QCOMPARE(requests.at(1).body, QByteArray("abc"));
        QCOMPARE(requests.at(1).target, QStringLiteral("/padServer/a/b?chunked"));
        QCOMPARE(requests.at(2).target, QStringLiteral("/padServer/a/b?after"));
    }

    void decodesQueryValues()
    {
        // The query mixes an escaped non-ASCII name, escaped "+" and "&" inside a value, an empty
        // value, a key without "=", and a literal "+".
        fetch(QStringLiteral("pad/isLogin?userName=%E5%BC%A0%E4%BC%9F&workPwd=a%2Bb%26c&empty=&flag&plus=a+b"));
        const auto request = m_backend->waitForRequest(QStringLiteral("pad/isLogin"));
        QVERIFY(request);
        QCOMPARE(request->queryValue(QStringLiteral("userName")), QStringLiteral("张伟"));
        // "%2B" decodes to "+" and "%26" to "&" after the pairs are split, so the escaped "&"
        // stays part of the value.
        QCOMPARE(request->queryValue(QStringLiteral("workPwd")), QStringLiteral("a+b&c"));
        // A literal "+" stays "+" and is not read as a space.
        QCOMPARE(request->queryValue(QStringLiteral("plus")), QStringLiteral("a+b"));
        // "empty=" and the bare "flag" both count as present keys with empty values; only a key
        // that does not appear at all is reported as missing.
        QVERIFY(request->hasQueryKey(QStringLiteral("empty")));
        QVERIFY(request->queryValue(QStringLiteral("empty")).isEmpty());
        QVERIFY(request->hasQueryKey(QStringLiteral("flag")));
        QVERIFY(!request->hasQueryKey(QStringLiteral("orgId")));
    }

    // Requests on one kept-alive connection must each be matched with their own target.
    void recordsSuccessiveRequestsOnOneConnection()
    {
        // The body holds non-ASCII text, so the comparison below also checks that the bytes arrive
        // unchanged.
        const QByteArray body = R"({"taskId":"T1","remark":"现场已处理"})";
        const Answer post = fetch(QStringLiteral("taskManage/save?userId=1&orgCode=2"), "POST", body);
        QVERIFY(post.finished);
        // fetch waits for each answer before returning, so the three requests go out one after
        // another and can share one kept-alive connection.
        fetch(QStringLiteral("first?a=1"));
        fetch(QStringLiteral("second?"));

        const auto saved = m_backend->waitForRequest(QStringLiteral("taskManage/save"));
        QVERIFY(saved);
        QCOMPARE(saved->method, QByteArray("POST"));
        QCOMPARE(saved->body, body);
        QCOMPARE(saved->header("content-type"), QByteArray("application/json"));
        QCOMPARE(saved->target, QStringLiteral("/padServer/taskManage/save?userId=1&orgCode=2"));
        QCOMPARE(m_backend->waitForRequest(QStringLiteral("first"))->target, QStringLiteral("/padServer/first?a=1"));
        QCOMPARE(m_backend->waitForRequest(QStringLiteral("second"))->target, QStringLiteral("/padServer/second?"));
        // Exactly three records: no request was split, merged or counted twice.
        QCOMPARE(m_backend->server().requests().size(), 3);
    }

    void waitForRequestWalksThroughArrivals()
    {
        fetch(QStringLiteral("a?n=1"));
        fetch(QStringLiteral("a?n=2"));
        // The first wait returns n=1 and the next returns n=2. Each call consumes the oldest
        // unseen request of that action.
        QCOMPARE(m_backend->waitForRequest(QStringLiteral("a"))->queryValue(QStringLiteral("n")), QStringLiteral("1"));
        QCOMPARE(m_backend->waitForRequest(QStringLiteral("a"))->queryValue(QStringLiteral("n")), QStringLiteral("2"));
        // With both consumed, a 100 ms wait comes back empty.
        QVERIFY(!m_backend->waitForRequest(QStringLiteral("a"), 100));
        // After clearRequests, the next request recorded for the action is the first one handed
        // out.
        m_backend->clearRequests();
        fetch(QStringLiteral("a?n=3"));
        QCOMPARE(m_backend->waitForRequest(QStringLiteral("a"))->queryValue(QStringLiteral("n")), QStringLiteral("3"));
    }

    void scriptedAnswers_data()
    {
        // Each row is the status, content type and body that the server must send back unchanged.
        // This includes bodies that are not JSON, an empty body, JSON under error statuses, and
        // GBK bytes.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");

        // envelope builds the JSON object with status and statusInfo, plus a jsonData array that
        // is empty unless one is given.
        const QByteArray envelope = SandboxServer::envelope(1, QStringLiteral("查询成功"));
        QTest::newRow("json") << 200 << QByteArray("application/json;charset=UTF-8") << envelope;
        QTest::newRow("text/html") << 200 << QByteArray("text/html") << envelope;
        QTest::newRow("text/plain with JSON") << 200 << QByteArray("text/plain") << envelope;
        QTest::newRow("not JSON") << 200 << QByteArray("application/json") << QByteArray("<html>维护中</html>");
        QTest::newRow("empty body") << 200 << QByteArray("application/json") << QByteArray();
        // errorPage supplies both a content type and a body. The 500 row uses both; the 404 row
        // takes only the body and sets "text/html" itself.
        const SandboxServer::ScriptedAnswer page = SandboxServer::errorPage(500);
        QTest::newRow("500 page") << 500 << page.contentType << page.body;
        QTest::newRow("404 page") << 404 << QByteArray("text/html") << SandboxServer::errorPage(404).body;
        QTest::newRow("503 JSON") << 503 << QByteArray("application/json") << envelope;
        // This body is GBK bytes rather than UTF-8, so the comparison is on raw bytes.
        QTest::newRow("GBK") << 200 << QByteArray("text/html;charset=GBK")
                             << SandboxServer::encode(QStringLiteral(R"({"status":1,"statusInfo":"登录成功"})"), "GBK");
    }

    void scriptedAnswers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);

        SandboxServer::ScriptedAnswer scripted;
        scripted.status = status;
        scripted.contentType = contentType;
        scripted.body = body;
        // A script stays in place until it is replaced or cleared, so later fetches of the action
        // would get the same answer.
        m_backend->server().script(QStringLiteral("pad/isLogin"), scripted);

        const Answer answer = fetch(QStringLiteral("pad/isLogin?userName=a"));
        QVERIFY(answer.finished);
        QCOMPARE(answer.status, status);
        // The content type must come back exactly as scripted, charset parameter included.
        QCOMPARE(answer.contentType, contentType);
        QCOMPARE(answer.body, body);
    }

    void encodesLegacyCharsets()
    {
        // "登录" in GBK, "日本" in Shift-JIS; ASCII stays as it is.
        QCOMPARE(SandboxServer::encode(QStringLiteral("登录ok"), "GBK"),
                 QByteArray("\xB5\xC7\xC2\xBC"
                            "ok"));
        QCOMPARE(SandboxServer::encode(QStringLiteral("日本"), "SHIFT_JIS"), QByteArray("\x93\xFA\x96\x7B"));
        // An unknown charset yields an empty byte array.
        QVERIFY(SandboxServer::encode(QStringLiteral("x"), "NO-SUCH-CHARSET").isEmpty());
    }

    void envelopeKeepsTheStatusType()
    {
        const QJsonObject number
            = QJsonDocument::fromJson(SandboxServer::envelope(-1, QStringLiteral("失效"))).object();
        // With an int status the envelope writes a JSON number; with a QString status it writes a
        // JSON string.
        QVERIFY(number.value(QStringLiteral("status")).isDouble());
        QCOMPARE(number.value(QStringLiteral("status")).toInt(), -1);
        // Without a jsonData argument, jsonData is an empty array.
        QCOMPARE(number.value(QStringLiteral("jsonData")).toArray(), QJsonArray {});

        const QJsonObject text
            = QJsonDocument::fromJson(SandboxServer::envelope(QStringLiteral("-1"), QStringLiteral("失效"),
                                                              QJsonArray {QJsonObject {{"a", 1}}},
                                                              {{"collectTime", "5"}}))
                  .object();
        // The fourth argument adds top-level keys beside the standard three. Here it adds
        // collectTime, which stays the string "5".
        QCOMPARE(text.value(QStringLiteral("status")).toString(), QStringLiteral("-1"));
        QCOMPARE(text.value(QStringLiteral("statusInfo")).toString(), QStringLiteral("失效"));
        QCOMPARE(text.value(QStringLiteral("jsonData")).toArray().size(), 1);
        QCOMPARE(text.value(QStringLiteral("collectTime")).toString(), QStringLiteral("5"));
    }

    void scriptStaysAndSequenceRepeatsItsLast()
    {
        SandboxServer &server = m_backend->server();
        // A single script answers every fetch of the action, so it is fetched twice and gives
        // "first" both times.
        server.script(QStringLiteral("s"), SandboxServer::json(QByteArray("first")));
        QCOMPARE(fetch(QStringLiteral("s")).body, QByteArray("first"));
        QCOMPARE(fetch(QStringLiteral("s")).body, QByteArray("first"));

        // A sequence answers in order and then repeats its last item: "one", then the 500 page,
        // then "last", "last" and so on. It replaces the earlier single script.
        server.scriptSequence(QStringLiteral("s"),
                              {SandboxServer::json(QByteArray("one")), SandboxServer::errorPage(500),
                               SandboxServer::json(QByteArray("last"))});
        QCOMPARE(fetch(QStringLiteral("s")).body, QByteArray("one"));
        QCOMPARE(fetch(QStringLiteral("s")).status, 500);
        QCOMPARE(fetch(QStringLiteral("s")).body, QByteArray("last"));
        QCOMPARE(fetch(QStringLiteral("s")).body, QByteArray("last"));

        // Scripts belong to their exact action: "/s" (two slashes) is another one.
        QCOMPARE(fetch(QStringLiteral("/s")).status, 404);

        // clearScripts removes every script. Without demo data the action is unknown again, so the
        // answer is 404.
        server.clearScripts();
        QCOMPARE(fetch(QStringLiteral("s")).status, 404);
    }

    void unknownActionWithoutDemoIs404()
    {
        const Answer answer = fetch(QStringLiteral("personel/getOrgInfo?"));
        QCOMPARE(answer.status, 404);
        QVERIFY(answer.contentType.startsWith("application/json"));
        const QJsonObject object = answer.json();
        // The -9 default makes a missing status fail the comparison instead of reading as 0.
        QCOMPARE(object.value(QStringLiteral("status")).toInt(-9), 0);
        QCOMPARE(object.value(QStringLiteral("statusInfo")).toString(), QStringLiteral("未知的请求"));
    }

    // A slow answer is held on a timer: other requests are answered meanwhile.
    void delayedAnswerDoesNotBlockOthers()
    {
        SandboxServer::ScriptedAnswer slow = SandboxServer::json(QByteArray("slow"));
        // delayMs holds the answer on a timer for that long after the request arrives.
        slow.delayMs = 1000;
        m_backend->server().script(QStringLiteral("slow"), slow);
        m_backend->server().script(QStringLiteral("fast"), SandboxServer::json(QByteArray("fast")));

        QElapsedTimer clock;
        clock.start();
        QStringList finishedOrder;
        // Sent without waiting, so the fast request can be sent while this one is held.
        QNetworkReply *slowReply = send(m_backend->server().baseUrl().toUtf8() + "slow");
        // The finished handlers record the order in which replies end. They run whenever the event
        // loop turns during the waits below.
        connect(slowReply, &QNetworkReply::finished, this, [&] { finishedOrder << QStringLiteral("slow"); });
        // The fast request is sent only after the slow one has arrived and is being held.
        QVERIFY(m_backend->waitForRequest(QStringLiteral("slow")));
        // The held count is remembered so that a drop below it marks the moment the slow answer is
        // released.
        const int held = m_backend->server().heldAnswers();
        QVERIFY(held >= 1);
        QNetworkReply *fastReply = send(m_backend->server().baseUrl().toUtf8() + "fast");
        connect(fastReply, &QNetworkReply::finished, this, [&] { finishedOrder << QStringLiteral("fast"); });
        // Held for its second, no less and not much more.
        const QString delay
            = TestWaits::checkDelay(clock, 1000, [&] { return m_backend->server().heldAnswers() < held; });
        // checkDelay measures from the clock started before sending. An empty string means the
        // release came at the expected time; otherwise the string is the failure message.
        QVERIFY2(delay.isEmpty(), qPrintable(delay));

        const Answer slowAnswer = finish(slowReply);
        const Answer fastAnswer = finish(fastReply);
        QCOMPARE(slowAnswer.body, QByteArray("slow"));
        QCOMPARE(fastAnswer.body, QByteArray("fast"));
        // The fast reply finishing first shows that the held answer did not block the server.
        QCOMPARE(finishedOrder, (QStringList {QStringLiteral("fast"), QStringLiteral("slow")}));
    }

    void neverAnsweredRequestTimesOutAtTheClient()
    {
        SandboxServer::ScriptedAnswer silent;
        // neverAnswer makes the server record the request and then send nothing back.
        silent.neverAnswer = true;
        m_backend->server().script(QStringLiteral("silent"), silent);
        // A 400 ms transfer timeout: since no bytes ever arrive, the client aborts the request
        // itself.
        const Answer answer = finish(send(m_backend->server().baseUrl().toUtf8() + "silent?", "POST", "{}", 400));
        QVERIFY(answer.finished);
        // A transfer timeout ends the reply with OperationCanceledError.
        QCOMPARE(answer.error, QNetworkReply::OperationCanceledError);
        // The unanswered request is still recorded.
        QVERIFY(m_backend->waitForRequest(QStringLiteral("silent")));
        // The server keeps working after the client gave up on the held request.
        m_backend->server().script(QStringLiteral("after"), SandboxServer::json(QByteArray("ok")));
        QCOMPARE(fetch(QStringLiteral("after")).body, QByteArray("ok"));
    }

    void destroyingTheServerClosesHeldConnections()
    {
        // A separate server rather than the TestBackend's, so it can be destroyed in the middle of
        // the test.
        auto server = std::make_unique<SandboxServer>();
        QVERIFY(server->listen());
        SandboxServer::ScriptedAnswer silent;
        silent.neverAnswer = true;
        server->script(QStringLiteral("silent"), silent);
        // Timeout 0 turns the client's timeout off, so nothing but the server's destruction can
        // end this reply.
        QNetworkReply *reply = send(server->baseUrl().toUtf8() + "silent", "GET", {}, 0);
        QVERIFY(QTest::qWaitFor([&] { return server->requests().size() == 1; }, 5000));
        // Held: no answer is coming, so there is nothing to wait for but a moment in which one
        // given at once would have arrived.
        QTest::qWait(100);
        QVERIFY(!reply->isFinished());
        // Destroying the server must close the held connection. The reply then ends with a network
        // error instead of hanging.
        server.reset();
        const Answer answer = finish(reply);
        QVERIFY(answer.finished);
        QVERIFY(answer.error != QNetworkReply::NoError);
    }

    void listensOnLoopbackOnly()
    {
        SandboxServer &server = m_backend->server();
        // The base, picture and upload URLs are all plain HTTP on the IPv4 loopback address.
        for (const QString &url : {server.baseUrl(), server.pictureUrl(), server.uploadUrl()})
            QVERIFY2(url.startsWith(QLatin1String("http://127.0.0.1:")), qPrintable(url));
        SandboxServer second;
        // The port is already taken, so a second server must fail to listen and report why.
        QVERIFY(!second.listen(QHostAddress::LocalHost, server.port()));
        QVERIFY(!second.errorString().isEmpty());
    }

    // ---- Demo back end ----

    void demoOrganisations()
    {
        // loadDemoData installs the demo actions; without it, these actions answer 404.
        m_backend->loadDemoData();
        const QJsonObject answer = fetch(QStringLiteral("personel/getOrgInfo?")).json();
        // As the back end sends it: the list alone, without "status".
        QCOMPARE(answer.keys(), QStringList {QStringLiteral("orgList")});
        const QJsonArray orgs = answer.value(QStringLiteral("orgList")).toArray();
        // More than 20, so that the choice list groups them by pinyin.
        QVERIFY(orgs.size() > 20);
        for (const QJsonValue &org : orgs) {
            QVERIFY(!org.toObject().value(QStringLiteral("orgName")).toString().isEmpty());
            QVERIFY(!org.toObject().value(QStringLiteral("orgId")).toString().isEmpty());
        }
        QCOMPARE(orgs.first().toObject().value(QStringLiteral("orgName")).toString(), QStringLiteral("北京分公司"));
    }

    void demoSignIn_data()
    {
        // Columns: the sign-in query, the expected envelope status, and the expected statusInfo
        // text.
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("statusInfo");

        // zhangwei signs in with 123456 in organisation 1100, and lina with 888888 in 3100. Later
        // tests rely on zhangwei's user id being 10231 and lina's being 20517.
        QTest::newRow("right") << "userName=zhangwei&workPwd=123456&orgId=1100&padSequenceNum=6F1E" << 1 << "登录成功";
        QTest::newRow("second user") << "userName=lina&workPwd=888888&orgId=3100&padSequenceNum=6F1E" << 1
                                     << "登录成功";
        QTest::newRow("wrong password") << "userName=zhangwei&workPwd=12345&orgId=1100&padSequenceNum=6F1E" << 0
                                        << "用户名或密码错误";
        QTest::newRow("unknown user") << "userName=%E7%8E%8B%E4%BA%94&workPwd=123456&orgId=1100&padSequenceNum=1" << 0
                                      << "用户名或密码错误";
        // Right credentials in another organisation, an organisation that does not exist, and an
        // empty password each get their own message, distinct from a wrong password's.
        QTest::newRow("other organisation")
            << "userName=zhangwei&workPwd=123456&orgId=3100&padSequenceNum=1" << 0 << "该用户不属于所选组织机构";
        QTest::newRow("unknown organisation")
            << "userName=zhangwei&workPwd=123456&orgId=9999&padSequenceNum=1" << 0 << "所选组织机构不存在";
        QTest::newRow("no password") << "userName=zhangwei&workPwd=&orgId=1100&padSequenceNum=1" << 0
                                     << "登录信息不完整";
    }

    void demoSignIn()
    {
        QFETCH(QString, query);
        QFETCH(int, status);
        QFETCH(QString, statusInfo);

        m_backend->loadDemoData();
        const Answer answer = fetch(QStringLiteral("pad/isLogin?") + query);
        // The HTTP status is 200 even when sign-in is refused; the outcome is carried in the
        // envelope's status.
        QCOMPARE(answer.status, 200);
        const QJsonObject object = answer.json();
        QCOMPARE(object.value(QStringLiteral("status")).toInt(-9), status);
        QCOMPARE(object.value(QStringLiteral("statusInfo")).toString(), statusInfo);
        // A refused sign-in carries an empty jsonData.
        if (status != 1) {
            QVERIFY(object.value(QStringLiteral("jsonData")).toArray().isEmpty());
            return;
        }
        const QJsonObject record = object.value(QStringLiteral("jsonData")).toArray().first().toObject();
        for (const char *key :
             {"userId", "orgId", "empName", "orgName", "userAccount", "branchUserId", "branchGroupId"})
            QVERIFY2(!record.value(QLatin1String(key)).toString().isEmpty(), key);
        // The record's orgId is the organisation named in the query.
        QCOMPARE(record.value(QStringLiteral("orgId")).toString(),
                 QUrlQuery(query).queryItemValue(QStringLiteral("orgId")));
        // The upload addresses are this sandbox's own servers: extranet over TLS, intranet plain.
        QCOMPARE(record.value(QStringLiteral("interServerUrl")).toString(), m_backend->server().uploadUrl());
        const QString extranet
            = TestBackend::hasCertificates() ? m_backend->server().uploadTlsUrl() : m_backend->server().uploadUrl();
        QCOMPARE(record.value(QStringLiteral("serverUrl")).toString(), extranet);
        // The demo keeps one "signIn" record for each successful sign-in in this test.
        QCOMPARE(m_backend->server().kept(QStringLiteral("signIn")).size(), 1);
    }

    // After a sign-in the home screen's and the attendance actions answer for that user; an
    // unknown user id is an expired sign-in.
    void demoSignedInActions()
    {
        m_backend->loadDemoData();
        fetch(QStringLiteral("pad/isLogin?userName=zhangwei&workPwd=123456&orgId=1100&padSequenceNum=1"));

        const QJsonObject badges = fetch(QStringLiteral("personnel/getMessageNum?userId=10231&orgCode=1100")).json();
        QCOMPARE(badges.value(QStringLiteral("status")).toInt(), 1);
        const QJsonObject counts = badges.value(QStringLiteral("jsonData")).toArray().first().toObject();
        // The counts must be JSON numbers, not strings.
        for (const char *key : {"agreeMentBackCount", "taskBack", "myTask"})
            QVERIFY2(counts.value(QLatin1String(key)).isDouble(), key);
        QVERIFY(counts.value(QStringLiteral("myTask")).toInt() > 0);

        const QJsonObject interval
            = fetch(QStringLiteral("taskManage/getPosition?userId=10231&orgId=1100&orgCode=1100")).json();
        QCOMPARE(interval.value(QStringLiteral("status")).toInt(), 1);
        // collectTime is a top-level key of the envelope, beside status, not part of jsonData.
        QVERIFY(interval.value(QStringLiteral("collectTime")).toInt() > 0);

        const QJsonObject report = fetch(QStringLiteral(
            "personel/saveEmpAttendance?userId=10231&userName=%E5%BC%A0%E4%BC%9F&orgId=1100&orgName=%E5%8C%97%E4%BA%AC"
            "%E5%88%86%E5%85%AC%E5%8F%B8&gpsLatitude=39.90872&gpsLongitude=116.39750&distance=12.500000&attendanceType="
            "2"
            "&orgCode=1100")).json();
        QCOMPARE(report.value(QStringLiteral("status")).toInt(), 1);
        // Kept attendance records hold the query values decoded but still as strings, so the name
        // comes back decoded and the latitude stays as the text "39.90872".
        const QList<QJsonObject> kept = m_backend->server().kept(QStringLiteral("attendance"));
        QCOMPARE(kept.size(), 1);
        QCOMPARE(kept.first().value(QStringLiteral("userName")).toString(), QStringLiteral("张伟"));
        QCOMPARE(kept.first().value(QStringLiteral("gpsLatitude")).toString(), QStringLiteral("39.90872"));

        const QJsonObject logout = fetch(QStringLiteral("pad/isLogout?userId=10231")).json();
        // Logging out ends the session, so the same user id then counts as expired.
        QCOMPARE(logout.value(QStringLiteral("status")).toInt(), 1);
        // Signed out: the same user's session has expired.
        QCOMPARE(fetch(QStringLiteral("personnel/getMessageNum?userId=10231&orgCode=1100")).json()
                     .value(QStringLiteral("status"))
                     .toInt(),
                 -1);

        // An unknown id and an empty id both count as an expired sign-in, even for logout.
        for (const QString &action : {QStringLiteral("personnel/getMessageNum?userId=424242&orgCode=1100"),
                                      QStringLiteral("pad/isLogout?userId=424242"),
                                      QStringLiteral("taskManage/getPosition?userId=&orgId=1100&orgCode=1100")}) {
            QCOMPARE(fetch(action).json().value(QStringLiteral("status")).toInt(), -1);
        }
    }

    // A subsystem's demo that keeps records counts them for the badges; other keys stay as the
    // user's data has them.
    void demoBadgeCountsFollowTheData()
    {
        m_backend->loadDemoData();
        fetch(QStringLiteral("pad/isLogin?userName=zhangwei&workPwd=123456&orgId=1100&padSequenceNum=1"));
        int pending = 4;
        QString askedFor;
        // setBadgeCounter replaces one badge key's count with the function's result for the
        // requesting user. pending is captured by reference, so a change is seen at the next
        // fetch.
        setBadgeCounter(m_backend->server(), QStringLiteral("myTask"), [&](const QString &userId) {
            askedFor = userId;
            return pending;
        });
        const QString path = QStringLiteral("personnel/getMessageNum?userId=10231&orgCode=1100");
        auto counts = [&] {
            return fetch(path).json().value(QStringLiteral("jsonData")).toArray().first().toObject();
        };
        QCOMPARE(counts().value(QStringLiteral("myTask")).toInt(), 4);
        QCOMPARE(askedFor, QStringLiteral("10231"));
        pending = 3; // one work order received
        QCOMPARE(counts().value(QStringLiteral("myTask")).toInt(), 3);
        // Keys without a counter keep the demo's own value, here 2.
        QCOMPARE(counts().value(QStringLiteral("agreeMentBackCount")).toInt(), 2);
        // An empty function removes the counter, and myTask returns to the demo's own count of 6.
        setBadgeCounter(m_backend->server(), QStringLiteral("myTask"), {});
        QCOMPARE(counts().value(QStringLiteral("myTask")).toInt(), 6);
    }

    void demoPasswordChange()
    {
        m_backend->loadDemoData();
        fetch(QStringLiteral("pad/isLogin?userName=lina&workPwd=888888&orgId=3100&padSequenceNum=1"));
        // %1 is the old password and %2 the new one. The session is lina's, user id 20517.
        const QString change = QStringLiteral(
            "personnel/"
            "changePassword?userId=20517&orgId=3100&userName=lina&originalpassword=%1&password=%2&orgCode=3100");
        // A wrong original password gives status 0 and changes nothing.
        QCOMPARE(fetch(change.arg(QStringLiteral("wrong"), QStringLiteral("n1"))).json()
                     .value(QStringLiteral("status"))
                     .toInt(),
                 0);
        // Another user's name with the session's id changes nothing.
        QCOMPARE(fetch(QString(change).replace(QStringLiteral("userName=lina"), QStringLiteral("userName=zhangwei"))
                                  .arg(QStringLiteral("888888"), QStringLiteral("n1"))).json()
                     .value(QStringLiteral("statusInfo"))
                     .toString(),
                 QStringLiteral("用户名与登录用户不符"));
        // The right original password changes the password.
        QCOMPARE(fetch(change.arg(QStringLiteral("888888"), QStringLiteral("n1"))).json()
                     .value(QStringLiteral("status"))
                     .toInt(),
                 1);
        const QString signIn = QStringLiteral("pad/isLogin?userName=lina&workPwd=%1&orgId=3100&padSequenceNum=1");
        // The change persists in the demo data: the old password is now refused and the new one
        // accepted.
        QCOMPARE(fetch(signIn.arg(QStringLiteral("888888"))).json().value(QStringLiteral("status")).toInt(), 0);
        QCOMPARE(fetch(signIn.arg(QStringLiteral("n1"))).json().value(QStringLiteral("status")).toInt(), 1);
    }

    void scriptOverridesDemoAction()
    {
        m_backend->loadDemoData();
        // A script with the string status "-1" replaces the demo's sign-in action.
        m_backend->scriptEnvelope(QStringLiteral("pad/isLogin"), QStringLiteral("-1"), QStringLiteral("停机维护"));
        const QJsonObject object
            = fetch(QStringLiteral("pad/isLogin?userName=zhangwei&workPwd=123456&orgId=1100&padSequenceNum=1")).json();
        QCOMPARE(object.value(QStringLiteral("status")).toString(), QStringLiteral("-1"));
        QCOMPARE(object.value(QStringLiteral("statusInfo")).toString(), QStringLiteral("停机维护"));
        // The scripted answer fully replaces the demo action, so no sign-in is kept.
        QVERIFY(m_backend->server().kept(QStringLiteral("signIn")).isEmpty());

        // Clearing only this action's script brings the demo's handler back.
        m_backend->server().clearScript(QStringLiteral("pad/isLogin"));
        QCOMPARE(
            fetch(QStringLiteral("pad/isLogin?userName=zhangwei&workPwd=123456&orgId=1100&padSequenceNum=1")).json()
                .value(QStringLiteral("status"))
                .toInt(),
            1);
    }

    void registeredActionSeesTheRequest()
    {
        // A registered action builds its answer from the recorded request. Here it echoes the
        // decoded "text" value as statusInfo.
        m_backend->server().registerAction(QStringLiteral("echo"), [](const SandboxServer::RecordedRequest &request) {
            return SandboxServer::json(SandboxServer::envelope(1, request.queryValue(QStringLiteral("text"))));
        });
        QCOMPARE(fetch(QStringLiteral("echo?text=%E4%BD%A0%E5%A5%BD")).json()
                     .value(QStringLiteral("statusInfo"))
                     .toString(),
                 QStringLiteral("你好"));
    }

    // ---- Picture service ----

    void pictureOfAUser_data()
    {
        // Columns: whether demo data is loaded, the user segment of the picture path, and the
        // expected HTTP status.
        QTest::addColumn<bool>("demo");
        QTest::addColumn<QByteArray>("userPath");
        QTest::addColumn<int>("status");

        QTest::newRow("demo user") << true << QByteArray("zhangwei") << 200;
        QTest::newRow("unknown user") << true << QByteArray("nobody") << 404;
        QTest::newRow("no demo data") << false << QByteArray("zhangwei") << 404;
        // Without demo data, only the user added through setPictureText has a picture; its name
        // reaches the server escaped and must match after decoding.
        QTest::newRow("added user, escaped name") << false << QByteArray("%E7%8E%8B%E4%BA%94") << 200;
    }

    void pictureOfAUser()
    {
        QFETCH(bool, demo);
        QFETCH(QByteArray, userPath);
        QFETCH(int, status);

        if (demo)
            m_backend->loadDemoData();
        // Called in every row, yet it adds only this one user. That is why zhangwei still gets 404
        // when the demo data is not loaded.
        m_backend->server().setPictureText(QStringLiteral("王五"), QStringLiteral("王五 上海分公司"));
        const Answer answer
            = finish(send(m_backend->server().pictureUrl().toUtf8() + "image/showImg/dmname/" + userPath));
        QCOMPARE(answer.status, status);
        // The last recorded request is tagged with the picture service, including for 404 answers.
        QCOMPARE(m_backend->server().requests().last().service, SandboxServer::Service::Picture);
        if (status != 200)
            return;
        QCOMPARE(answer.contentType, QByteArray("image/png"));
        const QImage image = QImage::fromData(answer.body, "PNG");
        QVERIFY(!image.isNull());
        QCOMPARE(image.width(), image.height());
        // The image must be square and at least 21 * 8 = 168 pixels wide.
        QVERIFY(image.width() >= 21 * 8);
        // Black modules on white, with the quiet zone white.
        QCOMPARE(image.pixelColor(0, 0), QColor(Qt::white));
        bool dark = false;
        // Scans the middle row and stops at the first black pixel.
        for (int x = 0; x < image.width() && !dark; ++x)
            dark = image.pixelColor(x, image.height() / 2) == QColor(Qt::black);
        QVERIFY(dark);
    }

    void picturesDifferByUser()
    {
        m_backend->loadDemoData();
        const QByteArray base = m_backend->server().pictureUrl().toUtf8() + "image/showImg/dmname/";
        const Answer first = finish(send(base + "zhangwei"));
        const Answer second = finish(send(base + "lina"));
        QCOMPARE(first.status, 200);
        QCOMPARE(second.status, 200);
        // Each user gets different image bytes, not one shared picture.
        QVERIFY(first.body != second.body);
    }
};

FIELDPAD_CORE_TEST_MAIN(TestSandbox)
#include "tst_sandbox.moc"
