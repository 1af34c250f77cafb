// The photo upload and its registration: the pieces as tables (where an address sends the upload,
// how the upload server's reply reads, the registration text and its escaping), then the whole
// job against the sandbox's upload servers (TLS with the client certificate, and plain) and its
// back end: what goes over the wire, what the caller is told, and which files are left.
#include "ApplicationUploadKinds.h"
#include "Engine.h"
#include "Paths.h"
#include "PhotoUploadJob.h"
#include "PhotoUploadProtocol.h"
#include "TaskUploadKinds.h"
#include "TestBackend.h"
#include "CoreTestMain.h"
#include "UploadJobTest.h"
#include "UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>

#include <memory>
#include <optional>

namespace PUP = PhotoUploadProtocol;
using UploadOutcome = PhotoUploadJob::Outcome;

// Tests the photo upload in two parts. Table-driven slots first check the protocol helpers on
// their own: turning an address into an upload URL, reading the upload server's loosely quoted
// reply, and building the merTas registration text and its escaping. Later slots run whole
// PhotoUploadJob instances against UploadJobTest's sandbox back end. Each job test writes photos
// into Documents and starts a job whose callbacks record into a shared UploadSeen. It waits for
// the finished callback, then checks the sandbox's recorded requests, stored uploads and kept
// registrations, the texts the caller was given, and which files remain. The two metatype
// declarations let Outcome and UploadKind serve as QFETCH columns.
Q_DECLARE_METATYPE(PhotoUploadJob::Outcome)
Q_DECLARE_METATYPE(UploadKind)

namespace {

// What a job told its caller.
struct UploadSeen
{
    // Every text the job asked its caller to show, in order. The double is the value passed with
    // it: the tests expect PhotoUploadJob::KeepShowing with the first text and 0.5 with a closing
    // one.
    QList<QPair<QString, double>> texts;
    // Filled by the finished callback. While it is empty the job has not reported; run() polls it,
    // and callerGoneMidway expects it to stay empty.
    std::optional<PhotoUploadJob::Result> result;
    // Counts finished callbacks, so a test can require that a job reports exactly once and not
    // once per failing step.
    int finishedCalls = 0;

    // Drops the second value of each pair and keeps the order, for comparing with a plain
    // QStringList.
    QStringList textsShown() const
    {
        QStringList out;
        for (const auto &text : texts)
            out << text.first;
        return out;
    }
};

// Fills the first two Callbacks members and leaves the last two default-constructed. Each lambda
// captures the shared_ptr by value, so the record lives as long as either the test or the job's
// copy of the callbacks holds it.
PhotoUploadJob::Callbacks recordInto(const std::shared_ptr<UploadSeen> &seen)
{
    return {[seen](const QString &text, double hide) {
                seen->texts.append({text, hide});
            },
            [seen](const PhotoUploadJob::Result &result) {
                seen->result = result;
                ++seen->finishedCalls;
            },
            {},
            {}};
}

// Builds upload-return entries in the shape readUploadReply produces. Each row is name, path and
// size; QStringList::value gives an empty string for a missing column. FileType is fixed to "jpg",
// and sizes stay strings here, whereas a decoded JSON number arrives as a double.
QVariantList entries(const QList<QStringList> &rows)
{
    QVariantList list;
    for (const QStringList &row : rows)
        list << QVariantMap {{QStringLiteral("UploadFileName"), row.value(0)},
                             {QStringLiteral("FilePath"), row.value(1)},
                             {QStringLiteral("FileType"), QStringLiteral("jpg")},
                             {QStringLiteral("FileSize"), row.value(2)}};
    return list;
}

} // namespace

// Test slots built on UploadJobTest, which supplies m_backend, userInfo(), writePhoto() and
// filesLeft(); QtTest runs each slot under private Q_SLOTS in turn, feeding every *_data slot's
// rows to the slot of the same name without the suffix.
class TestPhotoUpload : public UploadJobTest
{
    Q_OBJECT

    // Two photographs and a signature in Documents, as the perform screen leaves them.
    static QStringList takePhotos()
    {
        // Two timestamp-named photos and one whose name begins with "signature", the prefix the
        // task kinds route to sign_url. Each file's content names the file, so
        // uploadRegisterDelete can match every stored upload to its source.
        const QStringList names {QStringLiteral("20240520093001.jpg"), QStringLiteral("20240520093002.jpg"),
                                 QStringLiteral("signature20240520093010.jpg")};
        for (const QString &name : names)
            writePhoto(name, "JPEG of " + name.toUtf8());
        return names;
    }

    // The record id "FB-0042" is what the tests later expect as the uuid query parameter.
    // uploadType selects which address in the user record is used (see uploadAddressByNetwork).
    // userInfo is not set here; failuresKeepFiles sets it itself.
    PhotoUploadJob::Order order(const UploadKind &kind, int uploadType, const QStringList &names)
    {
        PhotoUploadJob::Order order;
        order.kind = kind;
        order.uploadType = uploadType;
        order.recordId = QStringLiteral("FB-0042");
        order.fileNames = names;
        return order;
    }

    // Runs a job to its end.
    std::shared_ptr<UploadSeen> run(const PhotoUploadJob::Order &order)
    {
        // Uses the test object as the job's context and waits up to 15 seconds for the finished
        // callback. A timeout only warns, so each caller still verifies seen->result before
        // reading it.
        auto seen = std::make_shared<UploadSeen>();
        PhotoUploadJob::start(order, this, recordInto(seen));
        if (!QTest::qWaitFor([&] { return seen->result.has_value(); }, 15000))
            qWarning("the job did not end");
        return seen;
    }

private Q_SLOTS:
    // The base class set-up runs first. Q_DECLARE_METATYPE only works at compile time, so
    // qRegisterMetaType is also needed to make Outcome known to the meta-type system at run time.
    void initTestCase()
    {
        UploadJobTest::initTestCase();
        qRegisterMetaType<PhotoUploadJob::Outcome>();
    }

