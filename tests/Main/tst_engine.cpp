// The upload engine against the sandbox's upload servers over real HTTP and TLS: who may talk to
// whom (client certificate, server certificate, PKCS#12 password), what goes over the wire (part
// names, order, headers, file names), and which outcomes reach which callback.

#include "Engine.h"
#include "StoreTestSupport.h"
#include "TestBackend.h"
#include "CoreTestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace {

// Query string sent unchanged after the path; requestTarget and partsInArrayOrder compare the wire
// target against "/" followed by kPath, so any change here changes both expectations at once.
const QString kQuery = QStringLiteral("branchCode=1100&businessId=20240520093015&uuid=5D0C-77&userId=10231&orgCode=1100");
const QString kPath = QStringLiteral("uploadProcess.action?") + kQuery;

// What the callbacks saw.
struct EngineOutcome
{
    // Counts of each callback kind; a correct engine leaves their sum at exactly one per call,
    // which the short waits after waitFor are there to catch.
    int successes = 0;
    int failures = 0;
    // Starts true and is ANDed on each call, so a single callback on another thread leaves it
    // false for good.
    bool onGuiThread = true;
    // -1 until a callback runs; afterwards the operation's HTTP status, which the tests expect to
    // be 0 when no HTTP answer was received.
    int status = -1;
    QString response;
    QString error;

    int calls() const { return successes + failures; }
};

// One pair of engine callbacks sharing one outcome. The outcome sits behind a shared_ptr so the
// lambdas, copied into the engine and possibly to other threads, still write to the record the
// test reads.
struct Callbacks
{
    std::shared_ptr<EngineOutcome> outcome = std::make_shared<EngineOutcome>();
    Engine::CompletionBlock success;
    Engine::CompletionBlock failure;
};

// Builds both callbacks around one recorder, so success and failure update the same counters and
// fields and the last call's status, answer and error win.
Callbacks callbacks()
{
    Callbacks c;
    // The outcome pointer is captured by value, keeping the record alive for as long as the engine
    // holds the callbacks, even after the test's Callbacks copy is gone.
    auto record = [outcome = c.outcome](EngineOperation *operation, bool success) {
        (success ? outcome->successes : outcome->failures) += 1;
        // Compared against the application object's thread, which is the GUI thread in these
        // tests, so a callback delivered on the engine's own thread shows up here.
        outcome->onGuiThread
            = outcome->onGuiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        outcome->status = operation->httpStatusCode();
        outcome->response = operation->responseString();
        outcome->error = operation->errorString();
    };
    c.success = [record](EngineOperation *operation) { record(operation, true); };
    c.failure = [record](EngineOperation *operation) { record(operation, false); };
    return c;
}

// Bytes that look like line breaks and a multipart delimiter, so that the framing is put to test.
QByteArray photoBytes(int size, quint32 seed)
{
    // Uninitialized is enough because every byte is written by the loop right after.
    QByteArray bytes(size, Qt::Uninitialized);
    // Seeded so the same size and seed give the same bytes again; tests compare what the server
    // got against a second photoBytes call instead of keeping the first array.
    QRandomGenerator random(seed);
    for (char &c : bytes)
        c = char(random.bounded(256));
    // The size is given explicitly so the trailing NUL byte is part of the 24 bytes; a constructor
    // reading up to the first NUL would drop it.
    const QByteArray tricky("\r\n--FieldpadBoundary\r\n\"\x00", 24);
    // Only arrays longer than 48 bytes get the tricky run, in the middle: 5000 bytes get it at
    // offset 2500, while the 1-byte photo in partsInArrayOrder stays purely random.
    if (size > tricky.size() * 2)
        bytes.replace(size / 2, tricky.size(), tricky);
    return bytes;
}

// An upload server on a thread of its own, for one request: it reads the whole body, says so,
// and answers with an empty batch. The sandbox's servers run on the GUI thread, which the test
// that uses this one keeps busy.
class BodyCounter
{
public:
    // Blocks until the serving thread is listening, so port() is valid as soon as the object
    // exists and a client can connect straight away.
    BodyCounter()
    {
        std::promise<quint16> listening;
        std::future<quint16> port = listening.get_future();
        // The promise is captured by reference; that holds because this constructor does not
        // return before port.get() has its value, and serve uses the promise only before then.
        m_thread.reset(QThread::create([this, &listening] { serve(listening); }));
        m_thread->start();
        m_port = port.get();
    }
    // Joins the serving thread, which ends after answering, or after 30 seconds without a
    // connection or without data.
    ~BodyCounter() { m_thread->wait(); }

