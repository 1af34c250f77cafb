// What reaches the log never carries a password; file names from outside stay in Documents;
// the run-time configuration overrides the build's values.
#include "Config.h"
#include "Log.h"
#include "Paths.h"
#include "CoreTestMain.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSaveFile>

#include <algorithm>

namespace {

// One row of a masking table: the tag that names it in QTest output and in the probe's failure
// messages, the text as handed to the logger, and what must be left of it once masked.
struct MaskingRow
{
    // A plain C string because QTest::newRow takes one; every row points at a string literal,
    // which lives as long as the program.
    const char *name;
    QString text;
    QString expected;
};

// Rows for Log::maskSecrets, which leaves six asterisks in place of a value. A value that was a
// number comes out quoted, so 123456 becomes "******" and the JSON stays valid. Rows whose text
// equals their expected text show what must pass through untouched. The same rows are handed to
// the probe program as arguments in installedHandlerMasksWhatReachesStderr.
QList<MaskingRow> maskingRows()
{
    // A query value ends at the next & or at the end of the text, so an encoded %26 inside it is
    // masked with the rest. Key matching ignores case and looks for password, pwd, secret,
    // position and phone keys inside longer names, yet keys such as pwdHint, apiKey and noteLabel
    // are left alone.
    return {
        {"query", "GET http://h:7005/padServer/pad/isLogin?orgCode=01&userAccount=zhang&workPwd=s3cr%26t&x=1",
         "GET http://h:7005/padServer/pad/isLogin?orgCode=01&userAccount=zhang&workPwd=******&x=1"},
        {"case-insensitive keys", "personnel/changePassword?originalPassword=a1&NEWPASSWORD=b2&userId=7",
         "personnel/changePassword?originalPassword=******&NEWPASSWORD=******&userId=7"},
        {"last parameter", "x?password=abc", "x?password=******"},
        {"secret in a query key", "push/bind?apiKey=k1&clientSecret=topsecret&channel=9",
         "push/bind?apiKey=k1&clientSecret=******&channel=9"},
        {"secret in a JSON key", R"({"app_secret": "topsecret", "appKey": "k1"})",
         R"({"app_secret": "******", "appKey": "k1"})"},
        // A quote inside the password must not end the masking early, whatever follows it.
        {"json string", "{\"userId\":\"7\",\"password\":\"p\\\"w\",\"name\":\"李\"}",
         "{\"userId\":\"7\",\"password\":\"******\",\"name\":\"李\"}"},
        {"json quote then space", R"({"password":"ab\" cd hunter2","userId":"7"})",
         R"({"password":"******","userId":"7"})"},
        {"json quote then comma", R"({"workPwd":"ab\",cd","userId":"7"})", R"({"workPwd":"******","userId":"7"})"},
        {"json quote, comma and key", R"({"password":"a\", \"userId\": \"hunter2"})", R"({"password":"******"})"},
        {"json number", R"({"userPwd": 123456, "a": 1})", R"({"userPwd": "******", "a": 1})"},
        {"streamed map",
         "QMap((\"userAccount\", QVariant(QString, \"a\"))(\"workPwd\", QVariant(QString, \"x,y\")))",
         "QMap((\"userAccount\", QVariant(QString, \"a\"))(\"workPwd\", QVariant(QString, \"******\")))"},
        {"streamed number", "(\"newPassword\", QVariant(int, 123))", "(\"newPassword\", QVariant(int, \"******\"))"},
        {"nothing secret", "taskManage/getTaskInfo?taskId=5", "taskManage/getTaskInfo?taskId=5"},
        // Positions and phone numbers are the people's own: masked like secrets.
        {"position in a query", "personel/saveEmpAttendance?userId=7&gpsLatitude=39.90870&gpsLongitude=116.39750&d=0",
         "personel/saveEmpAttendance?userId=7&gpsLatitude=******&gpsLongitude=******&d=0"},
        {"position and phones in JSON",
         R"({"contactTel":"13811012345","latitude":39.9087,"mobtel":"010-6251 2345","merchantName":"便利店"})",
         R"({"contactTel":"******","latitude":"******","mobtel":"******","merchantName":"便利店"})"},
        {"phones of a work order", R"({"contactMobile": "138", "callerId": "139", "callbackPhone": "137", "taskNo": "T1"})",
         R"({"contactMobile": "******", "callerId": "******", "callbackPhone": "******", "taskNo": "T1"})"},
        {"streamed phone", "(\"mobile\", QVariant(QString, \"13811012345\"))",
         "(\"mobile\", QVariant(QString, \"******\"))"},
        {"position fix lines", "纬度39.90870 经度116.39750", "纬度****** 经度******"},
        {"similar but not personal", "terminalNo=T-01&terTermodel=A920&noteLabel=x&hotelName=y",
         "terminalNo=T-01&terTermodel=A920&noteLabel=x&hotelName=y"},
        {"similar but not secret", "pwdHint", "pwdHint"},
    };
}