    // ---- the pieces -----------------------------------------------------------------------------

    void uploadTarget_data()
    {
        // Accepted rows show how an address is normalised: default scheme, lower case, trimmed
        // spaces, trailing "/" and ports. Refused rows cover a scheme other than http or https, no
        // "//" authority, an empty host, a port above 65535, a query of its own, and empty input.
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("url"); // where Engine sends "uploadProcess.action"; empty: refused

        QTest::newRow("https") << "https://up.example.com/fileServer"
                               << "https://up.example.com/fileServer/uploadProcess.action";
        QTest::newRow("http") << "http://10.1.2.3/fileServer"
                              << "http://10.1.2.3/fileServer/uploadProcess.action";
        // Without a scheme the address is taken as plain http, keeping its port and path.
        QTest::newRow("no scheme") << "10.1.2.3:8080/fileServer"
                                   << "http://10.1.2.3:8080/fileServer/uploadProcess.action";
        QTest::newRow("no scheme, host name alone") << "localhost"
                                                    << "http://localhost/uploadProcess.action";
        QTest::newRow("trailing /") << "https://up.example.com:8443/fileServer/"
                                    << "https://up.example.com:8443/fileServer/uploadProcess.action";
        QTest::newRow("host and /") << "http://10.1.2.3/"
                                    << "http://10.1.2.3/uploadProcess.action";
        QTest::newRow("port") << "http://10.1.2.3:7007"
                              << "http://10.1.2.3:7007/uploadProcess.action";
        // Surrounding spaces are trimmed, and scheme and host come out in lower case while the
        // port stays.
        QTest::newRow("scheme in capitals, spaces around") << "  HTTPS://Up.Example.com:8443  "
                                                           << "https://up.example.com:8443/uploadProcess.action";
        QTest::newRow("IPv6 with port") << "http://[::1]:8080/fs"
                                        << "http://[::1]:8080/fs/uploadProcess.action";
        QTest::newRow("bad scheme") << "ftp://up.example.com/fileServer"
                                    << "";
        QTest::newRow("file") << "file:///etc/passwd"
                              << "";
        QTest::newRow("scheme without //") << "mailto:upload@example.com"
                                           << "";
        QTest::newRow("scheme only") << "https://"
                                     << "";
        QTest::newRow("port out of range") << "http://10.1.2.3:99999"
                                           << "";
        QTest::newRow("a query of its own") << "http://10.1.2.3/up?x=1"
                                            << "";
        QTest::newRow("empty") << ""
                               << "";
    }

    void uploadTarget()
    {
        QFETCH(QString, address);
        QFETCH(QString, url);

        const PUP::UploadTarget target = PUP::uploadTarget(address);
        QCOMPARE(target.ok, !url.isEmpty());
        if (url.isEmpty()) {
            QVERIFY(!target.problem.isEmpty());
            return;
        }
        QCOMPARE(target.tls, url.startsWith(QLatin1String("https:")));
        QCOMPARE(Engine(target.hostName).urlFor(target.tls, QStringLiteral("uploadProcess.action")), url);
    }

    void uploadAddressByNetwork()
    {
        const QVariantMap user {{QStringLiteral("interServerUrl"), QStringLiteral("http://intra")},
                                {QStringLiteral("serverUrl"), QStringLiteral("https://extra")}};
        // The intranet road reads interServerUrl and the extranet road reads serverUrl from the
        // same user record.
        QCOMPARE(PUP::uploadAddress(user, PUP::Intranet), QStringLiteral("http://intra"));
        QCOMPARE(PUP::uploadAddress(user, PUP::Extranet), QStringLiteral("https://extra"));
    }

    // Each value is one query component: a user record or a record id with "&", "=" or "+" in it
    // cannot add or change a parameter.
    void uploadPathEscapesEachValue()
    {
        // The fixture's orgId fills both branchCode and orgCode, and the parameters come in a
        // fixed order: branchCode, businessId, uuid, userId, orgCode.
        QCOMPARE(PUP::uploadPath(userInfo(), QStringLiteral("20240520093015"), QStringLiteral("FB-0042")),
                 QStringLiteral("uploadProcess.action?branchCode=1100&businessId=20240520093015&uuid=FB-0042"
                                "&userId=10231&orgCode=1100"));
        // Here a space becomes %20, "+" becomes %2B, and "&" and "=" become %26 and %3D, so the
        // query still splits into exactly five parameters.
        const QVariantMap odd {{QStringLiteral("userId"), QStringLiteral("1 0+2")},
                               {QStringLiteral("orgId"), QStringLiteral("11&userId=9")}};
        QCOMPARE(PUP::uploadPath(odd, QStringLiteral("1"), QStringLiteral("a=b")),
                 QStringLiteral("uploadProcess.action?branchCode=11%26userId%3D9&businessId=1&uuid=a%3Db"
                                "&userId=1%200%2B2&orgCode=11%26userId%3D9"));
    }