    quint16 port() const { return m_port; }
    bool bodyReceived() const { return m_bodyReceived; }
    qint64 bodyBytes() const { return m_bodyBytes; }

private:
    // Runs entirely on its own thread with blocking socket calls, so it keeps reading while the
    // GUI thread sleeps.
    void serve(std::promise<quint16> &listening)
    {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost);
        listening.set_value(server.serverPort());
        // No client within 30 seconds: the thread ends and bodyReceived stays false, which the
        // test reports with the byte count.
        if (!server.waitForNewConnection(30000))
            return;
        std::unique_ptr<QTcpSocket> socket(server.nextPendingConnection());
        QByteArray head;
        qint64 length = -1;
        qint64 body = 0;
        // Keeps reading until the declared body length has arrived. Until the blank line ending
        // the head is seen, length stays -1 and data goes into head; after that each read only
        // adds to the body count.
        while ((length < 0 || body < length) && socket->waitForReadyRead(30000)) {
            const QByteArray data = socket->readAll();
            if (length >= 0) {
                body += data.size();
                continue;
            }
            head += data;
            // The head ends at the first empty line; bytes after it that arrived in the same read
            // are already body.
            const qsizetype end = head.indexOf("\r\n\r\n");
            if (end < 0)
                continue;
            const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("\r\ncontent-length: *(\\d+)"),
                                                                     QRegularExpression::CaseInsensitiveOption)
                                                      .match(QString::fromLatin1(head.left(end)));
            // A head with no Content-Length counts as an empty body, so the loop stops at once.
            length = match.hasMatch() ? match.captured(1).toLongLong() : 0;
            // Body bytes already read with the head: a 300-byte read whose blank line starts at
            // offset 200 holds 300 - 200 - 4 = 96 body bytes.
            body = head.size() - end - 4;
        }
        m_bodyBytes = body;
        // True only when exactly the declared number of body bytes arrived; a shorter body that
        // timed out leaves it false.
        m_bodyReceived = length >= 0 && body == length;
        // The same answer the sandbox gives for an empty batch, so the test can compare the
        // response string.
        const QByteArray answer("{success:true,data:[]}");
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: "
                      + QByteArray::number(answer.size()) + "\r\n\r\n" + answer);
        // Written, then closed, waiting for the peer only if the socket is not already
        // unconnected, so the thread does not end before the answer is out.
        socket->waitForBytesWritten(30000);
        socket->disconnectFromHost();
        if (socket->state() != QAbstractSocket::UnconnectedState)
            socket->waitForDisconnected(30000);
    }

    std::unique_ptr<QThread> m_thread;
    quint16 m_port = 0;
    // Atomic because the GUI thread polls these while the serving thread writes them.
    std::atomic<bool> m_bodyReceived {false};
    std::atomic<qint64> m_bodyBytes {0};
};

// Runs the openssl command-line tool from the PATH in the given folder; a timeout, crash or
// non-zero exit counts as failure and logs the arguments with the tool's error output.
bool runOpenssl(const QStringList &arguments, const QString &dir)
{
    QProcess process;
    process.setWorkingDirectory(dir);
    process.start(QStringLiteral("openssl"), arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning("openssl %s: %s", qPrintable(arguments.join(QLatin1Char(' '))),
                 process.readAllStandardError().constData());
        return false;
    }
    return true;
}

} // namespace