// Requests and answers as the full log may keep them (Log::maskPersonal).
QList<MaskingRow> personalRows()
{
    // Rows for Log::maskPersonal, which leaves three asterisks rather than six. A value under a
    // personal key goes whole, even an object or a list, and keys are matched whatever their case,
    // blanks or underscores. Only some dates go: legalCardDeadline is masked while licenseDeadline
    // and taxDeadline are kept. In the cut answer the unterminated value is masked and closed with
    // a quote, and the YES before the JSON stays.
    return {
        {"names in a record",
         R"({"taskId":"18","contactPerson":"张三","merchantName":"便利店","taskTypeName":"装机"})",
         R"({"taskId":"18","contactPerson":"***","merchantName":"***","taskTypeName":"装机"})"},
        {"names in lists of records",
         R"({"status":1,"jsonData":[{"userId":"7","userName":"李四"},{"userId":"8","userName":"王五"}]})",
         R"({"status":1,"jsonData":[{"userId":"7","userName":"***"},{"userId":"8","userName":"***"}]})"},
        {"forward history, nested",
         R"({"record":{"history":[{"userSendName":"赵六","userRecvName":"钱七","remark":"请处理"}]}})",
         R"({"record":{"history":[{"userSendName":"***","userRecvName":"***","remark":"请处理"}]}})"},
        {"a record or list under a personal key goes whole",
         R"({"contactPerson":{"name":"孙八","tel":"138"},"callbackName":["周九","吴十"],"taskId":"1"})",
         R"({"contactPerson":"***","callbackName":"***","taskId":"1"})"},
        {"keys with a blank or another spelling",
         R"({"contact person": "郑一", "user_name":"冯二", "CONTACTTEL" : 13811012345, "sumberadress":"西路"})",
         R"({"contact person": "***", "user_name":"***", "CONTACTTEL" : "***", "sumberadress":"***"})"},
        {"escaped quotes stay inside the value",
         R"({"userName":"a\"b\",\"taskId\":\"9","taskId":"18"})", R"({"userName":"***","taskId":"18"})"},
        {"positions and phones",
         R"({"gpsLatitude":39.98345,"gpsLongitude":116.3,"mobtel":"010-1","callerId":"139","taskState":"1"})",
         R"({"gpsLatitude":"***","gpsLongitude":"***","mobtel":"***","callerId":"***","taskState":"1"})"},
        {"query",
         "padServer/taskManage/getTaskList?userId=7&merchantName=%E4%BE%BF&user%20name=x&taskState=1",
         "padServer/taskManage/getTaskList?userId=7&merchantName=***&user%20name=***&taskState=1"},
        {"a cut answer", R"(YES{"userName":"陈三","jsonData":[{"contactPerson":"林)",
         R"(YES{"userName":"***","jsonData":[{"contactPerson":"***")"},
        {"a merchant application's contact, account and papers",
         R"({"people":"何四","fBankCount":"何四","fBankNum":"6222","cCorCerNum":"1101","legalCardNo":"1101","fBankName":"工行","cLicenseNum":"9111"})",
         R"({"people":"***","fBankCount":"***","fBankNum":"***","cCorCerNum":"***","legalCardNo":"***","fBankName":"***","cLicenseNum":"9111"})"},
        {"an application's account, address and client manager",
         R"({"accountNo":"6222","settlementaccntNo":"6228","addr":"王府井大街255号","addrestLast":"3层","clientManager":"周五","accountType":"1"})",
         R"({"accountNo":"***","settlementaccntNo":"***","addr":"***","addrestLast":"***","clientManager":"***","accountType":"1"})"},
        {"the banks and the legal representative's identity card, expiry included",
         R"({"depositBank":"招商银行","subdepositBank":"招商银行北京分行","accountBank":"工行中关村支行","cCorCerDuedate":"2049/12/31","legalCardDeadline":2093220000000,"licenseDeadline":2240532000000,"cTaxCerDuedate":"2031/01/01"})",
         R"({"depositBank":"***","subdepositBank":"***","accountBank":"***","cCorCerDuedate":"***","legalCardDeadline":"***","licenseDeadline":2240532000000,"cTaxCerDuedate":"2031/01/01"})"},
        {"the same in a query",
         "padServer/businessManage/x?userId=7&accountBank=%E5%B7%A5%E8%A1%8C&cCorCerDuedate=2049%2F12%2F31&taxDeadline=2193012000000",
         "padServer/businessManage/x?userId=7&accountBank=***&cCorCerDuedate=***&taxDeadline=2193012000000"},
        {"nothing personal", R"([{"status":1,"typeList":[{"typeName":"巡检","id":3}],"orgName":"北京分公司"}])",
         R"([{"status":1,"typeList":[{"typeName":"巡检","id":3}],"orgName":"北京分公司"}])"},
    };
}