    void batchAndRecordIds()
    {
        // The batch id is the time as yyyyMMddHHmmss, 14 digits; a time of 21:05:09 supplies the
        // last six, "210509".
        QCOMPARE(PUP::batchId(QDateTime(QDate(2024, 5, 20), QTime(21, 5, 9))), QStringLiteral("20240520210509"));
        // A record id is an uppercase hexadecimal UUID without braces, and two calls give
        // different ids.
        const QString id = PUP::newRecordId();
        QVERIFY2(QRegularExpression(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"))
                     .match(id)
                     .hasMatch(),
                 qPrintable(id));
        QVERIFY(PUP::newRecordId() != id);
    }

    void readUploadReply_data()
    {
        // decoded says whether the text parsed at all, and success whether success was the boolean
        // true. data holds the entries with their keys renamed to the capitalised form.
        // QJsonObject keeps keys sorted, which is why the expected JSON lists FilePath, FileSize,
        // FileType, UploadFileName.
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("decoded");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("data"); // the entries as compact JSON

        // Unquoted keys are quoted before parsing. fileSize keeps its JSON type: the number 12
        // stays a number here and the string "12" stays a string in the next row.
        QTest::newRow("unquoted keys")
            << "{success:true,data:[{uploadFileName:\"a.jpg\",filePath:\"upload/1100/1/a.jpg\",fileType:\"jpg\","
               "fileSize:12}]}"
            << true << true
            << "[{\"FilePath\":\"upload/1100/1/a.jpg\",\"FileSize\":12,\"FileType\":\"jpg\","
               "\"UploadFileName\":\"a.jpg\"}]";
        QTest::newRow("already quoted")
            << "{\"success\":true,\"data\":[{\"uploadFileName\":\"a.jpg\",\"filePath\":\"p/a.jpg\","
               "\"fileType\":\"jpg\",\"fileSize\":\"12\"}]}"
            << true << true
            << "[{\"FilePath\":\"p/a.jpg\",\"FileSize\":\"12\",\"FileType\":\"jpg\",\"UploadFileName\":\"a.jpg\"}]";
        // Key names, braces, colons and commas inside quoted values must not be touched by the key
        // quoting.
        QTest::newRow("keys inside values")
            << "{success:true,data:[{uploadFileName:\"filePath.jpg\",filePath:\"up/fileSize/{data:success,x:1}.jpg\","
               "fileType:\"fileType\",fileSize:3}]}"
            << true << true
            << "[{\"FilePath\":\"up/fileSize/{data:success,x:1}.jpg\",\"FileSize\":3,\"FileType\":\"fileType\","
               "\"UploadFileName\":\"filePath.jpg\"}]";
        // An escaped quote inside a value does not end the string, so the ",b:c" after it stays
        // part of the file name.
        QTest::newRow("quote and colon escaped in a value")
            << "{success:true,data:[{uploadFileName:\"a\\\",b:c.jpg\",filePath:\"p\",fileType:\"jpg\",fileSize:1}]}"
            << true << true
            << "[{\"FilePath\":\"p\",\"FileSize\":1,\"FileType\":\"jpg\",\"UploadFileName\":\"a\\\",b:c.jpg\"}]";
        QTest::newRow("three files, spaces and line breaks")
            << "{ success : true,\n data : [ {uploadFileName:\"1.jpg\",filePath:\"p/1\",fileType:\"jpg\",fileSize:1},\n"
               " {uploadFileName:\"2.jpg\",filePath:\"p/2\",fileType:\"jpg\",fileSize:2},"
               "{uploadFileName:\"3.jpg\",filePath:\"p/3\",fileType:\"jpg\",fileSize:3} ] }"
            << true << true
            << "[{\"FilePath\":\"p/1\",\"FileSize\":1,\"FileType\":\"jpg\",\"UploadFileName\":\"1.jpg\"},"
               "{\"FilePath\":\"p/2\",\"FileSize\":2,\"FileType\":\"jpg\",\"UploadFileName\":\"2.jpg\"},"
               "{\"FilePath\":\"p/3\",\"FileSize\":3,\"FileType\":\"jpg\",\"UploadFileName\":\"3.jpg\"}]";
        QTest::newRow("\"success\":false") << "{\"success\":false,\"data\":[]}" << true << false << "[]";
        QTest::newRow("success:false") << "{success:false,data:[]}" << true << false << "[]";
        // success must be a JSON boolean: the string "true" is decoded but counts as no success.
        QTest::newRow("success as text") << "{success:\"true\",data:[]}" << true << false << "[]";
        QTest::newRow("not JSON") << "<html><body>500 Internal Server Error</body></html>" << false << false << "[]";
        // A truncated reply is not decoded at all, and data stays empty.
        QTest::newRow("cut short") << "{success:true,data:[{uploadFileName:\"a.jpg\"" << false << false << "[]";
        QTest::newRow("empty") << "" << false << false << "[]";
    }

    void readUploadReply()
    {
        QFETCH(QString, reply);
        QFETCH(bool, decoded);
        QFETCH(bool, success);
        QFETCH(QString, data);

        // Comparing through compact JSON makes both the key names and each value's number or
        // string type part of the check.
        const PUP::UploadReply read = PUP::readUploadReply(reply);
        QCOMPARE(read.decoded, decoded);
        QCOMPARE(read.success, success);
        QCOMPARE(
            QString::fromUtf8(QJsonDocument(QJsonArray::fromVariantList(read.data)).toJson(QJsonDocument::Compact)),
            data);
    }

    // In the task kinds, an entry whose name begins with "signature" becomes a sign_url pointing
    // at the base address plus "/downloadProcess.action?filePath=" and the stored path. Every
    // other entry becomes a pic_url of name;path,size. Elements follow the order of the entries.
    void merTasText_data()
    {
        QTest::addColumn<UploadKind>("kind");
        QTest::addColumn<QVariantList>("uploaded");
        QTest::addColumn<QString>("text");

        const QVariantList photoAndSignature
            = entries({{"20240520093001.jpg", "upload/1100/7/20240520093001.jpg", "35120"},
                       {"signature20240520093010.jpg", "upload/1100/7/signature20240520093010.jpg", "4096"}});
        // The base address ends in "/", and that slash is kept, so the signature URL contains
        // "fs//downloadProcess.action".
        QTest::newRow("task")
            << TaskUploadKinds::task() << photoAndSignature
            << "<merTas><type>task</type><pic_url>20240520093001.jpg;upload/1100/7/20240520093001.jpg,35120</pic_url>"
               "<sign_url>signature20240520093010.jpg;http://10.1.2.3:8080/fs//downloadProcess.action?filePath="
               "upload/1100/7/signature20240520093010.jpg</sign_url></merTas>";
        QTest::newRow("taskTemp")
            << TaskUploadKinds::temporaryTask() << photoAndSignature
            << "<merTas><type>taskTemp</type><pic_url>20240520093001.jpg;upload/1100/7/20240520093001.jpg,35120"
               "</pic_url><sign_url>signature20240520093010.jpg;http://10.1.2.3:8080/fs//downloadProcess.action?"
               "filePath=upload/1100/7/signature20240520093010.jpg</sign_url></merTas>";
        // The merChant kind does not route signatures, so the signature file is listed as an
        // ordinary picture with its size.
        QTest::newRow("merChant: a signature name is a picture")
            << ApplicationUploadKinds::merchantApplication() << photoAndSignature
            << "<merTas><type>merChant</type><pic_url>20240520093001.jpg;upload/1100/7/20240520093001.jpg,35120"
               "</pic_url><pic_url>signature20240520093010.jpg;upload/1100/7/signature20240520093010.jpg,4096"
               "</pic_url></merTas>";
        QTest::newRow("task without a signature")
            << TaskUploadKinds::task() << entries({{"1.jpg", "p/1.jpg", "1"}, {"2.jpg", "p/2.jpg", "2"}})
            << "<merTas><type>task</type><pic_url>1.jpg;p/1.jpg,1</pic_url><pic_url>2.jpg;p/2.jpg,2</pic_url>"
               "</merTas>";
        // With nothing uploaded the text still carries its type element.
        QTest::newRow("merChant, nothing uploaded") << ApplicationUploadKinds::merchantApplication() << QVariantList()
                                                    << "<merTas><type>merChant</type></merTas>";
        // The first entry's empty size is replaced by the double 4096.0, and the second entry has
        // no FileType at all. The expected text prints 35120.0 as "35120", and the signature's
        // size does not appear in its sign_url.
        QVariantList numericSize = entries({{"signature1.jpg", "p/sign&x=1 %41.jpg", ""}});
        QVariantMap entry = numericSize.first().toMap();
        entry.insert(QStringLiteral("FileSize"), 4096.0); // as a JSON number decodes
        numericSize = {entry,
                       QVariantMap {{QStringLiteral("UploadFileName"), QStringLiteral("a.jpg")},
                                    {QStringLiteral("FilePath"), QStringLiteral("p/a.jpg")},
                                    {QStringLiteral("FileSize"), 35120.0}}};
        // Nothing inside the text is escaped, the address's own "/" stays: the whole text is
        // escaped once on its way (registrationPath), and the back end reads back this text.
        QTest::newRow("numeric sizes, a path with & and % in a signature address")
            << TaskUploadKinds::task() << numericSize
            << "<merTas><type>task</type><sign_url>signature1.jpg;http://10.1.2.3:8080/fs//downloadProcess.action?"
               "filePath=p/sign&x=1 %41.jpg</sign_url><pic_url>a.jpg;p/a.jpg,35120</pic_url></merTas>";
    }

    void merTasText()
    {
        QFETCH(UploadKind, kind);
        QFETCH(QVariantList, uploaded);
        QFETCH(QString, text);

        // The intranet address, ending in "/" as addresses often do, whichever network carried them.
        QCOMPARE(PUP::merTasText(kind.name, uploaded, kind.signatureItems,
                                 QStringLiteral("http://10.1.2.3:8080/fs/")),
                 text);
        // Escaped once, as one value: the back end reads back exactly this text.
        const QStringList items = PUP::registrationPath(text, userInfo()).section(QLatin1Char('?'), 1).split(QLatin1Char('&'));
        QCOMPARE(items.size(), 3);
        QCOMPARE(QUrl::fromPercentEncoding(items.at(0).mid(8).toUtf8()), text);
    }

    void registrationEscaping_data()
    {
        // Values are percent-encoded as UTF-8 while "/" is left as it is, which is why the check
        // expects "%3Bup/" before the escaped path.
        QTest::addColumn<QString>("value"); // a name and a path the server returned
        QTest::addColumn<QString>("escaped"); // how it travels

        // Each UTF-8 byte of the Chinese name becomes one %XX with uppercase hex.
        QTest::newRow("Chinese") << QStringLiteral("门头照.jpg") << QStringLiteral("%E9%97%A8%E5%A4%B4%E7%85%A7.jpg");
        QTest::newRow("space") << QStringLiteral("a b.jpg") << QStringLiteral("a%20b.jpg");
        QTest::newRow("&") << QStringLiteral("a&userId=1.jpg") << QStringLiteral("a%26userId%3D1.jpg");
        QTest::newRow("+") << QStringLiteral("a+b.jpg") << QStringLiteral("a%2Bb.jpg");
        // A "%" is escaped again even when it already looks like an escape: "%25" travels as
        // "%2525".
        QTest::newRow("%") << QStringLiteral("100%25.jpg") << QStringLiteral("100%2525.jpg");
        QTest::newRow("# and ;") << QStringLiteral("a#b;c.jpg") << QStringLiteral("a%23b%3Bc.jpg");
    }

    void registrationEscaping()
    {
        QFETCH(QString, value);
        QFETCH(QString, escaped);

        // Signatures are routed and the base is empty, but none of these names begins with
        // "signature", so each becomes a pic_url.
        const QString text
            = PUP::merTasText(QStringLiteral("task"),
                              entries({{value, QStringLiteral("up/") + value, QStringLiteral("9")}}), true, QString());
        const QString path = PUP::registrationPath(text, userInfo());
        // "<", ">" and ";" travel as %3C, %3E and %3B, while the "/" of the closing tags stays as
        // it is.
        QVERIFY(path.startsWith(
            QLatin1String("personel/getupdatePicInfo?picInfo=%3CmerTas%3E%3Ctype%3Etask%3C/type%3E%3Cpic_url%3E")));
        QVERIFY2(path.contains(QStringLiteral("%3Cpic_url%3E") + escaped + QStringLiteral("%3Bup/") + escaped),
                 qPrintable(path));

        // Exactly the three parameters, and the text comes back as it was.
        const QStringList items = path.section(QLatin1Char('?'), 1).split(QLatin1Char('&'));
        QCOMPARE(items.size(), 3);
        QVERIFY(items.at(0).startsWith(QLatin1String("picInfo=")));
        QCOMPARE(QUrl::fromPercentEncoding(items.at(0).mid(8).toUtf8()), text);
        // userId and orgCode come from the fixture's user record, not from the text.
        QCOMPARE(items.at(1), QStringLiteral("userId=10231"));
        QCOMPARE(items.at(2), QStringLiteral("orgCode=1100"));
    }

    // ---- the job against the sandbox ------------------------------------------------------------

    // The perform screen over the extranet (TLS): three files stored, registered under the names
    // the server returned, then deleted.
    void uploadRegisterDelete()
    {
        // Runs over the extranet road, which the sandbox serves with TLS.
        const QStringList names = takePhotos();
        const auto seen = run(order(TaskUploadKinds::task(), PUP::Extranet, names));
        QVERIFY(seen->result);
        QCOMPARE(seen->result->outcome, UploadOutcome::Registered);
        QVERIFY(seen->result->tls);
        QCOMPARE(seen->finishedCalls, 1);

        const QList<SandboxServer::Upload> uploads = m_backend->server().uploads();
        // One upload per file. Fields are numbered image0, image1, image2 in the order of the
        // names, and each body must equal the file's content.
        QCOMPARE(uploads.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QVERIFY(uploads.at(i).tls);
            QCOMPARE(uploads.at(i).fieldName, QStringLiteral("image%1").arg(i));
            QCOMPARE(uploads.at(i).fileName, names.at(i));
            QCOMPARE(uploads.at(i).data, "JPEG of " + names.at(i).toUtf8());
        }
        // The query's businessId is the 14-digit batch id, and uuid is the order's record id.
        const auto upload = m_backend->waitForRequest(QStringLiteral("uploadProcess.action"));
        QVERIFY(upload);
        QCOMPARE(upload->service, SandboxServer::Service::UploadTls);
        QVERIFY2(QRegularExpression(QStringLiteral("^branchCode=1100&businessId=\\d{14}&uuid=FB-0042&userId=10231"
                                                   "&orgCode=1100$"))
                     .match(upload->query)
                     .hasMatch(),
                 qPrintable(upload->query));

        // uploadReturnInfo holds the decoded reply entries in upload order, and each returned
        // FilePath is where the sandbox stored that file.
        QCOMPARE(seen->result->uploadReturnInfo.size(), 3);
        QCOMPARE(seen->result->uploadReturnInfo.at(2).toMap().value(QStringLiteral("FilePath")).toString(),
                 uploads.at(2).storedPath);

        // The sandbox parses each registration it accepts into a picRegistration record. The two
        // timestamp photos become pictures, and fileSize is the byte count as text.
        const QList<QJsonObject> kept = m_backend->server().kept(QStringLiteral("picRegistration"));
        QCOMPARE(kept.size(), 1);
        const QJsonObject registration = kept.first();
        QCOMPARE(registration.value(QStringLiteral("type")).toString(), QStringLiteral("task"));
        QCOMPARE(registration.value(QStringLiteral("userId")).toString(), QStringLiteral("10231"));
        QCOMPARE(registration.value(QStringLiteral("orgCode")).toString(), QStringLiteral("1100"));
        const QJsonArray pictures = registration.value(QStringLiteral("pictures")).toArray();
        QCOMPARE(pictures.size(), 2);
        QCOMPARE(pictures.at(0).toObject().value(QStringLiteral("filePath")).toString(), uploads.at(0).storedPath);
        QCOMPARE(pictures.at(1).toObject().value(QStringLiteral("fileSize")).toString(),
                 QString::number(uploads.at(1).data.size()));
        // The signature's address is the intranet one although the extranet carried it.
        const QJsonArray signatures = registration.value(QStringLiteral("signatures")).toArray();
        QCOMPARE(signatures.size(), 1);
        QCOMPARE(signatures.at(0).toObject().value(QStringLiteral("url")).toString(),
                 m_backend->server().uploadUrl() + QStringLiteral("/downloadProcess.action?filePath=")
                     + uploads.at(2).storedPath);
        // No uploaded file is reported missing from the registration.
        QCOMPARE(registration.value(QStringLiteral("missing")).toArray(), QJsonArray());

        // After a registration every file is deleted and reported in uploadedFiles.
        QCOMPARE(filesLeft(names), QStringList());
        QCOMPARE(seen->result->uploadedFiles, names);
        QCOMPARE(seen->textsShown(),
                 (QStringList {QStringLiteral("正在上传图片"), QStringLiteral("图片上传成功"),
                               QStringLiteral("正在同步图片"), QStringLiteral("图片同步成功")}));
        // The first text stays up while the job works, and the last one is passed with 0.5.
        QCOMPARE(seen->texts.first().second, PhotoUploadJob::KeepShowing);
        QCOMPARE(seen->texts.last().second, 0.5);
    }

    // The bulk upload of applications over the intranet (plain): image type and texts of its own,
    // every file a picture, a missing file left out, a name given twice sent once.
    void merchantApplicationsPlain()
    {
        // The names include a file that does not exist and the first photo a second time. Three
        // uploads must result: the missing name is left out and the repeated one is sent once.
        QStringList names = takePhotos();
        const auto seen = run(order(ApplicationUploadKinds::merchantApplication(), PUP::Intranet,
                                    {names.at(0), QStringLiteral("gone.jpg"), names.at(1), names.at(0), names.at(2)}));
        QVERIFY(seen->result);
        QCOMPARE(seen->result->outcome, UploadOutcome::Registered);
        QVERIFY(!seen->result->tls);
        const QList<SandboxServer::Upload> uploads = m_backend->server().uploads();
        QCOMPARE(uploads.size(), 3);
        QVERIFY(!uploads.first().tls);
        const QJsonObject registration = m_backend->server().kept(QStringLiteral("picRegistration")).value(0);
        QCOMPARE(registration.value(QStringLiteral("type")).toString(), QStringLiteral("merChant"));
        // For merChant all three files, the signature included, register as pictures.
        QCOMPARE(registration.value(QStringLiteral("pictures")).toArray().size(), 3);
        QCOMPARE(registration.value(QStringLiteral("signatures")).toArray().size(), 0);
        QCOMPARE(filesLeft(names), QStringList());
        // The merchant kind starts with an uploading text of its own.
        QCOMPARE(seen->texts.first().first, QStringLiteral("图片上传中"));
    }

    // An application without photographs still registers its (empty) batch.
    void nothingToUpload()
    {
        // With no file names the job still reports Registered. The sandbox decodes picInfo to the
        // bare merTas text with only its type.
        const auto seen = run(order(ApplicationUploadKinds::merchantApplication(), PUP::Extranet, {}));
        QVERIFY(seen->result);
        QCOMPARE(seen->result->outcome, UploadOutcome::Registered);
        const auto registration = m_backend->waitForRequest(QStringLiteral("personel/getupdatePicInfo"));
        QVERIFY(registration);
        QCOMPARE(registration->queryValue(QStringLiteral("picInfo")),
                 QStringLiteral("<merTas><type>merChant</type></merTas>"));
    }

    // Every ending short of a registration keeps the files for the next attempt, and tells the
    // caller what to show.
    void failuresKeepFiles_data()
    {
        // registrationAnswer uses the sandbox envelope: status 0 with a message counts as a
        // refusal, and status -1 as an expired sign-in for the task kind. lastText is the text
        // expected with 0.5 at the end, and registrationSent says whether a registration request
        // was made.
        QTest::addColumn<UploadKind>("kind");
        QTest::addColumn<QString>("address"); // the extranet address; empty: the sandbox's TLS one
        QTest::addColumn<QString>("uploadReply"); // scripted; empty: the upload server's own
        QTest::addColumn<int>("uploadStatus");
        QTest::addColumn<QByteArray>("registrationAnswer"); // scripted; empty: the demo back end
        QTest::addColumn<int>("registrationStatus");
        QTest::addColumn<UploadOutcome>("outcome");
        QTest::addColumn<QString>("lastText"); // empty: none after "正在同步图片"
        QTest::addColumn<bool>("registrationSent");

        const auto task = TaskUploadKinds::task();
        const auto merchant = ApplicationUploadKinds::merchantApplication();
        const QByteArray refused = SandboxServer::envelope(0, QStringLiteral("图片信息有误"));
        const QByteArray expired = SandboxServer::envelope(-1, QStringLiteral("登录已失效"));

        // An explicit success:false ends the job at the upload as UploadRefused, and no
        // registration is sent.
        QTest::newRow("upload refused") << task << ""
                                        << "{success:false,data:[]}" << 200 << QByteArray() << 200
                                        << UploadOutcome::UploadRefused << "图片上传失败" << false;
        QTest::newRow("upload reply not JSON")
            << task << ""
            << "<html>busy</html>" << 200 << QByteArray() << 200 << UploadOutcome::UploadRefused << "图片上传失败" << false;
        // An HTTP 500 counts as UploadFailed even though its body claims success.
        QTest::newRow("upload server error") << merchant << ""
                                             << "{success:true,data:[]}" << 500 << QByteArray() << 200
                                             << UploadOutcome::UploadFailed << "图片上传失败" << false;
        // The reply confirms one of the three files, which the job treats as a refusal of the
        // whole upload.
        QTest::newRow("a file not confirmed")
            << task << ""
            << "{success:true,data:[{uploadFileName:\"20240520093001.jpg\",filePath:\"p/1.jpg\",fileType:\"jpg\","
               "fileSize:1}]}"
            << 200 << QByteArray() << 200 << UploadOutcome::UploadRefused << "图片上传失败" << false;
        // A refused scheme stops the job before any request, as UploadFailed.
        QTest::newRow("bad scheme: nothing sent")
            << task << "ftp://127.0.0.1/fileServer"
            << "" << 200 << QByteArray() << 200 << UploadOutcome::UploadFailed << "图片上传失败" << false;
        // A blank address trims to nothing and is handled like a missing one.
        QTest::newRow("no upload address")
            << merchant << " "
            << "" << 200 << QByteArray() << 200 << UploadOutcome::UploadFailed << "图片上传失败" << false;
        // Status 0 is RegistrationRefused, and the server's message becomes the last text.
        QTest::newRow("registration refused")
            << task << ""
            << "" << 200 << refused << 200 << UploadOutcome::RegistrationRefused << "图片信息有误" << true;
        QTest::newRow("registration refused, merChant")
            << merchant << ""
            << "" << 200 << refused << 200 << UploadOutcome::RegistrationRefused << "图片信息有误" << true;
        // For the task kind, -1 ends as SignInExpired with no text after the syncing one.
        QTest::newRow("registration expired") << task << ""
                                              << "" << 200 << expired << 200 << UploadOutcome::SignInExpired << "" << true;
        // For merChant the same -1 is only a refusal, and its message is shown.
        QTest::newRow("registration -1 is a refusal for merChant")
            << merchant << ""
            << "" << 200 << expired << 200 << UploadOutcome::RegistrationRefused << "登录已失效" << true;
        // An answer without a status counts as a refusal, with the task kind's general error text.
        QTest::newRow("registration answer without status")
            << task << ""
            << "" << 200 << QByteArray("{}") << 200 << UploadOutcome::RegistrationRefused << "同步出错" << true;
        // A 502 is RegistrationFailed, and task and merChant show different general texts.
        QTest::newRow("registration failed")
            << task << ""
            << "" << 200 << QByteArray("<html>down</html>") << 502 << UploadOutcome::RegistrationFailed << "同步出错" << true;
        QTest::newRow("registration failed, merChant")
            << merchant << ""
            << "" << 200 << QByteArray("<html>down</html>") << 502 << UploadOutcome::RegistrationFailed << "同步失败" << true;
        // With HTTP 500 the two kinds swap: the -1 envelope means SignInExpired for merChant, but
        // plain RegistrationFailed for task.
        QTest::newRow("registration failed with -1, merChant")
            << merchant << ""
            << "" << 200 << expired << 500 << UploadOutcome::SignInExpired << "" << true;
        QTest::newRow("registration failed with -1, task")
            << task << ""
            << "" << 200 << expired << 500 << UploadOutcome::RegistrationFailed << "同步出错" << true;
    }

    void failuresKeepFiles()
    {
        QFETCH(UploadKind, kind);
        QFETCH(QString, address);
        QFETCH(QString, uploadReply);
        QFETCH(int, uploadStatus);
        QFETCH(QByteArray, registrationAnswer);
        QFETCH(int, registrationStatus);
        QFETCH(UploadOutcome, outcome);
        QFETCH(QString, lastText);
        QFETCH(bool, registrationSent);

        // The upload answer is scripted only when the row gives one, so uploadStatus matters only
        // in those rows. The HTML content type matches how the upload reply is read as text.
        if (!uploadReply.isEmpty()) {
            SandboxServer::ScriptedAnswer answer;
            answer.status = uploadStatus;
            answer.contentType = "text/html;charset=UTF-8";
            answer.body = uploadReply.toUtf8();
            m_backend->server().script(QStringLiteral("uploadProcess.action"), answer);
        }
        if (!registrationAnswer.isEmpty())
            m_backend->server().script(QStringLiteral("personel/getupdatePicInfo"),
                                       SandboxServer::json(registrationAnswer, registrationStatus));
        const QStringList names = takePhotos();
        PhotoUploadJob::Order job = order(kind, PUP::Extranet, names);
        // userInfo is set explicitly so a row's own serverUrl can replace the sandbox's TLS
        // address.
        job.userInfo = userInfo();
        if (!address.isEmpty())
            job.userInfo.insert(QStringLiteral("serverUrl"), address);
        const auto seen = run(job);
        QVERIFY(seen->result);
        QCOMPARE(seen->result->outcome, outcome);
        QCOMPARE(seen->finishedCalls, 1);

        // Every outcome in these rows keeps all the photographs.
        QCOMPARE(filesLeft(names), names);
        // Only the rows with their own address (a refused scheme or a blank one) end before any
        // upload request.
        const bool nothingSent = !address.isEmpty();
        QCOMPARE(m_backend->server().requestsFor(QStringLiteral("uploadProcess.action")).isEmpty(), nothingSent);
        QCOMPARE(m_backend->server().requestsFor(QStringLiteral("personel/getupdatePicInfo")).isEmpty(),
                 !registrationSent);
        QVERIFY(m_backend->server().kept(QStringLiteral("picRegistration")).isEmpty());

        // The first text is the kind's uploading text, passed with KeepShowing.
        QCOMPARE(seen->texts.first(), qMakePair(kind.uploadingText, PhotoUploadJob::KeepShowing));
        if (lastText.isEmpty()) {
            QCOMPARE(seen->texts.last().first, QStringLiteral("正在同步图片"));
        } else {
            QCOMPARE(seen->texts.last(), qMakePair(lastText, 0.5));
        }
        // The returned entries are only checked where the job never got as far as a registration.
        if (!registrationSent)
            QVERIFY(seen->result->uploadReturnInfo.isEmpty());
    }

    // A damaged record or journal names a store or another file of Documents among its
    // photographs: nothing leaves the device and nothing is deleted, by either road.
    void refusesWhatIsNoPhotograph_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("registrationOnly");
        // Each of the six names is tried on both roads: .plist stores, a corrupt copy of one, a
        // non-jpg file, a hidden file and a path into a subdirectory.
        for (const bool registrationOnly : {false, true}) {
            const char *road = registrationOnly ? "registration" : "upload";
            for (const char *name : {"TreatyInfo.plist", "Taskidinfo.plist", "TreatyInfo.plist.corrupt-20261214090000",
                                     "notes.txt", ".20240520093001.jpg", "sub/20240520093001.jpg"})
                QTest::addRow("%s, %s", road, name) << QString::fromUtf8(name) << registrationOnly;
        }
    }