class TestEngine : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestBackend> m_backend;
    // Both folders live as long as the test object, so files and certificates made in initTestCase
    // stay for every test function and data row.
    QTemporaryDir m_files; // photographs
    QTemporaryDir m_certs; // certificates made by this test

    // Writes the bytes under the given name in the photo folder and returns the absolute path; a
    // failed write only warns, so the returned path may name a file that does not hold these
    // bytes.
    QString photo(const QString &name, const QByteArray &bytes)
    {
        const QString path = QDir(m_files.path()).absoluteFilePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qWarning("cannot write %s", qPrintable(path));
        return path;
    }

    Engine plainEngine() const { return Engine(m_backend->server().uploadUrl().mid(int(qstrlen("http://")))); }
    Engine tlsEngine() const { return Engine(m_backend->server().uploadTlsUrl().mid(int(qstrlen("https://")))); }

    // Changes one key of the config.json that the test back end wrote.
    void setConfig(const QString &key, const QString &value) { QVERIFY(m_backend->setConfigValue(key, value)); }

    // True as soon as either callback has run once, false after 15 seconds without one; events are
    // processed meanwhile, which is how queued callbacks reach the GUI thread.
    static bool waitFor(const std::shared_ptr<EngineOutcome> &outcome)
    {
        return QTest::qWaitFor([&] { return outcome->calls() > 0; }, 15000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Fails with the certificate folder in the message when the sandbox's certificates are not
        // there.
        QVERIFY2(TestBackend::hasCertificates(), qPrintable(TestBackend::certificateDir()));
        QVERIFY(m_files.isValid() && m_certs.isValid());
        const QDir sandbox(TestBackend::certificateDir());
        // The same identity locked the way older tools did (RC2 and 3DES): OpenSSL 3 opens it
        // only with its legacy provider.
        QVERIFY(runOpenssl({QStringLiteral("pkcs12"), QStringLiteral("-export"), QStringLiteral("-legacy"),
                            QStringLiteral("-inkey"), sandbox.absoluteFilePath(QStringLiteral("client1.key")),
                            QStringLiteral("-in"), sandbox.absoluteFilePath(QStringLiteral("client1.pem")),
                            QStringLiteral("-certfile"), sandbox.absoluteFilePath(QStringLiteral("ca.pem")),
                            QStringLiteral("-passout"), QStringLiteral("pass:") + TestBackend::certificatePassword(),
                            QStringLiteral("-out"), QStringLiteral("legacy.p12")},
                           m_certs.path()));
        // A CA that carries the sandbox CA's very name but another key: only the signature tells
        // them apart.
        QVERIFY(runOpenssl({QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                            QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                            QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                            QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                            QStringLiteral("/O=Fieldpad Sandbox/CN=Fieldpad Sandbox Test CA"),
                            QStringLiteral("-keyout"), QStringLiteral("impostor-ca.key"), QStringLiteral("-out"),
                            QStringLiteral("impostor-ca.pem")},
                           m_certs.path()));
    }

    // A fresh back end per test function and per data row, so scripted answers, recorded uploads
    // and TLS counters never carry over.
    void init()
    {
        m_backend = std::make_unique<TestBackend>();
        QVERIFY(m_backend->start());
        QVERIFY(!m_backend->server().uploadTlsUrl().isEmpty());
    }

    // Puts the transfer timeout back to the default after every test, since stalledUploadTimesOut
    // lowers it and it is shared by every later engine.
    void cleanup()
    {
        m_backend.reset();
        Engine::setTransferTimeoutForTesting(Engine::DefaultTransferTimeoutMs);
    }

    void tlsTrust_data()
    {
        QTest::addColumn<QString>("certificate");
        QTest::addColumn<QString>("password");
        // Set through config.json only when given, so the other rows keep the back end's
        // configured CA.
        QTest::addColumn<QString>("caFile"); // empty: the sandbox's CA, as configured
        QTest::addColumn<bool>("accepted");
        // How the server saw the handshake refused; null: the engine never got as far as the server.
        QTest::addColumn<QString>("refusal");

        // The right password; the wrong-password row swaps in another string with the right
        // certificate.
        const QString password = TestBackend::certificatePassword();
        const QString legacy = QDir(m_certs.path()).absoluteFilePath(QStringLiteral("legacy.p12"));
        const QString impostor = QDir(m_certs.path()).absoluteFilePath(QStringLiteral("impostor-ca.pem"));
        QTest::newRow("client certificate from the sandbox CA")
            << TestBackend::clientCertificate() << password << QString() << true << QString("");
        QTest::newRow("same identity in a legacy PKCS#12 file")
            << legacy << password << QString() << true << QString("");
        // The server finds the client's certificate chain untrusted.
        QTest::newRow("client certificate from a CA the server does not trust")
            << TestBackend::otherClientCertificate() << password << QString() << false << QStringLiteral("untrusted");
        // No certificate and no password: the engine gives up before contacting the server, so the
        // refusal column is null.
        QTest::newRow("no client certificate") << QString() << QString() << QString() << false << QString();
        QTest::newRow("wrong PKCS#12 password")
            << TestBackend::clientCertificate() << QStringLiteral("Sandbox") << QString() << false << QString();
        // The client breaks the handshake off when it sees the server's certificate, telling the
        // server why.
        QTest::newRow("server certificate not from the configured CA")
            << TestBackend::clientCertificate() << password << impostor << false << QStringLiteral("unknown ca");
        // A CA file that cannot be read stops the engine before any connection, hence the null
        // refusal.
        QTest::newRow("configured CA file missing") << TestBackend::clientCertificate() << password
                                                    << QStringLiteral("/nonexistent/ca.pem") << false << QString();
    }

    void tlsTrust()
    {
        QFETCH(QString, certificate);
        QFETCH(QString, password);
        QFETCH(QString, caFile);
        QFETCH(bool, accepted);
        QFETCH(QString, refusal);

        // Must come before the engine is made, since it changes the configuration the engine
        // reads.
        if (!caFile.isEmpty())
            setConfig(QStringLiteral("uploadCaFile"), caFile);
        const QString file = photo(QStringLiteral("20240520093001.jpg"), photoBytes(5000, 1));
        Callbacks c = callbacks();
        // Every row uploads the same 5000-byte photo over TLS; only the certificate, its password
        // and the configured CA change.
        tlsEngine().SSLUploadImageWithPathUrl(kPath, certificate, password, {file}, 0, {}, c.success, c.failure);
        QVERIFY(waitFor(c.outcome));
        QTest::qWait(50); // a second callback would come now

        // Exactly one callback, whatever the outcome, and always on the GUI thread.
        QCOMPARE(c.outcome->calls(), 1);
        QVERIFY(c.outcome->onGuiThread);
        const SandboxServer &server = m_backend->server();
        const QList<SandboxServer::Upload> uploads = server.uploads();
        if (accepted) {
            QCOMPARE(c.outcome->successes, 1);
            QCOMPARE(c.outcome->status, 200);
            QVERIFY(c.outcome->response.startsWith(QLatin1String("{success:true,")));
            QCOMPARE(uploads.size(), 1);
            QVERIFY(uploads.first().tls);
            // Byte-for-byte equal to a fresh photoBytes(5000, 1), so any damage in transit would
            // show here.
            QCOMPARE(uploads.first().data, photoBytes(5000, 1));
            QVERIFY(server.tlsHandshakesCompleted() >= 1);
            QCOMPARE(server.tlsRejections(), 0);
            return;
        }
        // A refused handshake is a failure with status 0 and an error text, and no upload or HTTP
        // request reaches the server.
        QCOMPARE(c.outcome->failures, 1);
        QCOMPARE(c.outcome->status, 0);
        QVERIFY(!c.outcome->error.isEmpty());
        QVERIFY(uploads.isEmpty());
        QVERIFY(server.requests().isEmpty());
        // Null, not merely empty, tells the rows where the engine never connects; accepted rows
        // carry an empty non-null string but return before this.
        if (refusal.isNull()) {
            // Stopped before connecting: the server saw nothing at all.
            QCOMPARE(server.tlsHandshakesStarted(), 0);
            QCOMPARE(server.tlsRejections(), 0);
            return;
        }
        // The engine did reach the server, and the server saw every handshake fail, for the
        // expected reason: not some failure before it.
        QTRY_VERIFY(server.tlsRejections() >= 1);
        // None of the handshakes finished, so the refusal did not come after a successful
        // handshake.
        QCOMPARE(server.tlsHandshakesCompleted(), 0);
        // Every handshake the server started ended in a rejection, including any retry the engine
        // made; QTRY because the server's count may lag the client's callback.
        QTRY_COMPARE(server.tlsRejections(), server.tlsHandshakesStarted());
        // Each reason the server logged must contain the expected word, so a refusal for some
        // other cause fails this row.
        for (const QString &reason : server.tlsRejectionReasons())
            QVERIFY2(reason.contains(refusal, Qt::CaseInsensitive), qPrintable(reason));
    }

    // Three files go as image0, image1, image2 in array order (not name order), after the form
    // fields, each with its own name and the part headers the upload server expects; the engine
    // may go away while the upload is under way.
    void partsInArrayOrder()
    {
        // Listed out of name order, and with sizes 300000, 1 and 70000, so order and framing are
        // tested together; the 1-byte file is too small for the tricky run.
        const QList<QPair<QString, QByteArray>> files{
            {QStringLiteral("20240520093015.jpg"), photoBytes(300000, 2)},
            {QStringLiteral("20240520093001.jpg"), photoBytes(1, 3)},
            {QStringLiteral("signature20240520093010.jpg"), photoBytes(70000, 4)},
        };
        QStringList paths;
        for (const auto &file : files)
            paths << photo(file.first, file.second);
        Callbacks c = callbacks();
        {
            // Engine sits in its own scope and is destroyed right after the call, so the upload
            // and its callbacks must outlive the object that started them.
            Engine engine = plainEngine();
            engine.UploadImageWithPathUrl(kPath, paths, 1, {{QStringLiteral("remark"), QStringLiteral("现场")}},
                                          c.success, c.failure);
            // No callback from inside the call, even for a request already started: results arrive
            // only through the event loop.
            QCOMPARE(c.outcome->calls(), 0);
        }
        QVERIFY(waitFor(c.outcome));
        QCOMPARE(c.outcome->successes, 1);
        QVERIFY(c.outcome->onGuiThread);

        const QList<SandboxServer::Upload> uploads = m_backend->server().uploads();
        // One form field plus three files: the field comes first, then image0 to image2.
        QCOMPARE(uploads.size(), 4);
        QCOMPARE(uploads.at(0).fieldName, QStringLiteral("remark"));
        QCOMPARE(uploads.at(0).data, QByteArray("现场"));
        for (int i = 0; i < files.size(); ++i) {
            const SandboxServer::Upload &upload = uploads.at(i + 1);
            QCOMPARE(upload.fieldName, QStringLiteral("image%1").arg(i));
            QCOMPARE(upload.fileName, files.at(i).first);
            QVERIFY(!upload.tls);
            QCOMPARE(upload.data, files.at(i).second);
            // The exact list and order of part headers; a filename needing escapes would differ
            // here, which fileNamesQuotedSafely covers.
            const QList<QPair<QByteArray, QByteArray>> headers{
                {"Content-Disposition",
                 "form-data; name=\"image" + QByteArray::number(i) + "\"; filename=\"" + files.at(i).first.toUtf8() + '"'},
                {"Content-Type", "application/octet-stream"},
                {"Content-Transfer-Encoding", "binary"},
            };
            QCOMPARE(upload.partHeaders, headers);
        }

        const auto request = m_backend->waitForRequest(QStringLiteral("uploadProcess.action"));
        QVERIFY(request);
        QCOMPARE(request->method, QByteArray("POST"));
        QCOMPARE(request->target, QLatin1Char('/') + kPath);
        // Read as raw bytes; the check is on the header text as sent.
        const QByteArray contentType = request->header("Content-Type");
        // A boundary that stands unquoted: letters, digits, "-" and "_", at most 70 of them.
        QVERIFY2(
            QRegularExpression(QStringLiteral("^multipart/form-data; charset=utf-8; boundary=[A-Za-z0-9_-]{1,70}$"))
                .match(QString::fromLatin1(contentType))
                .hasMatch(),
            contentType.constData());
        // The declared length matches the body the server received, so the body was neither cut
        // nor padded.
        QCOMPARE(request->header("Content-Length").toLongLong(), request->body.size());
        // The upload server's own answer, for the caller to log and read.
        QVERIFY(c.outcome->response.startsWith(
            QLatin1String("{success:true,data:[{uploadFileName:\"20240520093015.jpg\",filePath:\"upload/1100/")));
    }

    // An empty file list still sends a request, with no file parts, and the server's answer still
    // reaches the success callback.
    void emptyArraySendsNoParts()
    {
        Callbacks c = callbacks();
        plainEngine().UploadImageWithPathUrl(kPath, {}, 0, {}, c.success, c.failure);
        QVERIFY(waitFor(c.outcome));
        const auto request = m_backend->waitForRequest(QStringLiteral("uploadProcess.action"));
        QVERIFY(request);
        QVERIFY(!request->body.contains("Content-Disposition"));
        // The server's answer to an empty batch is the caller's to read.
        QCOMPARE(c.outcome->successes, 1);
        QCOMPARE(c.outcome->response, QStringLiteral("{success:true,data:[]}"));
    }

    void fileNamesQuotedSafely_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("sent");

        // Characters that would end or break a quoted filename go out percent-encoded; Chinese
        // characters and spaces go out as they are.
        QTest::newRow("quotes") << QStringLiteral("say \"cheese\".jpg") << QStringLiteral("say %22cheese%22.jpg");
        QTest::newRow("line break and a header")
            << QStringLiteral("a\r\nX-Injected: 1.jpg") << QStringLiteral("a%0D%0AX-Injected: 1.jpg");
        QTest::newRow("trailing backslash") << QStringLiteral("photo\\") << QStringLiteral("photo%5C");
        QTest::newRow("Chinese and a space") << QStringLiteral("门头 照片.jpg") << QStringLiteral("门头 照片.jpg");
    }

    void fileNamesQuotedSafely()
    {
        QFETCH(QString, name);
        QFETCH(QString, sent);

        Callbacks c = callbacks();
        plainEngine().UploadImageWithPathUrl(kPath, {photo(name, "JPEG")}, 0, {}, c.success, c.failure);
        QVERIFY(waitFor(c.outcome));
        QCOMPARE(c.outcome->successes, 1);
        const QList<SandboxServer::Upload> uploads = m_backend->server().uploads();
        QCOMPARE(uploads.size(), 1);
        QCOMPARE(uploads.first().fileName, sent);
        // Still three part headers, so the line break in the name did not add a header line.
        QCOMPARE(uploads.first().partHeaders.size(), 3);
        QCOMPARE(uploads.first().data, QByteArray("JPEG"));
    }

    void statusOutside2xxFails_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("success");

        // Only 2xx counts as success: 201 succeeds, while a redirect, client error or server error
        // fails.
        QTest::newRow("201") << 201 << true;
        QTest::newRow("302") << 302 << false;
        QTest::newRow("404") << 404 << false;
        QTest::newRow("500") << 500 << false;
        QTest::newRow("503") << 503 << false;
    }

    void statusOutside2xxFails()
    {
        QFETCH(int, status);
        QFETCH(bool, success);

        const SandboxServer::ScriptedAnswer answer = SandboxServer::errorPage(status);
        m_backend->server().script(QStringLiteral("uploadProcess.action"), answer);
        Callbacks c = callbacks();
        tlsEngine().SSLUploadImageWithPathUrl(kPath, Config::instance().clientCertFile(),
                                              Config::instance().clientCertPassword(),
                                              {photo(QStringLiteral("a.jpg"), "JPEG")}, 0, {}, c.success, c.failure);
        QVERIFY(waitFor(c.outcome));
        // Failures still carry the status and the server's body, so the caller can log what came
        // back.
        QCOMPARE(c.outcome->successes, success ? 1 : 0);
        QCOMPARE(c.outcome->failures, success ? 0 : 1);
        QCOMPARE(c.outcome->status, status);
        QCOMPARE(c.outcome->response, QString::fromUtf8(answer.body));
        // One request only: the engine neither retries nor follows the 302.
        QCOMPARE(m_backend->server().requestsFor(QStringLiteral("uploadProcess.action")).size(), 1);
    }

    void unreadableFileFailsBeforeSending_data()
    {
        QTest::addColumn<QString>("bad");

        QTest::newRow("missing file") << QStringLiteral("gone.jpg");
        // "." resolves to the photo folder itself, a path that exists but is not a file.
        QTest::newRow("folder") << QStringLiteral(".");
        QTest::newRow("empty path") << QString();
    }

    void unreadableFileFailsBeforeSending()
    {
        QFETCH(QString, bad);

        // The empty row keeps a null path rather than making it relative to the folder.
        const QString badPath = bad.isEmpty() ? QString() : QDir(m_files.path()).absoluteFilePath(bad);
        // The bad path sits between two good files, so checking only the first or the last file
        // would miss it.
        const QStringList paths{photo(QStringLiteral("a.jpg"), "A"), badPath, photo(QStringLiteral("c.jpg"), "C")};
        // The same list goes through both the plain and the TLS entry points, each with fresh
        // callbacks.
        for (bool tls : {false, true}) {
            Callbacks c = callbacks();
            if (tls)
                tlsEngine().SSLUploadImageWithPathUrl(kPath, Config::instance().clientCertFile(),
                                                      Config::instance().clientCertPassword(), paths, 0, {},
                                                      c.success, c.failure);
            else
                plainEngine().UploadImageWithPathUrl(kPath, paths, 0, {}, c.success, c.failure);
            QCOMPARE(c.outcome->calls(), 0); // never from inside the call
            QVERIFY(waitFor(c.outcome));
            QTest::qWait(50); // a second callback would come now; there is nothing else to wait for
            QCOMPARE(c.outcome->failures, 1);
            QCOMPARE(c.outcome->calls(), 1);
            QCOMPARE(c.outcome->status, 0);
            // The error names the path that could not be read, so the caller can tell which photo
            // it was.
            QVERIFY2(c.outcome->error.contains(badPath), qPrintable(c.outcome->error));
        }
        // Neither kind of call reached the server, not even the TLS handshake: every file is
        // checked before connecting.
        QVERIFY(m_backend->server().requests().isEmpty());
        QCOMPARE(m_backend->server().tlsRejections(), 0);
    }

    // The host name may carry a port and a path prefix; the path is joined with one "/".
    void requestTarget_data()
    {
        QTest::addColumn<QString>("host"); // %1: the port
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("url"); // after the host name's address and port
        QTest::addColumn<QString>("target"); // on the wire

        // A plain port: the path follows the host with one "/" added.
        QTest::newRow("port") << QStringLiteral("127.0.0.1:%1") << kPath << QLatin1Char('/') + kPath
                              << QLatin1Char('/') + kPath;
        // The path itself starting with "/" does not double the slash after a prefix.
        QTest::newRow("path prefix") << QStringLiteral("127.0.0.1:%1/fileServer") << QLatin1Char('/') + kPath
                                     << QStringLiteral("/fileServer/") + kPath << QStringLiteral("/fileServer/") + kPath;
        // Qt's HTTP client sends a target that would begin with "//" with one slash.
        QTest::newRow("host ending in a slash")
            << QStringLiteral("127.0.0.1:%1/") << kPath << QStringLiteral("//") + kPath << QLatin1Char('/') + kPath;
    }

    void requestTarget()
    {
        QFETCH(QString, host);
        QFETCH(QString, path);
        QFETCH(QString, url);
        QFETCH(QString, target);

        const quint16 port = m_backend->server().uploadPort();
        // A host string with %1 filled in with the sandbox's upload port.
        Engine engine(host.arg(port));
        // urlFor's first argument chooses the scheme: false gives http, true gives https, with the
        // same host and path after it.
        QCOMPARE(engine.urlFor(false, path), QStringLiteral("http://127.0.0.1:%1").arg(port) + url);
        QCOMPARE(engine.urlFor(true, path), QStringLiteral("https://127.0.0.1:%1").arg(port) + url);
        Callbacks c = callbacks();
        engine.UploadImageWithPathUrl(path, {photo(QStringLiteral("a.jpg"), "A")}, 0, {}, c.success, c.failure);
        QVERIFY(waitFor(c.outcome));
        QCOMPARE(c.outcome->successes, 1);
        QCOMPARE(m_backend->server().requests().size(), 1);
        QCOMPARE(m_backend->server().requests().first().target, target);
    }

    void stalledUploadTimesOut()
    {
        // 300 ms against a server that reads the request but never answers, so the failure comes
        // from the engine's own timeout rather than a dropped connection.
        Engine::setTransferTimeoutForTesting(300);
        SandboxServer::ScriptedAnswer silence;
        silence.neverAnswer = true;
        m_backend->server().script(QStringLiteral("uploadProcess.action"), silence);
        Callbacks c = callbacks();
        plainEngine().UploadImageWithPathUrl(kPath, {photo(QStringLiteral("a.jpg"), "A")}, 0, {}, c.success,
                                             c.failure);
        QVERIFY(waitFor(c.outcome));
        QCOMPARE(c.outcome->failures, 1);
        // Status 0 because no HTTP answer came at all.
        QCOMPARE(c.outcome->status, 0);
    }

    // Batches under way at the same time, plain and over TLS, each end with its own answer, once.
    void uploadsAtOnceAnsweredEach()
    {
        QList<Callbacks> calls;
        QList<QByteArray> sent;
        for (int i = 0; i < 4; ++i) {
            // Sizes differ by one byte and seeds by one, so each batch's photo is told apart by
            // its content.
            sent << photoBytes(400000 + i, 10 + i);
            const QString file = photo(QStringLiteral("batch%1.jpg").arg(i), sent.last());
            // Each batch carries its number as a form field, which is how the server side is
            // matched back to the batch below.
            const QVariantMap param {{QStringLiteral("batch"), i}};
            Callbacks c = callbacks();
            // Odd batches go over TLS and even ones in plain, all started before any is waited
            // for.
            if (i % 2)
                tlsEngine().SSLUploadImageWithPathUrl(kPath, Config::instance().clientCertFile(),
                                                      Config::instance().clientCertPassword(), {file}, 0, param,
                                                      c.success, c.failure);
            else
                plainEngine().UploadImageWithPathUrl(kPath, {file}, 0, param, c.success, c.failure);
            calls << c;
        }
        for (const Callbacks &c : std::as_const(calls))
            QVERIFY(waitFor(c.outcome));
        QTest::qWait(50); // a second callback would come now
        for (const Callbacks &c : std::as_const(calls)) {
            QCOMPARE(c.outcome->calls(), 1);
            QCOMPARE(c.outcome->successes, 1);
            QVERIFY(c.outcome->onGuiThread);
        }
        // Each batch arrived whole, its field beside its own photograph.
        const QList<SandboxServer::Upload> uploads = m_backend->server().uploads();
        // Four batches of one field and one photo each.
        QCOMPARE(uploads.size(), 8);
        QSet<int> batches;
        // Read in pairs, field then photo, so each batch's parts must have reached the server's
        // record together, not interleaved with another batch's.
        for (int k = 0; k + 1 < uploads.size(); k += 2) {
            QCOMPARE(uploads.at(k).fieldName, QStringLiteral("batch"));
            const int i = uploads.at(k).data.toInt();
            batches.insert(i);
            QCOMPARE(uploads.at(k + 1).fileName, QStringLiteral("batch%1.jpg").arg(i));
            // Odd batch numbers went over TLS; the server's record must say the same.
            QCOMPARE(uploads.at(k + 1).tls, i % 2 == 1);
            QCOMPARE(uploads.at(k + 1).data, sent.at(i));
        }
        // Four distinct numbers: every batch arrived once and none twice.
        QCOMPARE(batches.size(), 4);
    }

    void callFromAnotherThreadAnswersOnGuiThread()
    {
        const QString file = photo(QStringLiteral("a.jpg"), "A");
        Callbacks c = callbacks();
        // The engine and the callbacks are copied into the worker thread, which ends as soon as
        // the call returns; the upload and its callbacks must then go on without it.
        std::unique_ptr<QThread> worker(QThread::create([engine = plainEngine(), file, c]() mutable {
            engine.UploadImageWithPathUrl(kPath, {file}, 0, {}, c.success, c.failure);
        }));
        worker->start();
        // The worker must end by itself within 5 seconds, so the call does not block until the
        // upload is done.
        QVERIFY(worker->wait(5000));
        QVERIFY(waitFor(c.outcome));
        QCOMPARE(c.outcome->successes, 1);
        QVERIFY(c.outcome->onGuiThread);
    }

    // The files travel while the GUI thread is busy with something else: the upload does not
    // wait for the GUI thread's turns to hand over its body piece by piece (a few thousand such
    // hand-offs made a batch take twice as long as it needs on a loaded machine).
    void uploadStreamsWhileGuiThreadIsBusy()
    {
        // 8 MiB, large enough that handing the body over in small pieces through the GUI thread
        // would show.
        const QString file = photo(QStringLiteral("big.jpg"), photoBytes(8 * 1024 * 1024, 6));
        BodyCounter server;
        Callbacks c = callbacks();
        // A server of its own, because the sandbox's servers run on the GUI thread, which the loop
        // below keeps busy.
        Engine(QStringLiteral("127.0.0.1:%1").arg(server.port()))
            .UploadImageWithPathUrl(kPath, {file}, 0, {}, c.success, c.failure);
        // Busy: no event is handled until the server has the whole body, or gives up waiting.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Sleeps without handling events, so nothing queued for the GUI thread runs while the body
        // is on its way.
        while (!server.bodyReceived() && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        QVERIFY2(server.bodyReceived(), qPrintable(QStringLiteral("%1 bytes arrived").arg(server.bodyBytes())));
        // The server has the whole body, yet no callback has run: the answer is delivered only
        // once the GUI thread processes events.
        QCOMPARE(c.outcome->calls(), 0); // the answer waits for the GUI thread
        QVERIFY(waitFor(c.outcome));
        QCOMPARE(c.outcome->successes, 1);
        QVERIFY(c.outcome->onGuiThread);
        QCOMPARE(c.outcome->response, QStringLiteral("{success:true,data:[]}"));
    }

    // A form that asks for JPEG has its photographs encoded again on the engine's worker, not on
    // the GUI thread: while the worker is held, timers fire and another upload goes and comes
    // back, and nothing of this one has gone; once the worker runs, the photograph goes as JPEG.
    void encodingAgainLeavesGuiThreadFree()
    {
        // Saved as PNG so that the JPEG form has to encode it again before sending.
        QImage image(640, 480, QImage::Format_RGB32);
        image.fill(QColor(30, 140, 90));
        const QString path = QDir(m_files.path()).absoluteFilePath(QStringLiteral("20250303091501.png"));
        QVERIFY(image.save(path, "PNG"));
        // Shared so the pool task and the guard below hold the same semaphore, even if the task
        // outlives this function.
        auto gate = std::make_shared<QSemaphore>();
        // A task that blocks on the gate holds a worker of the encoding pool, and the test expects
        // the re-encoding to wait behind it.
        Engine::encodingPool()->start([gate] { gate->acquire(); });
        // Let go however the test ends, or the worker would wait for ever.
        const auto letGo = qScopeGuard([gate] { gate->release(); });

        Engine::UploadForm form;
        form.partNames = Engine::UploadForm::PartNames::FileNames;
        form.contentType = "image/jpg";
        form.jpegQuality = 50;
        Callbacks resent = callbacks();
        // Queued while the encoding pool is held, so this upload cannot send anything yet.
        plainEngine().UploadFormWithPathUrl(kPath, {path}, form, {}, resent.success, resent.failure);
        bool ticked = false;
        // Runs only if the GUI thread's event loop turns while the JPEG upload waits.
        QTimer::singleShot(0, [&ticked] { ticked = true; });
        Callbacks other = callbacks();
        plainEngine().UploadImageWithPathUrl(kPath, {photo(QStringLiteral("other.jpg"), "B")}, 0, {}, other.success,
                                             other.failure);
        // The plain upload finishes while the other waits, so the GUI thread was free meanwhile.
        QVERIFY(waitFor(other.outcome));
        QVERIFY(ticked);
        QCOMPARE(other.outcome->successes, 1);
        QCOMPARE(resent.outcome->calls(), 0);
        // Only the other upload's part reached the server; nothing of the waiting one.
        QCOMPARE(m_backend->server().uploads().size(), 1);

        // Frees the held worker; the guard's release at the end adds to a semaphore nothing waits
        // on any more.
        gate->release();
        QVERIFY(waitFor(resent.outcome));
        QCOMPARE(resent.outcome->successes, 1);
        QVERIFY(resent.outcome->onGuiThread);
        const QList<SandboxServer::Upload> uploads = m_backend->server().uploads();
        QCOMPARE(uploads.size(), 2);
        const SandboxServer::Upload &part = uploads.last();
        QCOMPARE(part.fieldName, QStringLiteral("20250303091501.png"));
        // The bytes begin the way JPEG data does, so the PNG was not sent as it was.
        QVERIFY(part.data.startsWith("\xFF\xD8\xFF"));
        // Decodes as JPEG to the original 640 by 480.
        QCOMPARE(QImage::fromData(part.data, "JPG").size(), image.size());
    }

    void requests_data()
    {
        QTest::addColumn<bool>("tls");
        // The engine's method number: 0 sends GET, 1 sends POST with the parameters as a form
        // body, and 2 sends nothing.
        QTest::addColumn<qint64>("method");
        QTest::addColumn<QByteArray>("sentMethod"); // empty: nothing is sent
        QTest::addColumn<QByteArray>("body");

        QTest::newRow("GET") << false << qint64(0) << QByteArray("GET") << QByteArray();
        // Parameters go URL-encoded in the body, non-ASCII as UTF-8 escapes and "&" and space
        // escaped too.
        QTest::newRow("POST form") << false << qint64(1) << QByteArray("POST") << QByteArray("a=1&b=%E7%8E%B0%20%26");
        QTest::newRow("GET over TLS") << true << qint64(0) << QByteArray("GET") << QByteArray();
        QTest::newRow("method 2") << false << qint64(2) << QByteArray() << QByteArray();
    }

    void requests()
    {
        QFETCH(bool, tls);
        QFETCH(qint64, method);
        QFETCH(QByteArray, sentMethod);
        QFETCH(QByteArray, body);

        // The same JSON answer for every row, so only method, target and body differ.
        m_backend->server().script(QStringLiteral("ping"), SandboxServer::json(QByteArray("{\"ok\":1}")));
        const QVariantMap param{{QStringLiteral("a"), 1}, {QStringLiteral("b"), QStringLiteral("现 &")}};
        Callbacks c = callbacks();
        if (tls)
            tlsEngine().SSLRequestWithPathUrl(QStringLiteral("ping?x=1"), Config::instance().clientCertFile(),
                                              Config::instance().clientCertPassword(), method, param, c.success,
                                              c.failure);
        else
            plainEngine().RequestWithPathUrl(QStringLiteral("ping?x=1"), {}, {}, method, param, c.success, c.failure);
        // A method the engine does not send gets neither a request nor a callback.
        if (sentMethod.isEmpty()) {
            // Nothing is sent, so nothing will answer: a moment for a callback that would come anyway.
            QTest::qWait(100);
            QCOMPARE(c.outcome->calls(), 0);
            QVERIFY(m_backend->server().requests().isEmpty());
            return;
        }
        QVERIFY(waitFor(c.outcome));
        QCOMPARE(c.outcome->successes, 1);
        QCOMPARE(c.outcome->response, QStringLiteral("{\"ok\":1}"));
        const auto request = m_backend->waitForRequest(QStringLiteral("ping"));
        QVERIFY(request);
        QCOMPARE(request->method, sentMethod);
        // The path's own query stays as given; for GET the parameters are not added to the target.
        QCOMPARE(request->target, QStringLiteral("/ping?x=1"));
        QCOMPARE(request->body, body);
    }

    void downloadAppendsOnlyAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // Rows with true start from a file holding "before|", so appending and overwriting can be
        // told apart.
        QTest::addColumn<bool>("existing"); // the file holds "before|" already
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("error"); // empty: the download succeeds

        const QByteArray big = photoBytes(200000, 5);
        // A 200 answer is appended after what the file held.
        QTest::newRow("200 appends") << 200 << QByteArray("SIGNATURE") << true << QByteArray("before|SIGNATURE")
                                     << QString();
        // A non-200 answer writes nothing and reports the status in the error.
        QTest::newRow("404 leaves the file")
            << 404 << QByteArray() << true << QByteArray("before|") << QStringLiteral("HTTP status 404");
        // An empty 200 answer still creates the missing file, with no bytes in it.
        QTest::newRow("empty 200 makes the file") << 200 << QByteArray() << false << QByteArray() << QString();
        QTest::newRow("large answer") << 200 << big << true << QByteArray("before|") + big << QString();
        // The disk fills up during the answer: what the file held stays, without half an answer.
        QTest::newRow("disk full") << 200 << big << true << QByteArray("before|") << QStringLiteral("cannot write");
    }

    void downloadAppendsOnlyAnswers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, existing);
        QFETCH(QByteArray, file);
        QFETCH(QString, error);

        // The error page serves as a base; for 200 its body and content type are replaced.
        SandboxServer::ScriptedAnswer answer = SandboxServer::errorPage(status);
        if (status == 200) {
            answer.contentType = "image/jpeg";
            answer.body = body;
        }
        m_backend->server().script(QStringLiteral("downloadProcess.action"), answer);
        const QString target = QDir(m_files.path()).absoluteFilePath(QStringLiteral("download.jpg"));
        // Removed first so the rows without a file start without one, whatever an earlier row
        // left.
        QFile::remove(target);
        if (existing)
            photo(QStringLiteral("download.jpg"), "before|");
        std::unique_ptr<StoreTest::FileSizeLimit> full;
        // Only this row gets a 64 KiB file size limit, well below the 200000-byte answer, so
        // writing fails part-way.
        if (QTest::currentDataTag() == QByteArray("disk full"))
            full = std::make_unique<StoreTest::FileSizeLimit>(64 * 1024);
        // Returns the operation, followed by a guarded pointer because it deletes itself once
        // finished.
        QPointer<EngineOperation> operation = plainEngine().downloadFileWithpathURL(
            m_backend->server().uploadUrl() + QStringLiteral("/downloadProcess.action?filePath=a.jpg"), target);
        QVERIFY(operation);
        // Stays "<not finished>" if finished never fires, so the checks below fail with that text
        // rather than passing on an empty string.
        QString reported = QStringLiteral("<not finished>");
        connect(operation, &EngineOperation::finished, this,
                [&reported](EngineOperation *done) { reported = done->errorString(); });
        // The operation has gone away, so finished has already run by now.
        QVERIFY(QTest::qWaitFor([&] { return operation.isNull(); }, 5000));
        // The limit is lifted before the file is read back.
        full.reset();
        if (error.isEmpty())
            QCOMPARE(reported, QString());
        else
            QVERIFY2(reported.contains(error), qPrintable(reported));
        QFile result(target);
        QVERIFY(result.open(QIODevice::ReadOnly));
        // Holds only whole outcomes: the disk-full row leaves "before|" without the part written
        // before the limit was hit.
        QCOMPARE(result.readAll(), file);
    }

    // A file that cannot be written is a failed download, never a success.
    void downloadIntoUnwritableFileFails_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("target"); // in the test's folder
        // The same folder and file are made for every row; mkpath and photo do nothing harmful
        // when they already exist.
        QTest::newRow("a folder in its place") << QByteArray("SIGNATURE") << QStringLiteral("folder");
        QTest::newRow("a folder in its place, empty answer") << QByteArray() << QStringLiteral("folder");
        // A path below a plain file cannot be created, however the answer looks.
        QTest::newRow("below a file") << QByteArray("SIGNATURE") << QStringLiteral("plain.txt/download.jpg");
    }

    void downloadIntoUnwritableFileFails()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, target);
        // The JSON helper is only a base: the content type is replaced, and the body is the row's,
        // empty in one row.
        SandboxServer::ScriptedAnswer answer = SandboxServer::json(body);
        answer.contentType = "image/jpeg";
        m_backend->server().script(QStringLiteral("downloadProcess.action"), answer);
        // A folder under the target name, so the download cannot open it as a file.
        QVERIFY(QDir(m_files.path()).mkpath(QStringLiteral("folder")));
        photo(QStringLiteral("plain.txt"), "text");
        const QString path = QDir(m_files.path()).absoluteFilePath(target);

        QPointer<EngineOperation> operation = plainEngine().downloadFileWithpathURL(
            m_backend->server().uploadUrl() + QStringLiteral("/downloadProcess.action?filePath=a.jpg"), path);
        QString reported = QStringLiteral("<not finished>");
        connect(operation, &EngineOperation::finished, this,
                [&reported](EngineOperation *done) { reported = done->errorString(); });
        QVERIFY(QTest::qWaitFor([&] { return operation.isNull(); }, 5000));
        // The error begins with "cannot write " and the full target path, even when the answer was
        // empty.
        QVERIFY2(reported.startsWith(QStringLiteral("cannot write ") + path), qPrintable(reported));
        // The failed download neither replaced nor removed the folder in its place.
        QVERIFY(QFileInfo(QDir(m_files.path()).absoluteFilePath(QStringLiteral("folder"))).isDir());
        // The file in the way keeps its content, so nothing was written into it.
        QCOMPARE(StoreTest::fileBytes(QDir(m_files.path()).absoluteFilePath(QStringLiteral("plain.txt"))),
                 QByteArray("text"));
    }
};

FIELDPAD_CORE_TEST_MAIN(TestEngine)
#include "tst_engine.moc"
