// The sandbox's choice lists of the application section, asked over real HTTP with the app's own
// paths: each answer's shape (the keys of the Part's entries, "MerComma" and "merComma" apart),
// a cascade that goes from every first entry down to fee rates, and the empty lists it answers
// with status 0.
#include "MccChoices.h"
#include "SandboxTest.h"
#include "CoreTestMain.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

const QString User = QStringLiteral("10231");
const QString Org = QStringLiteral("1100");

QStringList entryKeysOf(const QJsonObject &answer)
{
    QStringList keys;
    for (const QJsonValue &entry : answer.value("jsonData").toArray())
        for (const QString &key : entry.toObject().keys())
            if (!keys.contains(key))
                keys << key;
    keys.sort();
    return keys;
}

QString firstOf(const QJsonObject &answer, const char *key)
{
    return answer.value("jsonData").toArray().first().toObject().value(QLatin1String(key)).toString();
}

} // namespace

class TestSandboxApplyLists : public SandboxTest
{
    Q_OBJECT

public:
    TestSandboxApplyLists() : SandboxTest(Data::Demo, {User}) { }

private Q_SLOTS:
    void shapes_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("equipment types") << MccChoices::equipmentTypePath(User, Org) << QStringList {"name", "value"};
        QTest::newRow("classes") << MccChoices::bigNamePath(User, Org) << QStringList {"bigName", "pid"};
        QTest::newRow("subclasses") << MccChoices::smallNamePath(User, Org, "2") << QStringList {"smallName"};
        QTest::newRow("merchant types") << MccChoices::merTypePath(User, Org, "1", "餐饮") << QStringList {"Mcc", "MccType"};
        QTest::newRow("fee rates") << MccChoices::merCessPath(User, Org, "5812") << QStringList {"merComma"};
        QTest::newRow("other fee rates") << MccChoices::merOtherCessPath(User, Org) << QStringList {"MerComma"};
    }

    void shapes()
    {
        QFETCH(QString, path);
        QFETCH(QStringList, keys);
        const QJsonObject answer = ask(path);
        QCOMPARE(answer.value("status").toInt(), 1);
        QCOMPARE(answer.value("statusInfo").toString(), QStringLiteral("查询成功"));
        QVERIFY(answer.value("jsonData").toArray().size() >= 1);
        QCOMPARE(entryKeysOf(answer), keys);
    }

    // From each class's first entries down to its fee rates; a class without subclasses, an
    // unknown name and an unknown code are empty lists (status 0).
    void cascade()
    {
        const QJsonArray classes = ask(MccChoices::bigNamePath(User, Org)).value("jsonData").toArray();
        QVERIFY(classes.size() >= 3);
        int deep = 0;
        for (const QJsonValue &big : classes) {
            const QString pid = big.toObject().value("pid").toString();
            const QJsonObject smalls = ask(MccChoices::smallNamePath(User, Org, pid));
            if (smalls.value("status").toInt() != 1)
                continue;
            const QJsonObject types = ask(MccChoices::merTypePath(User, Org, pid, firstOf(smalls, "smallName")));
            QCOMPARE(types.value("status").toInt(), 1);
            const QJsonObject rates = ask(MccChoices::merCessPath(User, Org, firstOf(types, "Mcc")));
            QCOMPARE(rates.value("status").toInt(), 1);
            ++deep;
        }
        QVERIFY(deep >= 3);
        QCOMPARE(ask(MccChoices::smallNamePath(User, Org, "4")).value("status").toInt(), 0);
        QCOMPARE(ask(MccChoices::merTypePath(User, Org, "1", "超市")).value("status").toInt(), 0);
        QCOMPARE(ask(MccChoices::merCessPath(User, Org, "0000")).value("status").toInt(), 0);
        // Only a signed-in user gets the lists.
        QCOMPARE(ask(MccChoices::bigNamePath("99999", Org)).value("status").toInt(), -1);
    }
};

FIELDPAD_CORE_TEST_MAIN(TestSandboxApplyLists)
#include "tst_sandboxapplylists.moc"