// The rows of a masking test: a text and what the log keeps of it.
void addRows(const QList<MaskingRow> &rows)
{
    // Both masking tests use these two column names, so masksPasswordValues and
    // masksPersonalValues fetch their rows the same way.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    for (const MaskingRow &row : rows)
        QTest::newRow(row.name) << row.text << row.expected;
}

} // namespace

class TestLogPaths : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt runs this before masksPasswordValues and then runs that slot once for each row added
    // here.
    void masksPasswordValues_data() { addRows(maskingRows()); }

    void masksPasswordValues()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // Compares the masked text as a whole, so a change to the text around the value fails the
        // row just as a leak would.
        QCOMPARE(Log::maskSecrets(text), expected);
    }

    // Logging has two ways in, a category macro and Log::system, and the sink must receive both of
    // them masked.
    void everyLoggedLineIsMasked()
    {
        QStringList lines;
        // The sink captures the local list by reference, so it has to be removed before the list
        // goes out of scope.
        Log::setSink([&](QtMsgType, const QString &, const QString &message) { lines << message; });
        qCInfo(lcNet).noquote() << "pad/isLogin?userAccount=a&workPwd=topsecret";
        Log::system(QStringLiteral("YES{\"password\":\"topsecret\"}"));
        // An empty sink removes the capture, so no later test writes into a list that no longer
        // exists.
        Log::setSink({});
        // Two lines must arrive; otherwise the loop below would pass on an empty list.
        QCOMPARE(lines.size(), 2);
        for (const QString &line : lines)
            QVERIFY2(!line.contains(QLatin1String("topsecret")), qPrintable(line));
    }

    // Inside a test program the test runner's handler stands in front of the app's, and a sink
    // installs the masking handler by itself: only a program of its own shows what
    // Log::install() really writes. Every row goes through each category the app logs to.
    void installedHandlerMasksWhatReachesStderr()
    {
        // The probe takes each row's raw text as one command-line argument and logs it.
        QStringList texts;
        for (const MaskingRow &row : maskingRows())
            texts << row.text;
        // A separate process, because the test runner's own message handler would otherwise stand
        // in front of the handler under test.
        QProcess probe;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Everything the app can log is switched on, whatever its default level; and written to
        // stderr even where Qt would rather hand it to the system journal.
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("fieldpad.*=true"));
        // Forces Qt to write to stderr, which is the only output this test reads.
        env.insert(QStringLiteral("QT_FORCE_STDERR_LOGGING"), QStringLiteral("1"));
        // A message pattern inherited from the environment could put other fields after the
        // message and break the endsWith count below.
        env.remove(QStringLiteral("QT_MESSAGE_PATTERN"));
        probe.setProcessEnvironment(env);
        // FIELDPAD_LOG_PROBE is the path of the probe program, set by the build.
        probe.start(QString::fromUtf8(FIELDPAD_LOG_PROBE), texts);
        // Waits at most ten seconds; if the probe could not start or did not finish, errorString
        // tells why.
        QVERIFY2(probe.waitForFinished(10000), qPrintable(probe.errorString()));
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        QCOMPARE(probe.exitCode(), 0);
        // The whole of stderr is kept for the substring checks, and its non-empty lines are kept
        // for counting.
        const QString err = QString::fromUtf8(probe.readAllStandardError());
        const QStringList lines = err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);

        // For each row, the raw text must never appear and the masked text must end exactly three
        // lines.
        for (const MaskingRow &row : maskingRows()) {
            // Never as it was logged, and seen masked once per category (the probe logs it to three).
            if (row.text != row.expected)
                QVERIFY2(!err.contains(row.text),
                         qPrintable(QStringLiteral("%1 logged in clear:\n%2").arg(row.name, err)));
            // Matching on the end of the line allows for whatever the handler writes before the
            // message.
            const auto seen = std::count_if(lines.begin(), lines.end(),
                                            [&](const QString &line) { return line.endsWith(row.expected); });
            // Three because the probe logs every text to three categories; a count of two would
            // mean that one category leaked or was dropped.
            QVERIFY2(seen == 3, qPrintable(QStringLiteral("%1: %2 lines end in %3 in\n%4")
                                               .arg(row.name)
                                               .arg(seen)
                                               .arg(row.expected, err)));
        }
        // Bare fragments of secrets, including the parts after an escaped quote, so a partial leak
        // is caught even when the whole raw text does not appear.
        for (const char *secret : {"s3cr%26t", "topsecret", "hunter2", "p\\\"w", "ab\\\" cd", "ab\\\",cd"})
            QVERIFY2(!err.contains(QLatin1String(secret)), secret);
    }

    // Only the last part of a name is kept, so ../ parts, absolute paths and backslashes cannot
    // leave Documents. A name whose last part is empty or .. is refused.
    void documentFileStaysInDocuments_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected"); // relative to Documents; empty: refused
        QTest::newRow("plain") << "20261214103000.jpg" << "20261214103000.jpg";
        QTest::newRow("parent escape") << "../../etc/passwd" << "passwd";
        QTest::newRow("absolute") << "/var/mobile/Documents/a.jpg" << "a.jpg";
        QTest::newRow("windows separators") << "..\\..\\x.jpg" << "x.jpg";
        // The last part is .. itself, so nothing usable is left and the name is refused.
        QTest::newRow("dot dot only") << ".." << "";
        QTest::newRow("trailing slash") << "photos/" << "";
        QTest::newRow("empty") << "" << "";
    }

    void documentFileStaysInDocuments()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        const QString resolved = Paths::documentFile(name);
        // A refused name yields an empty string rather than a path.
        if (expected.isEmpty()) {
            QVERIFY(resolved.isEmpty());
            return;
        }
        // For example, ../../etc/passwd resolves to Paths::documents() followed by /passwd.
        QCOMPARE(resolved, Paths::documents() + QLatin1Char('/') + expected);
    }

    // Reads the built-in values, overrides them with a config.json in the home folder, and then
    // checks that a broken file leaves the built-in values in place.
    void configFileOverridesTheBuild()
    {
        const QString path = Paths::home() + QStringLiteral("/config.json");
        // Removes any file left behind by another test and reloads, so builtIn holds the build's
        // values and not a stale override.
        QFile::remove(path);
        Config::reload();
        const QString builtIn = Config::instance().baseUrl();
        QVERIFY(builtIn.endsWith(QLatin1String("padServer/")));

        // QSaveFile writes to a temporary file and puts it in place on commit, so reload never
        // reads a half-written file.
        QSaveFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QJsonObject values{{"baseUrl", "http://10.0.0.9:7005/padServer/"},
                                 {"clientCertFile", "certs/client1.p12"},
                                 {"clientCertPassword", "pw"},
                                 {"pushApiKey", "k"}};
        file.write(QJsonDocument(values).toJson());
        QVERIFY(file.commit());
        Config::reload();
        QCOMPARE(Config::instance().baseUrl(), QStringLiteral("http://10.0.0.9:7005/padServer/"));
        // A relative certificate path is resolved against Paths::home().
        QCOMPARE(Config::instance().clientCertFile(), Paths::home() + QStringLiteral("/certs/client1.p12"));
        QCOMPARE(Config::instance().clientCertPassword(), QStringLiteral("pw"));
        // An empty problem string means that the file was read without error.
        QCOMPARE(Config::instance().problem(), QString());

        // A broken file is reported and the build's values stay.
        QFile broken(path);
        QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        broken.write("not json at all");
        broken.close();
        // After an unparsable file, reload keeps the build's values and records the cause in
        // problem().
        Config::reload();
        QCOMPARE(Config::instance().baseUrl(), builtIn);
        QVERIFY(!Config::instance().problem().isEmpty());
        // Removes the file and reloads again, so later tests start from the build's values.
        QFile::remove(path);
        Config::reload();
    }

    // Requests and answers as the full log keeps them: whoever they name, however deep, and
    // however the key is spelt, is masked; ids, states and the shape stay readable.
    void masksPersonalValues_data() { addRows(personalRows()); }

    // Each row of personalRows goes through Log::maskPersonal on its own and is compared whole.
    void masksPersonalValues()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(Log::maskPersonal(text), expected);
    }
};

FIELDPAD_CORE_TEST_MAIN(TestLogPaths)
#include "tst_logpaths.moc"
