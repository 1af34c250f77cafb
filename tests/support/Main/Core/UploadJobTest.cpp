/*
 * Gives each upload-job case a fresh world. init makes a new back end, starts it with the demo
 * data and marks user 10231 signed in on its server. It then recreates an empty Documents folder
 * and stores userInfo() under StoredKey::userInfo. cleanup destroys the back end. The file helpers
 * resolve names against Paths::documents(), so they see whatever the jobs leave there.
 */
#include "UploadJobTest.h"

#include "Paths.h"
#include "StoredKeys.h"
#include "UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QTest>

QVariantMap UploadJobTest::userInfo() const
{
    // The userId is the same id init marks signed in on the server. The addresses are read from
    // the running back end, so m_backend must already be started.
    return {{QStringLiteral("userId"), QStringLiteral("10231")},
            {QStringLiteral("orgId"), QStringLiteral("1100")},
            {QStringLiteral("serverUrl"), m_backend->server().uploadTlsUrl()},
            {QStringLiteral("interServerUrl"), m_backend->server().uploadUrl()}};
}

QString UploadJobTest::documentsFile(const QString &name)
{
    return QDir(Paths::documents()).absoluteFilePath(name);
}

void UploadJobTest::writePhoto(const QString &name, const QByteArray &bytes)
{
    QFile file(documentsFile(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QStringList UploadJobTest::filesLeft(const QStringList &names)
{
    QStringList left;
    for (const QString &name : names)
        if (QFile::exists(documentsFile(name)))
            left << name;
    return left;
}

void UploadJobTest::initTestCase()
{
    QVERIFY2(TestBackend::hasCertificates(), qPrintable(TestBackend::certificateDir()));
}

void UploadJobTest::init()
{
    m_backend = std::make_unique<TestBackend>();
    QVERIFY(m_backend->start());
    // Without a TLS upload address the stored serverUrl would be empty.
    QVERIFY(!m_backend->server().uploadTlsUrl().isEmpty());
    m_backend->loadDemoData();
    m_backend->server().setSignedIn(QStringLiteral("10231"), true);
    // Removing the folder and then recreating it means every case begins empty, whatever the
    // previous case wrote.
    QDir(Paths::documents()).removeRecursively();
    QVERIFY(QDir().mkpath(Paths::documents()));
    UserDefaults &defaults = UserDefaults::standard();
    defaults.setObject(userInfo(), StoredKey::userInfo);
    // The record must be persisted before the case runs; a failed write stops the case here.
    QVERIFY(defaults.synchronize());
}

void UploadJobTest::cleanup()
{
    m_backend.reset();
}