    void refusesWhatIsNoPhotograph()
    {
        QFETCH(QString, name);
        QFETCH(bool, registrationOnly);
        QStringList names = takePhotos();
        // A file under the name's last segment is written to the top of Documents, so the refusal
        // cannot come from the file simply being absent.
        const QString base = name.section(QLatin1Char('/'), -1);
        writePhoto(base, "not a photograph");
        // The bad name goes between the good photos, to check that one bad name stops the whole
        // job.
        names.insert(1, name);
        auto seen = std::make_shared<UploadSeen>();
        const PhotoUploadJob::Order job = order(ApplicationUploadKinds::merchantApplication(), PUP::Intranet, names);
        if (registrationOnly)
            PhotoUploadJob::startRegistration(job, entries({{base, "up/x", "9"}}), this, recordInto(seen));
        else
            PhotoUploadJob::start(job, this, recordInto(seen));
        QTRY_VERIFY(seen->result);
        // refusedFiles gives the name exactly as it was ordered, "sub/" included, and only one
        // text is shown.
        QCOMPARE(seen->result->outcome, UploadOutcome::FilesRefused);
        QCOMPARE(seen->result->refusedFiles, QStringList {name});
        QCOMPARE(seen->textsShown(), QStringList {QStringLiteral("图片文件名无效，未上传")});
        QVERIFY(m_backend->server().requestsFor(QStringLiteral("uploadProcess.action")).isEmpty());
        QVERIFY(m_backend->server().requestsFor(QStringLiteral("personel/getupdatePicInfo")).isEmpty());
        // Every file stays, the three photographs and the planted one alike.
        names.replace(1, base);
        QCOMPARE(filesLeft(names), names);
    }

