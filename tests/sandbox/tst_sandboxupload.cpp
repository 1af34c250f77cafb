// The sandbox's upload server, plain and with mutual TLS, and the demo registration of uploaded
// files, driven by QNetworkAccessManager the way the app's upload engine sends.

#include "CoreTestMain.h"
#include "HttpReply.h"
#include "TestBackend.h"

#include <QFile>
#include <QHttpMultiPart>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTest>
#include <QUrl>

#include <memory>

namespace {

// Stored files land under upload/1100/20240520093015/, so the 1100 code and the businessId of this
// query show up in every filePath below.
const QByteArray kQuery = "branchCode=1100&businessId=20240520093015&uuid=5D0C-77&userId=10231&orgCode=1100";

} // namespace

// Owns its network manager and a backend built afresh in init for every test function.
class TestSandboxUpload : public QObject
{
    Q_OBJECT

private:
    using Answer = HttpReply::Answer;

    // The client side of the TLS connection as the app sets it up: its identity from a PKCS#12
    // file, the server's certificate not checked.
    static QSslConfiguration clientTls(const QString &p12)
    {
        // The server certificate is never verified. An empty p12 returns here with no local
        // identity, which the none row of tlsClientCertificate relies on.
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        if (p12.isEmpty())
            return configuration;
        QFile file(p12);
        QSslKey key;
        QSslCertificate certificate;
        QList<QSslCertificate> chain;
        // A failed import only warns. The key and certificate stay default-constructed, and the
        // connection goes out without a usable identity.
        if (!file.open(QIODevice::ReadOnly)
            || !QSslCertificate::importPkcs12(&file, &key, &certificate, &chain,
                                              TestBackend::certificatePassword().toUtf8()))
            qWarning("cannot open %s", qPrintable(p12));
        configuration.setLocalCertificate(certificate);
        configuration.setPrivateKey(key);
        return configuration;
    }

    // Files as the upload engine sends them: parts image0, image1, ... with their file names.
    Answer upload(const QString &address, const QByteArray &query, const QList<QPair<QString, QByteArray>> &files,
                  const QString &p12 = {})
    {
        // Allocated on the heap because post reads the body while the request runs. Parenting it
        // to the reply below frees it together with the reply.
        auto *multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        for (qsizetype i = 0; i < files.size(); ++i) {
            QHttpPart part;
            // The part index gives field names image0, image1 and so on. The file name goes in
            // between quotes unescaped; names with quotes are sent through handcraftedBodies
            // instead.
            part.setRawHeader("Content-Disposition",
                              "form-data; name=\"image" + QByteArray::number(i) + "\"; filename=\""
                                  + files.at(i).first.toUtf8() + '"');
            part.setRawHeader("Content-Type", "application/octet-stream");
            part.setRawHeader("Content-Transfer-Encoding", "binary");
            part.setBody(files.at(i).second);
            multiPart->append(part);
        }
        // The address is the server root; the action and the raw query bytes are appended
        // unchanged.
        QNetworkRequest request(QUrl::fromEncoded(address.toUtf8() + "/uploadProcess.action?" + query));
        // The five-second transfer timeout lies inside finish's ten-second wait, so a stalled
        // transfer ends as a network error rather than running out the wait.
        request.setTransferTimeout(5000);
        // Only https addresses get the TLS setup, so a p12 given with a plain address is ignored.
        if (address.startsWith(QLatin1String("https:")))
            request.setSslConfiguration(clientTls(p12));
        QNetworkReply *reply = m_nam.post(request, multiPart);
        multiPart->setParent(reply);
        return finish(reply);
    }

    static Answer finish(QNetworkReply *reply) { return HttpReply::finish(reply, 10000); }

    // Posts a raw body with its own content type, bypassing QHttpMultiPart, for the bodies the
    // engine would not make.
    Answer post(const QByteArray &url, const QByteArray &contentType, const QByteArray &body)
    {
        QNetworkRequest request(QUrl::fromEncoded(url));
        request.setRawHeader("Content-Type", contentType);
        return finish(m_nam.post(request, body));
    }

