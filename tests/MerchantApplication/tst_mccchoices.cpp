// The paths of the application section's six lists, without widgets: the back end's spelling
// (a leading "/" on four of them), and the server's values escaped as query components.
#include "MccChoices.h"

#include <QTest>

// Data-driven test: paths_data builds every path from one user and org pair next to its expected
// string, and paths compares each row's pair.
class TestMccChoices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void paths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        // Fixed ids keep the expected strings literal; every row shows userId, then orgCode, ahead
        // of its list's own parameters.
        const QString user = QStringLiteral("10231");
        const QString org = QStringLiteral("1100");
        QTest::newRow("equipment types") << MccChoices::equipmentTypePath(user, org)
                                         << "/businessManage/getSSTEquipmentType?userId=10231&orgCode=1100";
        QTest::newRow("classes") << MccChoices::bigNamePath(user, org) << "/mcc/getBigName?userId=10231&orgCode=1100";
        QTest::newRow("subclasses") << MccChoices::smallNamePath(user, org, "12")
                                    << "/mcc/getSmallName?userId=10231&orgCode=1100&pid=12";
        // The expected smallName is the name's UTF-8 bytes, each percent-encoded, as a query
        // component needs.
        QTest::newRow("merchant types, Chinese name")
            << MccChoices::merTypePath(user, org, "1", "餐饮")
            << "/mcc/getMerType?userId=10231&orgCode=1100&pid=1&smallName=%E9%A4%90%E9%A5%AE";
        // A value from the server can never add or change a parameter.
        QTest::newRow("merchant types, name with separators")
            << MccChoices::merTypePath(user, org, "1&pid=2", "烟酒 & 茶=叶?")
            << "/mcc/getMerType?userId=10231&orgCode=1100&pid=1%26pid%3D2&smallName=%E7%83%9F%E9%85%92%20%26%20%E8%8C%B6%3D%E5%8F%B6%3F";
        QTest::newRow("fee rates") << MccChoices::merCessPath(user, org, "5812")
                                   << "mcc/getMerCess?userId=10231&orgCode=1100&mcc=5812";
        // The '#' becomes %23, so it stays inside the mcc value instead of starting a fragment.
        QTest::newRow("fee rates, odd code") << MccChoices::merCessPath(user, org, "58#12")
                                             << "mcc/getMerCess?userId=10231&orgCode=1100&mcc=58%2312";
        QTest::newRow("other fee rates") << MccChoices::merOtherCessPath(user, org)
                                         << "mcc/getMerOtherCess?userId=10231&orgCode=1100";
    }

    // Both strings are built before this runs, so a failure reports the row's name with the two
    // differing paths.
    void paths()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(path, expected);
    }
};

// Runs the rows under a QCoreApplication, so no widgets or display are needed.
QTEST_GUILESS_MAIN(TestMccChoices)
#include "tst_mccchoices.moc"