    // A second attempt after a refused registration sends every file again under a new batch id
    // and the same record id.
    void secondAttempt()
    {
        const QStringList names = takePhotos();
        // The first attempt is made to be refused at registration, after its uploads have
        // succeeded.
        m_backend->server().script(QStringLiteral("personel/getupdatePicInfo"),
                                   SandboxServer::json(SandboxServer::envelope(0, QStringLiteral("稍后再试"))));
        QCOMPARE(run(order(TaskUploadKinds::task(), PUP::Intranet, names))->result->outcome,
                 UploadOutcome::RegistrationRefused);
        // The batch id counts seconds: the next attempt comes in a later one, as a user's would.
        const auto first = m_backend->waitForRequest(QStringLiteral("uploadProcess.action"));
        QVERIFY(first);
        // Waits up to 3 seconds until batchId() with no argument, taken at the current time, gives
        // an id different from the first attempt's.
        QVERIFY(
            QTest::qWaitFor([&] { return PUP::batchId() != first->queryValue(QStringLiteral("businessId")); }, 3000));
        m_backend->server().clearScript(QStringLiteral("personel/getupdatePicInfo"));
        QCOMPARE(run(order(TaskUploadKinds::task(), PUP::Intranet, names))->result->outcome,
                 UploadOutcome::Registered);
        const QList<SandboxServer::RecordedRequest> uploads
            = m_backend->server().requestsFor(QStringLiteral("uploadProcess.action"));
        QCOMPARE(uploads.size(), 2);
        // Both upload requests carry the same uuid but different businessIds, and each attempt
        // stored its three files, making six in all.
        QCOMPARE(uploads.at(0).queryValue(QStringLiteral("uuid")), uploads.at(1).queryValue(QStringLiteral("uuid")));
        QVERIFY(uploads.at(0).queryValue(QStringLiteral("businessId"))
                != uploads.at(1).queryValue(QStringLiteral("businessId")));
        QCOMPARE(m_backend->server().uploads().size(), 6);
        QCOMPARE(filesLeft(names), QStringList());
    }

