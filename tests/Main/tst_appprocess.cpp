// The program itself, started as scripts/run starts it, against the in-process back end: what it
// prints in a terminal, and how it ends on Ctrl+C.
#include "PropertyList.h"
#include "StoredKeys.h"
#include "TestBackend.h"
#include "CoreTestMain.h"
#include "UserDefaults.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <csignal>

class TestAppProcess : public QObject
{
    Q_OBJECT

    TestBackend m_backend;

    static QVariantMap storedDefaults()
    {
        const PropertyList::ReadResult result = PropertyList::read(UserDefaults::filePath());
        return result.ok() ? result.value.toMap() : QVariantMap();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_backend.start());
        m_backend.loadDemoData();
    }

    void terminalOutputAndCtrlC_data()
    {
        QTest::addColumn<QString>("rules");
        QTest::addColumn<bool>("verbose");
        QTest::newRow("default") << QString() << false;
        QTest::newRow("whole system log") << QStringLiteral("fieldpad.*=true") << true;
    }

    // The first screen asks for the organisations; the answer is printed only in the verbose log.
    // Ctrl+C then ends the program through its event loop, as closing the window does.
    void terminalOutputAndCtrlC()
    {
        QFETCH(QString, rules);
        QFETCH(bool, verbose);
        QFile::remove(UserDefaults::filePath());
        m_backend.clearRequests();

        QProcess app;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The program's home is this test's: it reads the config.json the back end wrote there.
        environment.insert(QStringLiteral("FIELDPAD_HOME"), Paths::home());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.remove(QStringLiteral("QT_LOGGING_RULES"));
        if (!rules.isEmpty())
            environment.insert(QStringLiteral("QT_LOGGING_RULES"), rules);
        app.setProcessEnvironment(environment);
        app.start(QStringLiteral(FIELDPAD_APP), {});
        QVERIFY2(app.waitForStarted(5000), qPrintable(app.errorString()));

        QVERIFY(m_backend.waitForRequest(QStringLiteral("personel/getOrgInfo"), 10000));
        // The answer has been taken in once the organisations are stored.
        QTRY_VERIFY_WITH_TIMEOUT(storedDefaults().contains(StoredKey::orgDic), 10000);

        ::kill(pid_t(app.processId()), SIGINT);
        QVERIFY(app.waitForFinished(10000));
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 0);

        const QString printed = QString::fromUtf8(app.readAllStandardError() + app.readAllStandardOutput());
        QCOMPARE(printed.contains(QStringLiteral("personel/getOrgInfo")), verbose);
        QCOMPARE(printed.contains(QStringLiteral("北京分公司")), verbose);
        if (!verbose)
            QVERIFY2(!printed.contains(QStringLiteral("fieldpad.net")), qPrintable(printed));
    }
};

FIELDPAD_CORE_TEST_MAIN(TestAppProcess)
#include "tst_appprocess.moc"