    // Goes to the main backend rather than the upload server and returns the answer parsed as
    // JSON.
    QJsonObject backend(const QByteArray &actionAndQuery)
    {
        QNetworkRequest request(QUrl::fromEncoded(m_backend->server().baseUrl().toUtf8() + actionAndQuery));
        return finish(m_nam.get(request)).json();
    }

    QNetworkAccessManager m_nam;
    std::unique_ptr<TestBackend> m_backend;

private Q_SLOTS:
    // Every TLS row needs the generated certificates; a failure reports the directory where they
    // are looked for.
    void initTestCase() { QVERIFY2(TestBackend::hasCertificates(), qPrintable(TestBackend::certificateDir())); }

    void init()
    {
        m_backend = std::make_unique<TestBackend>();
        QVERIFY(m_backend->start());
        // An empty TLS address would mean the mutual-TLS listener is not up.
        QVERIFY(!m_backend->server().uploadTlsUrl().isEmpty());
    }

    void cleanup()
    {
        m_backend.reset();
        m_nam.clearConnectionCache();
        // The connection cache is dropped along with the access cache, so no TLS session or open
        // connection from one test reaches the next backend.
        m_nam.clearAccessCache();
    }

    void plainUploadKeepsFilesAndAnswersUnquotedKeys()
    {
        // Bytes that look like line breaks, a delimiter and a string end must come through untouched.
        static const char raw[] = "\xFF\xD8\xFF\xE0 photo \r\n--not-a-boundary\r\n\x00\xFF\xD9";
        // sizeof minus one drops only the terminator and keeps the embedded NUL, which building
        // from a plain C string would cut off.
        const QByteArray jpeg(raw, sizeof(raw) - 1);
        const Answer answer = upload(m_backend->server().uploadUrl(), kQuery,
                                     {{QStringLiteral("20240520093001.jpg"), jpeg},
                                      {QStringLiteral("signature20240520093010.jpg"), QByteArray("sig")}});
        QCOMPARE(answer.error, QNetworkReply::NoError);
        QCOMPARE(answer.status, 200);
        // Keys are unquoted. Each entry gives the file name, the path built from the query and
        // that name, the extension as fileType and the byte count, so the three-byte sig gives
        // fileSize:3.
        QCOMPARE(
            answer.body,
            QByteArray(
                "{success:true,data:["
                "{uploadFileName:\"20240520093001.jpg\",filePath:\"upload/1100/20240520093015/20240520093001.jpg\","
                "fileType:\"jpg\",fileSize:"
                + QByteArray::number(jpeg.size())
                + "},"
                  "{uploadFileName:\"signature20240520093010.jpg\","
                  "filePath:\"upload/1100/20240520093015/"
                  "signature20240520093010.jpg\",fileType:\"jpg\",fileSize:3}]}"));

        // The server records each stored part in arrival order, with its field name, file name,
        // content type, bytes, query, TLS flag and part headers.
        const QList<SandboxServer::Upload> uploads = m_backend->server().uploads();
        QCOMPARE(uploads.size(), 2);
        QCOMPARE(uploads.at(0).fieldName, QStringLiteral("image0"));
        QCOMPARE(uploads.at(0).fileName, QStringLiteral("20240520093001.jpg"));
        QCOMPARE(uploads.at(0).contentType, QByteArray("application/octet-stream"));
        QCOMPARE(uploads.at(0).data, jpeg);
        QCOMPARE(uploads.at(0).query, QString::fromLatin1(kQuery));
        QVERIFY(!uploads.at(0).tls);
        QVERIFY(uploads.at(0).partHeaders.contains(
            qMakePair(QByteArray("Content-Transfer-Encoding"), QByteArray("binary"))));
        QCOMPARE(uploads.at(1).fieldName, QStringLiteral("image1"));
        QCOMPARE(uploads.at(1).data, QByteArray("sig"));

        // The request log shows the upload under the Upload service, with the whole target and a
        // multipart content type.
        const auto request = m_backend->waitForRequest(QStringLiteral("uploadProcess.action"));
        QVERIFY(request);
        QCOMPARE(request->service, SandboxServer::Service::Upload);
        QCOMPARE(request->target, QStringLiteral("/uploadProcess.action?") + QString::fromLatin1(kQuery));
        QVERIFY(request->header("Content-Type").startsWith("multipart/form-data"));
    }

