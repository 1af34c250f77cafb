// The sandbox program as scripts/run starts it: the ports it listens on, the config.json it writes
// for the app, the state it keeps across restarts, the sample photographs it leaves for the photo
// library, and a start that fails.
#include "TestBackend.h"
#include "CoreTestMain.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include <csignal>

class TestSandboxProcess : public QObject
{
    Q_OBJECT

    // The test certificates the build made: making new ones takes seconds.
    static QStringList arguments(const QString &home, const QStringList &more = {})
    {
        return QStringList {QStringLiteral("--certs"), TestBackend::certificateDir(), QStringLiteral("--write-config"),
                            home}
            + more;
    }

    static QJsonObject readConfig(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    // A sandbox started with more options, waited for until it listens, and what it answers to a GET.
    struct Running
    {
        QProcess process;
        QString baseUrl;
    };

    static bool startIn(Running &sandbox, const QTemporaryDir &home, const QStringList &more)
    {
        const QString configPath = home.filePath(QStringLiteral("config.json"));
        // The one of an earlier start names its ports until this one has removed it.
        QFile::remove(configPath);
        sandbox.process.start(QStringLiteral(FIELDPAD_SANDBOX), arguments(home.path(), more));
        if (!sandbox.process.waitForStarted(5000)
            || !QTest::qWaitFor([&] { return !readConfig(configPath).isEmpty(); }, 10000))
            return false;
        sandbox.baseUrl = readConfig(configPath).value(QStringLiteral("baseUrl")).toString();
        return true;
    }

    static QJsonObject get(const Running &sandbox, const QString &path)
    {
        QNetworkAccessManager network;
        QNetworkReply *reply = network.get(QNetworkRequest(QUrl(sandbox.baseUrl + path)));
        if (!QTest::qWaitFor([reply] { return reply->isFinished(); }, 10000))
            qWarning() << "no answer to" << path;
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        delete reply;
        return answer;
    }

    static bool stop(Running &sandbox)
    {
        ::kill(pid_t(sandbox.process.processId()), SIGTERM);
        return sandbox.process.waitForFinished(5000) && sandbox.process.exitCode() == 0;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(TestBackend::hasCertificates());
    }

    // Free ports by default; config.json names the ports the services really answer on.
    void writesThePortsItListensOn()
    {
        QTemporaryDir home;
        const QString configPath = home.filePath(QStringLiteral("config.json"));
        QProcess sandbox;
        sandbox.start(QStringLiteral(FIELDPAD_SANDBOX), arguments(home.path()));
        QVERIFY(sandbox.waitForStarted(5000));
        QTRY_VERIFY_WITH_TIMEOUT(!readConfig(configPath).isEmpty(), 10000);

        const QJsonObject config = readConfig(configPath);
        QNetworkAccessManager network;
        QNetworkReply *orgs = network.get(QNetworkRequest(
            QUrl(config.value(QStringLiteral("baseUrl")).toString() + QStringLiteral("personel/getOrgInfo"))));
        QNetworkReply *picture = network.get(QNetworkRequest(
            QUrl(config.value(QStringLiteral("pictureUrl")).toString() + QStringLiteral("image/showImg/dmname/lina"))));
        QString tileUrl = config.value(QStringLiteral("mapTileUrl")).toString();
        tileUrl.replace("{z}", "1").replace("{x}", "1").replace("{y}", "0");
        tileUrl.replace("{key}", config.value(QStringLiteral("mapApiKey")).toString());
        QNetworkReply *tile = network.get(QNetworkRequest(QUrl(tileUrl)));
        QTRY_VERIFY_WITH_TIMEOUT(orgs->isFinished() && picture->isFinished() && tile->isFinished(), 10000);
        QCOMPARE(tile->error(), QNetworkReply::NoError);
        QCOMPARE(tile->header(QNetworkRequest::ContentTypeHeader).toString(), QStringLiteral("image/png"));
        delete tile;
        QCOMPARE(orgs->error(), QNetworkReply::NoError);
        QVERIFY(QJsonDocument::fromJson(orgs->readAll()).object().value(QStringLiteral("orgList")).isArray());
        QCOMPARE(picture->error(), QNetworkReply::NoError);
        QCOMPARE(picture->header(QNetworkRequest::ContentTypeHeader).toString(), QStringLiteral("image/png"));
        delete orgs;
        delete picture;

        ::kill(pid_t(sandbox.processId()), SIGTERM);
        QVERIFY(sandbox.waitForFinished(5000));
        QCOMPARE(sandbox.exitStatus(), QProcess::NormalExit);
        QCOMPARE(sandbox.exitCode(), 0);
    }

    // A changed password is still the password after a restart with the same state file; the
    // sample photographs are JPEGs, and a picture already there under one of their names stays.
    void keepsStateAndLeavesSamplePhotographs()
    {
        QTemporaryDir home;
        const QString pictures = home.filePath(QStringLiteral("Pictures"));
        QVERIFY(QDir().mkpath(pictures));
        QFile own(QDir(pictures).filePath(QStringLiteral("门店.jpg")));
        QVERIFY(own.open(QIODevice::WriteOnly));
        own.write("the user's own");
        own.close();
        const QStringList more {QStringLiteral("--state"), home.filePath(QStringLiteral("state.json")),
                                QStringLiteral("--pictures"), pictures};
        const QString signIn = QStringLiteral("pad/isLogin?userName=lina&workPwd=%1&orgId=3100");

        {
            Running sandbox;
            QVERIFY(startIn(sandbox, home, more));
            QCOMPARE(get(sandbox, signIn.arg("888888")).value("status").toInt(), 1);
            QCOMPARE(get(sandbox, "personnel/changePassword?userId=20517&userName=lina&originalpassword=888888"
                                  "&password=778899")
                         .value("status")
                         .toInt(),
                     1);
            QVERIFY(stop(sandbox));
        }
        {
            Running sandbox;
            QVERIFY(startIn(sandbox, home, more));
            QCOMPARE(get(sandbox, signIn.arg("888888")).value("status").toInt(), 0);
            QCOMPARE(get(sandbox, signIn.arg("778899")).value("status").toInt(), 1);
            QVERIFY(stop(sandbox));
        }

        const QStringList written = QDir(pictures).entryList({QStringLiteral("*.jpg")}, QDir::Files);
        QCOMPARE(written.size(), 4);
        for (const QString &name : written) {
            const QString path = QDir(pictures).filePath(name);
            if (name == QStringLiteral("门店.jpg")) {
                QVERIFY(own.open(QIODevice::ReadOnly));
                QCOMPARE(own.readAll(), QByteArray("the user's own"));
                continue;
            }
            const QImage image(path, "JPEG");
            QVERIFY2(!image.isNull(), qPrintable(path));
            QCOMPARE(image.size(), QSize(1280, 960));
        }
    }

    void takenPortStopsTheStart_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("service");
        QTest::newRow("back end") << "--port" << "back end";
        QTest::newRow("picture service") << "--picture-port" << "picture service";
        QTest::newRow("upload server") << "--upload-port" << "upload server";
        QTest::newRow("TLS upload server") << "--upload-tls-port" << "TLS upload server";
    }

