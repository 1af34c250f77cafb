/*
 * Gives each case a fresh temporary home, points Paths at it, then undoes both.
 */
#include "StoreHomeTest.h"

#include "Paths.h"

#include <QTest>

void StoreHomeTest::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    Paths::setHomeForTesting(m_home->path());
}

void StoreHomeTest::cleanup()
{
    Paths::setHomeForTesting(QString());
    m_home.reset();
}
