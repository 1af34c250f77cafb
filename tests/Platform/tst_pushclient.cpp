// The local push channel: the device token the platform hands over, a binding that gives the
// same ids for the life of an installation, one that cannot bind, and ids that cannot be read.
#include "Application.h"
#include "Paths.h"
#include "PushClient.h"
#include "StoreTestSupport.h"
#include "TestMain.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// Binds as the app does at launch and returns the answer.
QVariantMap bind(const QString &apiKey, const QByteArray &deviceToken)
{
    PushClient *client = PushClient::instance();
    QSignalSpy answered(client, &PushClient::methodAnswered);
    client->registerChannel({}, apiKey, PushClient::Development, false);
    client->registerDeviceToken(deviceToken);
    client->bindChannel();
    if (!answered.wait(2000) || answered.first().first().toString() != QLatin1String("bind"))
        return {{"test", "no bind answer"}};
    return answered.first().at(1).toMap();
}

QString channelFile()
{
    return Paths::library() + QStringLiteral("/push-channel.json");
}

} // namespace

class TestPushClient : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_home.isValid());
        qputenv("FIELDPAD_HOME", m_home.path().toUtf8());
        QDir(m_home.path()).removeRecursively();
        QDir().mkpath(m_home.path());
        PushClient::instance()->resetForTesting();
    }

    // The platform hands over the local channel's token; binding with it gives ids that stay
    // the same when the app starts again, and differ on another installation.
    void idsAreMadeOnceAndKept()
    {
        QSignalSpy registered(Application::instance(), &Application::didRegisterForRemoteNotifications);
        QSignalSpy failed(Application::instance(), &Application::didFailToRegisterForRemoteNotifications);
        Application::instance()->registerForRemoteNotifications();
        QVERIFY(registered.wait(2000));
        QCOMPARE(failed.size(), 0);
        const QByteArray token = registered.first().first().toByteArray();
        QCOMPARE(token.size(), 32);

        const QVariantMap first = bind(QStringLiteral("push-key"), token);
        for (const char *key : {"app_id", "channel_id", "user_id"})
            QVERIFY2(!first.value(QLatin1String(key)).toString().isEmpty(), key);
        QVERIFY(!first.contains("error_code"));
        QVERIFY(QFile::exists(channelFile()));

        PushClient::instance()->resetForTesting(); // as after a restart
        QCOMPARE(PushClient::instance()->localDeviceToken(), token);
        QCOMPARE(bind(QStringLiteral("push-key"), token), first);

        QTemporaryDir other;
        qputenv("FIELDPAD_HOME", other.path().toUtf8());
        const QVariantMap elsewhere = bind(QStringLiteral("push-key"), PushClient::instance()->localDeviceToken());
        QVERIFY(elsewhere.value("channel_id") != first.value("channel_id"));
        qputenv("FIELDPAD_HOME", m_home.path().toUtf8());
    }

    void cannotBindWithout_data()
    {
        QTest::addColumn<QString>("apiKey");
        QTest::addColumn<bool>("withToken");
        QTest::newRow("an API key") << QString() << true;
        QTest::newRow("a device token") << QStringLiteral("push-key") << false;
    }

    void cannotBindWithout()
    {
        QFETCH(QString, apiKey);
        QFETCH(bool, withToken);
        const QVariantMap answer
            = bind(apiKey, withToken ? PushClient::instance()->localDeviceToken() : QByteArray());
        QVERIFY(answer.value("error_code").toInt() != 0);
        QVERIFY(!answer.value("error_msg").toString().isEmpty());
        QVERIFY(!answer.contains("channel_id"));
    }

    void unreadableIdsAreKeptAsideAndReplaced()
    {
        QDir().mkpath(Paths::library());
        QVERIFY(StoreTest::writeBytes(channelFile(), "{\"app_id\": \"1\""));
        const QVariantMap answer = bind(QStringLiteral("push-key"), PushClient::instance()->localDeviceToken());
        QVERIFY(!answer.value("channel_id").toString().isEmpty());
        const QStringList aside = QDir(Paths::library()).entryList({"push-channel.json.corrupt-*"});
        QCOMPARE(aside.size(), 1);
        QCOMPARE(StoreTest::fileBytes(Paths::library() + '/' + aside.first()), QByteArray("{\"app_id\": \"1\""));
    }
};

FIELDPAD_TEST_MAIN(TestPushClient)
#include "tst_pushclient.moc"