    // The sandbox says which service could not have which port and why, and leaves no config.json
    // (not even the one of an earlier run) for the app to be pointed at a sandbox that is not there.
    void takenPortStopsTheStart()
    {
        QFETCH(QString, option);
        QFETCH(QString, service);
        QTcpServer taken;
        QVERIFY(taken.listen(QHostAddress::LocalHost));
        const QString port = QString::number(taken.serverPort());

        QTemporaryDir home;
        const QString configPath = home.filePath(QStringLiteral("config.json"));
        QFile stale(configPath);
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write("{\"baseUrl\": \"http://127.0.0.1:7005/padServer/\"}");
        stale.close();

        QProcess sandbox;
        sandbox.start(QStringLiteral(FIELDPAD_SANDBOX), arguments(home.path(), {option, port}));
        QVERIFY(sandbox.waitForFinished(10000));
        QCOMPARE(sandbox.exitStatus(), QProcess::NormalExit);
        QCOMPARE(sandbox.exitCode(), 1);
        const QString error = QString::fromUtf8(sandbox.readAllStandardError());
        QVERIFY2(error.contains(QStringLiteral("%1: cannot listen on 127.0.0.1:%2 (%3)").arg(service, port, option)),
                 qPrintable(error));
        QVERIFY2(error.contains(QStringLiteral("in use")), qPrintable(error));
        QVERIFY(!QFile::exists(configPath));
    }
};

FIELDPAD_CORE_TEST_MAIN(TestSandboxProcess)
#include "tst_sandboxprocess.moc"
