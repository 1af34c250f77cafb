/*
 * Starts the shared back end once per program and loads the demo data only for BackEnd::Demo.
 * Before each case it signs in the chosen user, if any, and then forgets the back end's scripts
 * and requests.
 */
#include "BackEndTest.h"

#include <QTest>

BackEndTest::BackEndTest(BackEnd backEnd, std::optional<TestUsers::DemoUser> user)
    : m_backEnd(backEnd)
    , m_user(std::move(user))
{
}

void BackEndTest::initTestCase()
{
    QVERIFY(m_backend.start());
    if (m_backEnd == BackEnd::Demo)
        m_backend.loadDemoData();
}

void BackEndTest::init()
{
    if (m_user)
        QVERIFY(TestUsers::signIn(*m_user, &m_backend));
    m_backend->clearScripts();
    m_backend.clearRequests();
}
