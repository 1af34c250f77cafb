#pragma once

#include "Config.h"
#include "Log.h"
#include "Paths.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QLoggingCategory>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <map>
#include <vector>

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

// A program that holds the tests of one folder (FIELDPAD_TEST_GROUP, see tests/CMakeLists.txt):
// each test registers itself under its file's name, and the program runs the one its first
// argument names, with the arguments after it as its own.
using Runner = int (*)(int argc, char **argv);

inline std::map<QByteArray, Runner> &runners()
{
    static std::map<QByteArray, Runner> all;
    return all;
}

inline QByteArray &runningTest()
{
    static QByteArray name;
    return name;
}

struct Registration
{
    Registration(const char *file, Runner run)
    {
        QByteArray name(file);
        name = name.mid(name.lastIndexOf('/') + 1);
        name.truncate(name.lastIndexOf('.'));
        runners().emplace(name, run);
    }
};

// What a test hands its own program to run itself again: in a program of several tests, the
// test's name first.
inline QStringList selfArguments()
{
    return runningTest().isEmpty() ? QStringList() : QStringList {QString::fromLatin1(runningTest())};
}

inline int runGroup(int argc, char **argv)
{
    const auto found = argc > 1 ? runners().find(QByteArray(argv[1])) : runners().end();
    if (found == runners().end()) {
        std::fprintf(stderr, "usage: %s <test> [test function...]\ntests:", argc > 0 ? argv[0] : "tests");
        for (const auto &[name, run] : runners())
            std::fprintf(stderr, " %s", name.constData());
        std::fprintf(stderr, "\n");
        return 2;
    }
    runningTest() = found->first;
    std::vector<char *> args {argv[0]};
    for (int i = 2; i < argc; ++i)
        args.push_back(argv[i]);
    args.push_back(nullptr);
    return found->second(int(args.size()) - 1, args.data());
}

} // namespace TestMain

#define FIELDPAD_TEST_BODY(Application, TestObject, ...)                                                               \
    Application app(argc, argv);                                                                                       \
    __VA_ARGS__                                                                                                        \
    TestMain::Home home;                                                                                               \
    TestObject tc;                                                                                                     \
    QTEST_SET_MAIN_SOURCE_PATH                                                                                         \
    return QTest::qExec(&tc, argc, argv);

#ifdef FIELDPAD_TEST_GROUP
#define FIELDPAD_TEST_MAIN_ON(Application, TestObject, ...)                                                            \
    static const TestMain::Registration TestObject##Registration(                                                      \
        __FILE__, [](int argc, char **argv) -> int { FIELDPAD_TEST_BODY(Application, TestObject, __VA_ARGS__) });
#else
#define FIELDPAD_TEST_MAIN_ON(Application, TestObject, ...)                                                            \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        FIELDPAD_TEST_BODY(Application, TestObject, __VA_ARGS__)                                                       \
    }
#endif

// A test of what needs no widget (records, rules, stores, jobs, the road): no GUI application, and
// the program links the widget-free libraries only (tests/CMakeLists.txt looks for this line).
#define FIELDPAD_CORE_TEST_MAIN(TestObject) FIELDPAD_TEST_MAIN_ON(QCoreApplication, TestObject)

// What ctest is told of a test besides its name, kept in the test's source beside what it speaks
// of: tests/CMakeLists.txt reads these lines (each on a line of its own, at its start). They make
// no code.
// A long test's seconds in a loaded run: a fresh build folder's ctest has no timings of its own and
// starts it first with this, rather than at the end of the suite with the cores idle.
#define FIELDPAD_TEST_COST(seconds) static_assert((seconds) > 0, "a test's cost is its seconds in a loaded run");
// A long program run as parts that ctest runs side by side, each a test function and data row
// ("function:row") given on the program's command line, the ctest name the test's and the part's:
// "WorkOrder/tst_submitkill/performScreenKilled:0-49". Together they must be the whole program.
#define FIELDPAD_TEST_PARTS(...)
