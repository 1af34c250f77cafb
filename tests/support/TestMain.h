#pragma once

#include "Config.h"
#include "Log.h"
#include "Paths.h"

#include <QApplication>
#include <QDir>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTest>

// Each test program gets a home of its own (Documents, user defaults, config.json and its own
// keychain namespace), so programs can run side by side. A misuse the program runs into (a value
// handed to a scene that does not declare it, a scene registered twice) fails the running test.
#define FIELDPAD_TEST_MAIN(TestObject)                                                                                 \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        QApplication app(argc, argv);                                                                                  \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        QTemporaryDir home;                                                                                            \
        qputenv("FIELDPAD_HOME", home.path().toUtf8());                                                                \
        Config::reload();                                                                                              \
        Log::install();                                                                                                \
        /* Tests read the whole system log, which the app keeps quiet by default. */                                   \
        QLoggingCategory::setFilterRules(QStringLiteral("fieldpad.*=true"));                                           \
        Log::setMisuseHandler([](const QString &misuse) { QTest::qFail(qPrintable(misuse), __FILE__, __LINE__); });    \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }
