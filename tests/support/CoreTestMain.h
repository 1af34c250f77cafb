#pragma once

#include "Config.h"
#include "Log.h"
#include "Paths.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTest>

namespace TestMain {

// Each test program gets a home of its own (Documents, user defaults, config.json and its own
// keychain namespace), so programs can run side by side. A misuse the program runs into (a value
// handed to a scene that does not declare it, a scene registered twice) fails the running test.
// Made before the test object, whose members may already read the home.
class Home
{
public:
    Home()
    {
        qputenv("FIELDPAD_HOME", m_home.path().toUtf8());
        Config::reload();
        Log::install();
        // Tests read the whole system log, which the app keeps quiet by default.
        QLoggingCategory::setFilterRules(QStringLiteral("fieldpad.*=true"));
        Log::setMisuseHandler([](const QString &misuse) { QTest::qFail(qPrintable(misuse), __FILE__, __LINE__); });
    }

private:
    QTemporaryDir m_home;
};

} // namespace TestMain

#define FIELDPAD_TEST_MAIN_ON(Application, TestObject, ...)                                                            \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        Application app(argc, argv);                                                                                   \
        __VA_ARGS__                                                                                                    \
        TestMain::Home home;                                                                                           \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }

// A test of what needs no widget (records, rules, stores, jobs, the road): no GUI application, and
// the program links the widget-free libraries only (tests/CMakeLists.txt looks for this line).
#define FIELDPAD_CORE_TEST_MAIN(TestObject) FIELDPAD_TEST_MAIN_ON(QCoreApplication, TestObject)
