// The sandbox program as scripts/run starts it: the ports it listens on, the config.json it writes
// for the app, and a start that fails.
#include "TestBackend.h"
#include "TestMain.h"

#include <QFile>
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

FIELDPAD_TEST_MAIN(TestSandboxProcess)
#include "tst_sandboxprocess.moc"
