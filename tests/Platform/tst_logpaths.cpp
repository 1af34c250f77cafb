// What reaches the log never carries a password; file names from outside stay in Documents;
// the run-time configuration overrides the build's values.
#include "Config.h"
#include "Log.h"
#include "Paths.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

class TestLogPaths : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void masksPasswordValues_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("query")
            << "GET http://h:7005/padServer/pad/isLogin?orgCode=01&userAccount=zhang&workPwd=s3cr%26t&x=1"
            << "GET http://h:7005/padServer/pad/isLogin?orgCode=01&userAccount=zhang&workPwd=******&x=1";
        QTest::newRow("case-insensitive keys")
            << "personnel/changePassword?originalPassword=a1&NEWPASSWORD=b2&userId=7"
            << "personnel/changePassword?originalPassword=******&NEWPASSWORD=******&userId=7";
        QTest::newRow("last parameter") << "x?password=abc" << "x?password=******";
        // A quote inside the password must not end the masking early.
        QTest::newRow("json string") << "{\"userId\":\"7\",\"password\":\"p\\\"w\",\"name\":\"李\"}"
                                     << "{\"userId\":\"7\",\"password\":\"******\",\"name\":\"李\"}";
        QTest::newRow("json number") << R"({"userPwd": 123456, "a": 1})" << R"({"userPwd": "******", "a": 1})";
        QTest::newRow("streamed map") << "QMap((\"userAccount\", QVariant(QString, \"a\"))(\"workPwd\", QVariant(QString, \"x,y\")))"
                                      << "QMap((\"userAccount\", QVariant(QString, \"a\"))(\"workPwd\", QVariant(QString, \"******\")))";
        QTest::newRow("streamed number") << "(\"newPassword\", QVariant(int, 123))" << "(\"newPassword\", QVariant(int, \"******\"))";
        QTest::newRow("nothing secret") << "taskManage/getTaskInfo?taskId=5" << "taskManage/getTaskInfo?taskId=5";
        QTest::newRow("similar but not secret") << "pwdHint" << "pwdHint";
    }

    void masksPasswordValues()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(Log::maskSecrets(text), expected);
    }

    void everyLoggedLineIsMasked()
    {
        QStringList lines;
        Log::setSink([&](QtMsgType, const QString &, const QString &message) { lines << message; });
        qCInfo(lcNet).noquote() << "pad/isLogin?userAccount=a&workPwd=topsecret";
        Log::system(QStringLiteral("YES{\"password\":\"topsecret\"}"));
        Log::setSink({});
        QCOMPARE(lines.size(), 2);
        for (const QString &line : lines)
            QVERIFY2(!line.contains(QLatin1String("topsecret")), qPrintable(line));
    }

    void documentFileStaysInDocuments_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected"); // relative to Documents; empty: refused
        QTest::newRow("plain") << "20261214103000.jpg" << "20261214103000.jpg";
        QTest::newRow("parent escape") << "../../etc/passwd" << "passwd";
        QTest::newRow("absolute") << "/var/mobile/Documents/a.jpg" << "a.jpg";
        QTest::newRow("windows separators") << "..\\..\\x.jpg" << "x.jpg";
        QTest::newRow("dot dot only") << ".." << "";
        QTest::newRow("trailing slash") << "photos/" << "";
        QTest::newRow("empty") << "" << "";
    }

    void documentFileStaysInDocuments()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        const QString resolved = Paths::documentFile(name);
        if (expected.isEmpty()) {
            QVERIFY(resolved.isEmpty());
            return;
        }
        QCOMPARE(resolved, Paths::documents() + QLatin1Char('/') + expected);
    }

    void configFileOverridesTheBuild()
    {
        const QString path = Paths::home() + QStringLiteral("/config.json");
        QFile::remove(path);
        Config::reload();
        const QString builtIn = Config::instance().baseUrl();
        QVERIFY(builtIn.endsWith(QLatin1String("padServer/")));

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
        QCOMPARE(Config::instance().clientCertFile(), Paths::home() + QStringLiteral("/certs/client1.p12"));
        QCOMPARE(Config::instance().clientCertPassword(), QStringLiteral("pw"));
        QCOMPARE(Config::instance().problem(), QString());

        // A broken file is reported and the build's values stay.
        QFile broken(path);
        QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        broken.write("not json at all");
        broken.close();
        Config::reload();
        QCOMPARE(Config::instance().baseUrl(), builtIn);
        QVERIFY(!Config::instance().problem().isEmpty());
        QFile::remove(path);
        Config::reload();
    }
};

FIELDPAD_TEST_MAIN(TestLogPaths)
#include "tst_logpaths.moc"
