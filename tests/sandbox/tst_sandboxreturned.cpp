// The sandbox's returned merchant applications, asked over real HTTP with the app's own queries:
// each user's list and its home tile's count, and each application's record as the back office
// holds it, its terminal numbers as they were sent with it, so that sending it back corrected asks
// the user for no number the reason for its return does not name.
#include "CollectRecord.h"
#include "ReturnedTreaty.h"
#include "SandboxTest.h"
#include "CoreTestMain.h"
#include "TreatyReturnActions.h"
#include "UserRecord.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

UserRecord demoUser(const QString &userId, const QString &orgId)
{
    return UserRecord(QVariantMap {{"userId", userId}, {"orgId", orgId}});
}

// What the terminal section, refilled with a returned record, lacks.
QStringList missingInTerminal(const QJsonObject &record)
{
    const QVariantMap merInfo = ReturnedTreaty::merInfoOf(record.toVariantMap()).toDictionary();
    return CollectFields::missing(CollectSection::Terminal,
                                  CollectRecord::shown(CollectSection::Terminal, {{"merInfo", merInfo}},
                                                       OperatingFlag::Returned));
}

} // namespace

class TestSandboxReturned : public SandboxTest
{
    Q_OBJECT

public:
    TestSandboxReturned() : SandboxTest(Data::Demo, {"10231", "11408", "20517"}) { }

private:
    int badge(const UserRecord &user)
    {
        const QJsonObject answer = ask("personnel/getMessageNum?userId=" + user.userId() + "&orgCode=" + user.orgId());
        return answer.value("jsonData").toArray().first().toObject().value("agreeMentBackCount").toInt(-1);
    }

private Q_SLOTS:
    void applications_data()
    {
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("orgId");
        QTest::addColumn<int>("count");
        QTest::newRow("zhangwei") << "10231" << "1100" << 2;
        QTest::newRow("王芳") << "11408" << "1100" << 1;
        QTest::newRow("lina") << "20517" << "3100" << 0;
    }

    // The tile counts the rows of the list. Each record carries its three terminal numbers; one
    // the application was sent without is empty, and then its reason asks for it: nothing else
    // is missing from the terminal section when the user sends it back.
    void applications()
    {
        QFETCH(QString, userId);
        QFETCH(QString, orgId);
        QFETCH(int, count);
        const UserRecord user = demoUser(userId, orgId);
        const QJsonArray rows = ask(TreatyReturnActions::list(user)).value("merchantList").toArray();
        QCOMPARE(rows.size(), count);
        QCOMPARE(badge(user), count);
        for (const QJsonValue &value : rows) {
            const QJsonObject row = value.toObject();
            const QString reason = row.value("rejectReason").toString();
            const QJsonObject record = ask(TreatyReturnActions::detail(user, row.value("protocolId").toString()))
                                           .value("merchantInfo")
                                           .toObject();
            for (const char *key : {"terminalSN", "depositSN", "terminalServiceSN"})
                QVERIFY2(record.value(QLatin1String(key)).isString(), key);
            const QStringList missing = missingInTerminal(record);
            for (const QString &key : missing)
                QVERIFY2(reason.contains(CollectFields::byMissingKey(key)->caption), qPrintable(reason + " / " + key));
        }
    }

    // One of zhangwei's applications was sent without its deposit number, and its reason says so.
    void applicationSentWithoutItsDepositNumber()
    {
        const UserRecord user = demoUser("10231", "1100");
        const QJsonObject record = ask(TreatyReturnActions::detail(user, "TH2025030027")).value("merchantInfo").toObject();
        QCOMPARE(missingInTerminal(record), QStringList({"merInfo.depositSN"}));
        QCOMPARE(record.value("terminalSN"), QJsonValue("N7NL0032417"));
    }

    // Sent back corrected, an application leaves the list and the tile's count with it.
    void sentBackLeavesTheCount()
    {
        const UserRecord user = demoUser("10231", "1100");
        const QJsonObject sent {{"merInfo", QJsonObject {{"recordId", "TH2025030011"}, {"terminalSN", "N7NL0031826"}}},
                                {"merPhotoList", QJsonArray()}};
        QCOMPARE(m_backend->postJsonArray(TreatyReturnActions::updateMerchantInfo(user), {sent}).value("status"),
                 QJsonValue(1));
        QCOMPARE(ask(TreatyReturnActions::list(user)).value("merchantList").toArray().size(), 1);
        QCOMPARE(badge(user), 1);
    }
};

FIELDPAD_CORE_TEST_MAIN(TestSandboxReturned)
#include "tst_sandboxreturned.moc"