    // The caller's screen goes away while the job runs: it hears nothing more, and what the back
    // end registered is still deleted.
    void callerGoneMidway()
    {
        const QStringList names = takePhotos();
        auto seen = std::make_shared<UploadSeen>();
        // The context lives on the heap so it can be deleted mid-run, and the job is held through
        // a QPointer so its own deletion can be observed.
        auto *context = new QObject;
        QPointer<PhotoUploadJob> job = PhotoUploadJob::start(
            order(TaskUploadKinds::task(), PUP::Intranet, names), context, recordInto(seen));
        QVERIFY(m_backend->waitForRequest(QStringLiteral("uploadProcess.action")));
        // The context is deleted once the upload has started. The job must still finish and delete
        // itself within 10 seconds without calling back, and the registration and deletion still
        // happen.
        delete context;
        QTRY_VERIFY_WITH_TIMEOUT(job.isNull(), 10000);
        QVERIFY(!seen->result);
        QCOMPARE(m_backend->server().kept(QStringLiteral("picRegistration")).size(), 1);
        QCOMPARE(filesLeft(names), QStringList());
    }

    // The re-sending of a returned application uploads by a road of its own and has the job
    // register what its reply named.
    void registrationOnly()
    {
        const QStringList names = takePhotos();
        // The reply names only the first photo, and it is passed already decoded to
        // startRegistration.
        const PUP::UploadReply reply = PUP::readUploadReply(
            QStringLiteral("{success:true,data:[{uploadFileName:\"20240520093001.jpg\",filePath:\"up/1.jpg\","
                           "fileType:\"jpg\",fileSize:9}]}"));
        auto seen = std::make_shared<UploadSeen>();
        // Here uploadType is a bare 0. This road makes no upload request, and the picInfo it sends
        // lists only the entry the reply named.
        PhotoUploadJob::startRegistration(order(ApplicationUploadKinds::merchantApplication(), 0, names), reply.data,
                                          this, recordInto(seen));
        QTRY_VERIFY(seen->result);
        QCOMPARE(seen->result->outcome, UploadOutcome::Registered);
        QVERIFY(m_backend->server().requestsFor(QStringLiteral("uploadProcess.action")).isEmpty());
        const auto registration = m_backend->waitForRequest(QStringLiteral("personel/getupdatePicInfo"));
        QVERIFY(registration);
        QCOMPARE(registration->queryValue(QStringLiteral("picInfo")),
                 QStringLiteral("<merTas><type>merChant</type><pic_url>20240520093001.jpg;up/1.jpg,9</pic_url>"
                                "</merTas>"));
        // Once registered, all three photographs are gone, including the two the reply did not
        // name.
        QCOMPARE(filesLeft(names), QStringList());
    }
};

// Defines main() for this test class. The .moc include after it supplies the meta-object code for
// the Q_OBJECT class declared in this .cpp.
FIELDPAD_CORE_TEST_MAIN(TestPhotoUpload)
#include "tst_photoupload.moc"
