// The sandbox's merchant lookup, asked over real HTTP with the app's own queries: the search by
// each field within the user's organisation, the answers' shapes, a merchant's branches with
// their terminals (fifteen at one branch), the merchant the organisation has no rights to, the
// applications under the merchant's own organisation, the temporary work order's lookup of
// the merchants the search finds, and the change of a branch's material.
#include "SandboxTest.h"
#include "MerchantActions.h"
#include "SandboxUsers.h"
#include "TemporaryTaskActions.h"
#include "TestBackend.h"
#include "CoreTestMain.h"
#include "UserRecord.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <memory>

namespace {

using SandboxUsers::ZhangWei;
using SandboxUsers::LiNa;

QStringList valuesOf(const QJsonObject &answer, const char *key)
{
    QStringList values;
    for (const QJsonValue &row : answer.value("modelMapList").toArray())
        values << row.toObject().value(QLatin1String(key)).toString();
    return values;
}

} // namespace

class TestSandboxMerchants : public SandboxTest
{
    Q_OBJECT

public:
    TestSandboxMerchants()
        : SandboxTest(Data::Demo, {"10231", "20517"})
    {
    }

private Q_SLOTS:
    void search_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("merchantNo");
        QTest::addColumn<QString>("terminalNo");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("everything of 1100") << ""
                                            << ""
                                            << "" << QStringList {"M110001", "M110002", "M110005", "M110006"};
        QTest::newRow("part of a name") << "华联"
                                        << ""
                                        << "" << QStringList {"M110001"};
        QTest::newRow("start of a number") << ""
                                           << "89811005"
                                           << "" << QStringList {"M110001", "M110002", "M110005", "M110006"};
        QTest::newRow("a terminal of the fifteen") << ""
                                                   << ""
                                                   << "11000515" << QStringList {"M110005"};
        QTest::newRow("all three") << "华联"
                                   << "898110054110001"
                                   << "11000203" << QStringList {"M110001"};
        QTest::newRow("another organisation's terminal") << ""
                                                         << ""
                                                         << "31000801" << QStringList {};
    }

    void search()
    {
        QFETCH(QString, name);
        QFETCH(QString, merchantNo);
        QFETCH(QString, terminalNo);
        QFETCH(QStringList, found);
        const QJsonObject answer = ask(MerchantActions::stockMerchants(ZhangWei, {name, merchantNo, terminalNo}));
        QCOMPARE(answer.value("status").toInt(), 1);
        QCOMPARE(valuesOf(answer, "merchantId"), found);
    }

    // A row carries the merchant's values and nothing of the other actions' answers.
    void searchRowShape()
    {
        const QJsonObject answer = ask(MerchantActions::stockMerchants(LiNa, {}));
        QCOMPARE(answer.value("modelMapList").toArray().size(), 1);
        QStringList keys = answer.value("modelMapList").toArray().first().toObject().keys();
        keys.sort();
        QCOMPARE(keys,
                 QStringList({"address", "contactPerson", "developingPerson", "merchantId", "merchantNo", "name",
                              "orgCode", "tel", "tempId"}));
        QCOMPARE((*m_backend)->isSignedIn("99999"), false);
        QCOMPARE(
            ask(MerchantActions::stockMerchants(UserRecord(QVariantMap {{"userId", "99999"}, {"orgId", "1100"}}), {}))
                .value("status")
                .toInt(),
            -1);
    }

    void branches()
    {
        const QJsonObject answer = ask(MerchantActions::branches(ZhangWei, "M110005"));
        QCOMPARE(answer.value("status").toInt(), 1);
        QCOMPARE(valuesOf(answer, "briefName"), QStringList({"王府井总店", "大兴店"}));
        const QJsonArray terminals
            = answer.value("modelMapList").toArray().first().toObject().value("terminalInfo").toArray();
        QCOMPARE(terminals.size(), 15);
        QStringList keys = terminals.first().toObject().keys();
        keys.sort();
        QCOMPARE(keys, QStringList({"state", "terminalId", "terterModel"}));
        // Neither developed nor maintained by the organisation's staff.
        QCOMPARE(ask(MerchantActions::branches(ZhangWei, "M110006")).value("status").toInt(), 3);
        QCOMPARE(ask(MerchantActions::branches(LiNa, "M110001")).value("status").toInt(), 0);
    }

    // Asked with the merchant's own organisation; fee terms as numbers and as texts.
    void applications()
    {
        const QJsonObject answer = ask(MerchantActions::applications(ZhangWei, "1100", "M110001"));
        QCOMPARE(valuesOf(answer, "apptypeName"), QStringList({"银联POS收单", "扫码支付", "预授权"}));
        const QJsonObject first = answer.value("modelMapList").toArray().first().toObject();
        QVERIFY(first.value("fixedrate").isDouble());
        QVERIFY(answer.value("modelMapList").toArray().at(1).toObject().value("leastmoney").isString());
        QCOMPARE(ask(MerchantActions::applications(ZhangWei, "3100", "M110001")).value("status").toInt(), 0);
        QCOMPARE(ask(MerchantActions::applications(ZhangWei, "1100", "M110006")).value("status").toInt(), 3);
    }

    // A change of material is kept once per request number and answered with the status and its
    // text only; one without its branch or number is refused, and so is a user who is not signed in.
    void materialChange()
    {
        const QString path = MerchantActions::saveMaterialChange(ZhangWei);
        const QJsonObject change {{"subMerchantId", "S1100011"}, {"name", "中关村大街店"},
                                  {"id", "6F1C2B3A-0D4E-4F5A-8B6C-7D8E9F0A1B2C"},
                                  {"reqNo", "6F1C2B3A-0D4E-4F5A-8B6C-7D8E9F0A1B2C"}};
        const QJsonObject taken = m_backend->postJson(path, {{"merchantBaseInfoChangeBean", change}});
        QCOMPARE(taken, (QJsonObject {{"status", 1}, {"statusInfo", "提交成功"}}));
        const auto sent = (*m_backend)->requestsFor("/businessManage/saveMerchantInfoBaseChange");
        QCOMPARE(sent.size(), 1);
        QVERIFY(sent.first().target.startsWith("/padServer//businessManage/"));
        // Kept, also for the next start of the sandbox.
        QCOMPARE((*m_backend)->demoState().snapshot().value("materialChanges").toArray(), QJsonArray {change});
        QCOMPARE(m_backend->postJson(path, {{"merchantBaseInfoChangeBean", change}}).value("status").toInt(), 0);
        QJsonObject withoutNumber = change;
        withoutNumber.remove("reqNo");
        QCOMPARE(m_backend->postJson(path, {{"merchantBaseInfoChangeBean", withoutNumber}}).value("status").toInt(), 0);
        QCOMPARE(m_backend->postJson(path, change).value("status").toInt(), 0);
        QCOMPARE(m_backend->postJson(MerchantActions::saveMaterialChange(UserRecord(QVariantMap {{"userId", "99999"}})),
                                     {{"merchantBaseInfoChangeBean", change}})
                     .value("status")
                     .toInt(),
                 -1);
    }

    // Every merchant the search finds opens its temporary work order with its merchant found.
    void temporaryWorkOrderFindsThem()
    {
        const QJsonObject all = ask(MerchantActions::stockMerchants(ZhangWei, {}));
        const QStringList numbers = valuesOf(all, "merchantNo");
        QVERIFY(!numbers.isEmpty());
        for (const QString &number : numbers) {
            if (number == QLatin1String("898110057710006"))
                continue; // not the organisation's to work on
            const QJsonObject found = ask(TemporaryTaskActions::merchantInfo(ZhangWei, number));
            QVERIFY2(found.value("status").toInt() == 1, qPrintable(number));
        }
    }
};

FIELDPAD_CORE_TEST_MAIN(TestSandboxMerchants)
#include "tst_sandboxmerchants.moc"