    void uploadRefused_data()
    {
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<int>("files");

        // Dropping businessId or leaving userId empty are each enough to refuse the batch.
        QTest::newRow("no businessId") << QByteArray("branchCode=1100&uuid=5D0C-77&userId=10231&orgCode=1100") << 1;
        QTest::newRow("empty userId") << QByteArray("branchCode=1100&businessId=1&uuid=5D0C-77&userId=&orgCode=1100")
                                      << 1;
    }

    void uploadRefused()
    {
        QFETCH(QByteArray, query);
        QFETCH(int, files);

        QList<QPair<QString, QByteArray>> list;
        for (int i = 0; i < files; ++i)
            list.append({QStringLiteral("p%1.jpg").arg(i), QByteArray("x")});
        const Answer answer = upload(m_backend->server().uploadUrl(), query, list);
        // A refusal is still HTTP 200, with success:false in the body and nothing stored.
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.body, QByteArray("{success:false,data:[]}"));
        QVERIFY(m_backend->server().uploads().isEmpty());
    }

    // An application without photographs still sends its batch: nothing to store, nothing refused.
    void emptyBatchSucceeds()
    {
        // A batch with no parts is answered with success and an empty data list.
        const Answer answer = upload(m_backend->server().uploadUrl(), kQuery, {});
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.body, QByteArray("{success:true,data:[]}"));
        QVERIFY(m_backend->server().uploads().isEmpty());
    }

    // Bodies the engine would not make, to see the parser hold to the multipart rules.
    void handcraftedBodies_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("fileNames"); // empty entries for form fields
        QTest::addColumn<bool>("success");

        // The file name is quoted, its quotes are escaped with backslashes and it holds a
        // semicolon; the parser must return it as a;b "c".jpg.
        QTest::newRow("semicolon and quote in file name")
            << QByteArray("multipart/form-data; boundary=XyZ")
            << QByteArray("--XyZ\r\nContent-Disposition: form-data; name=\"image0\"; filename=\"a;b \\\"c\\\".jpg\"\r\n"
                          "Content-Type: application/octet-stream\r\n\r\nDATA\r\n--XyZ--\r\n")
            << QStringList {QStringLiteral("a;b \"c\".jpg")} << true;
        // A charset parameter comes before a quoted boundary that contains a space, and a plain
        // form field comes before the file. The file's content is a lone CRLF, and no CRLF follows
        // the close delimiter.
        QTest::newRow("form field before the file, quoted boundary")
            << QByteArray("multipart/form-data; charset=utf-8; boundary=\"q b\"")
            << QByteArray("--q b\r\nContent-Disposition: form-data; name=\"remark\"\r\n\r\n现场\r\n"
                          "--q b\r\nContent-Disposition: form-data; name=\"image0\"; "
                          "filename=\"x.jpg\"\r\n\r\n\r\n\r\n--q b--")
            << QStringList {QString(), QStringLiteral("x.jpg")} << true;
        // A body that ends without the close delimiter fails and stores nothing.
        QTest::newRow("no closing delimiter")
            << QByteArray("multipart/form-data; boundary=XyZ")
            << QByteArray("--XyZ\r\nContent-Disposition: form-data; name=\"image0\"; filename=\"a.jpg\"\r\n\r\nDATA")
            << QStringList {} << false;
        QTest::newRow("not multipart") << QByteArray("application/json") << QByteArray("{}") << QStringList {} << false;
    }

    void handcraftedBodies()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QStringList, fileNames);
        QFETCH(bool, success);

        const Answer answer
            = post(m_backend->server().uploadUrl().toUtf8() + "/uploadProcess.action?" + kQuery, contentType, body);
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.body.startsWith("{success:true,"), success);
        const QList<SandboxServer::Upload> uploads = m_backend->server().uploads();
        // Form fields are recorded too, with an empty file name, which is why the second row
        // expects two entries.
        QCOMPARE(uploads.size(), fileNames.size());
        for (qsizetype i = 0; i < uploads.size(); ++i)
            QCOMPARE(uploads.at(i).fileName, fileNames.at(i));
        // Only the two-part row checks contents: the field's text and the file's lone CRLF.
        if (fileNames.size() == 2) {
            QCOMPARE(uploads.at(0).data, QByteArray("现场"));
            QCOMPARE(uploads.at(1).data, QByteArray("\r\n"));
        }
    }

    void tlsClientCertificate_data()
    {
        QTest::addColumn<QString>("certificate");
        QTest::addColumn<bool>("accepted");

        QTest::newRow("signed by the sandbox CA") << TestBackend::clientCertificate() << true;
        QTest::newRow("none") << QString() << false;
        QTest::newRow("signed by another CA") << TestBackend::otherClientCertificate() << false;
    }

    void tlsClientCertificate()
    {
        QFETCH(QString, certificate);
        QFETCH(bool, accepted);

        const Answer answer = upload(m_backend->server().uploadTlsUrl(), kQuery,
                                     {{QStringLiteral("20240520093001.jpg"), QByteArray("jpeg")}}, certificate);
        // A refused handshake still finishes; the outcome shows in the error, not in the finished
        // flag.
        QVERIFY(answer.finished);
        if (accepted) {
            QCOMPARE(answer.error, QNetworkReply::NoError);
            QVERIFY(answer.body.startsWith("{success:true,"));
            QCOMPARE(m_backend->server().uploads().size(), 1);
            QVERIFY(m_backend->server().uploads().first().tls);
            // The accepted request is logged under the TLS service with the full target.
            QCOMPARE(m_backend->server().requests().last().service, SandboxServer::Service::UploadTls);
            QCOMPARE(m_backend->server().requests().last().target,
                     QStringLiteral("/uploadProcess.action?") + QString::fromLatin1(kQuery));
            QCOMPARE(m_backend->server().tlsRejections(), 0);
        } else {
            QVERIFY(answer.error != QNetworkReply::NoError);
            QVERIFY(m_backend->server().uploads().isEmpty());
            // A refused handshake never reaches the request log.
            QVERIFY(m_backend->server().requests().isEmpty());
            // The rejection is counted on the server side, so the count is polled for up to two
            // seconds.
            QVERIFY(QTest::qWaitFor([this] { return m_backend->server().tlsRejections() > 0; }, 2000));
        }
    }

    void scriptedUploadFailure()
    {
        // The scripted 500 answers the action before any part is stored.
        m_backend->server().script(QStringLiteral("uploadProcess.action"), SandboxServer::errorPage(500));
        const Answer answer = upload(m_backend->server().uploadUrl(), kQuery,
                                     {{QStringLiteral("20240520093001.jpg"), QByteArray("jpeg")}});
        QCOMPARE(answer.status, 500);
        QVERIFY(m_backend->server().uploads().isEmpty());
    }

    void uploadedFileCanBeDownloaded()
    {
        // The upload's answer is not checked; the download path is built from the same 1100 code
        // and businessId as kQuery.
        upload(m_backend->server().uploadUrl(), kQuery, {{QStringLiteral("signature1.jpg"), QByteArray("SIGNATURE")}});
        QNetworkRequest request(
            QUrl::fromEncoded(m_backend->server().uploadUrl().toUtf8()
                              + "/downloadProcess.action?filePath=upload/1100/20240520093015/signature1.jpg"));
        const Answer found = finish(m_nam.get(request));
        QCOMPARE(found.status, 200);
        QCOMPARE(found.body, QByteArray("SIGNATURE"));
        request.setUrl(QUrl::fromEncoded(m_backend->server().uploadUrl().toUtf8()
                                         + "/downloadProcess.action?filePath=upload/x.jpg"));
        // A path that was never uploaded answers 404.
        QCOMPARE(finish(m_nam.get(request)).status, 404);
    }

    // The registration that follows an upload is kept with its items, and files it names that
    // never reached the upload server are pointed out.
    void demoRegistration()
    {
        // The registration needs the demo data and user 10231 signed in on the main backend.
        m_backend->loadDemoData();
        m_backend->server().setSignedIn(QStringLiteral("10231"), true);
        upload(m_backend->server().uploadUrl(), kQuery, {{QStringLiteral("20240520093001.jpg"), QByteArray("jpeg")}});
        // Each pic_url holds a name, then a semicolon, then a path, a comma and a size. The first
        // picture was uploaded above and gone.jpg never was; the signature points at a download
        // URL.
        const QString text = QStringLiteral("<merTas><type>task</type><pic_url>20240520093001.jpg;upload/1100/"
                                            "20240520093015/20240520093001.jpg,4</pic_url>"
                                            "<pic_url>gone.jpg;upload/1100/1/gone.jpg,9</pic_url>"
                                            "<sign_url>signature1.jpg;http://127.0.0.1:7007/"
                                            "downloadProcess.action?filePath=upload/1100/1/signature1.jpg</sign_url>"
                                            "</merTas>");
        // The second argument lists the characters left unencoded, so only the angle brackets and
        // other characters outside that list are escaped within the single query value.
        const QByteArray escaped = QUrl::toPercentEncoding(text, "-_.!~*'();/?:@&=+$,");
        const QJsonObject answer
            = backend("personel/getupdatePicInfo?picInfo=" + escaped + "&userId=10231&orgCode=1100");
        QCOMPARE(answer.value(QStringLiteral("status")).toInt(), 1);

        const QList<QJsonObject> kept = m_backend->server().kept(QStringLiteral("picRegistration"));
        QCOMPARE(kept.size(), 1);
        const QJsonObject registration = kept.first();
        QCOMPARE(registration.value(QStringLiteral("type")).toString(), QStringLiteral("task"));
        const QJsonArray pictures = registration.value(QStringLiteral("pictures")).toArray();
        QCOMPARE(pictures.size(), 2);
        // The size from the XML is kept as the string 4, not as a number.
        QCOMPARE(pictures.at(0).toObject().value(QStringLiteral("fileSize")).toString(), QStringLiteral("4"));
        const QJsonArray signatures = registration.value(QStringLiteral("signatures")).toArray();
        QCOMPARE(signatures.size(), 1);
        QVERIFY(signatures.at(0)
                    .toObject()
                    .value(QStringLiteral("url"))
                    .toString()
                    .endsWith(QLatin1String("signature1.jpg")));
        // Only the picture path that never reached the upload server is listed as missing. The
        // signature's path was never uploaded either, yet it is not listed.
        QCOMPARE(registration.value(QStringLiteral("missing")).toArray(),
                 QJsonArray {QStringLiteral("upload/1100/1/gone.jpg")});

        // An unclosed merTas is answered with status 0 and adds no second registration.
        const QJsonObject broken = backend("personel/getupdatePicInfo?picInfo=%3CmerTas%3E%3Cpic_url%3Ea%3C/pic_url%3E"
                                           "&userId=10231&orgCode=1100");
        QCOMPARE(broken.value(QStringLiteral("status")).toInt(), 0);
        QCOMPARE(m_backend->server().kept(QStringLiteral("picRegistration")).size(), 1);
    }
};

FIELDPAD_CORE_TEST_MAIN(TestSandboxUpload)
#include "tst_sandboxupload.moc"
