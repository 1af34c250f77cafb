/*
 * Gives each test case a fresh back end: init() starts it, loads the demo data when asked and
 * signs the named users in, and cleanup() drops it.
 */
#include "SandboxTest.h"

#include <QTest>

SandboxTest::SandboxTest(Data data, QStringList userIds)
    : m_data(data)
    , m_userIds(std::move(userIds))
{
}

void SandboxTest::init()
{
    m_backend = std::make_unique<TestBackend>();
    // On failure QVERIFY returns from init(), so nothing is loaded into a back end that did not
    // start.
    QVERIFY(m_backend->start());
    if (m_data == Data::Demo)
        m_backend->loadDemoData();
    for (const QString &userId : std::as_const(m_userIds))
        (*m_backend)->setSignedIn(userId, true);
}

QStringList SandboxTest::keysOf(const QJsonObject &object)
{
    QStringList keys = object.keys();
    keys.sort();
    return keys;
}

void SandboxTest::cleanup()
{
    m_backend.reset();
}
