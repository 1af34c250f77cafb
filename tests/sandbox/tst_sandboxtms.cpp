// The sandbox's terminal-management requests, asked over real HTTP with the app's own queries:
// every status for the demo users today, each filter, the retransmission moving a failed request
// to sent (and refusing any other), and a saved request showing in the list.
#include "SandboxTest.h"
#include "SandboxUsers.h"
#include "TMSActions.h"
#include "TestBackend.h"
#include "CoreTestMain.h"
#include "UserRecord.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>

#include <memory>

namespace {

using SandboxUsers::ZhangWei;
using SandboxUsers::LiNa;

QString day(int offset = 0)
{
    return QDate::currentDate().addDays(offset).toString("yyyy/MM/dd");
}

TMSActions::Filter today(const QString &status = "0", const QString &merchantNo = {})
{
    return {merchantNo, day(), day(), status};
}

QJsonArray rows(const QJsonObject &answer)
{
    return answer.value("tmsList").toArray();
}

QSet<int> statuses(const QJsonObject &answer)
{
    QSet<int> seen;
    for (const QJsonValue &row : rows(answer))
        seen.insert(row.toObject().value("status").toInt());
    return seen;
}

} // namespace

class TestSandboxTMS : public SandboxTest
{
    Q_OBJECT

public:
    TestSandboxTMS()
        : SandboxTest(Data::Demo, {"10231", "20517"})
    {
    }

private Q_SLOTS:
    // Today's list of each demo user holds requests of every status, with numbers for "id" and
    // "status" and no owner's fields; each filter narrows it.
    void listsAndFilters()
    {
        const QJsonObject all = ask(TMSActions::list(ZhangWei, today()));
        QCOMPARE(all.value("status").toInt(), 1);
        QCOMPARE(statuses(all), QSet<int>({1, 2, 3}));
        const QJsonObject row = rows(all).first().toObject();
        QVERIFY(row.value("id").isDouble());
        QVERIFY(row.value("status").isDouble());
        QVERIFY(!row.contains("userId"));
        QCOMPARE(statuses(ask(TMSActions::list(LiNa, today()))), QSet<int>({1, 2}));

        QCOMPARE(statuses(ask(TMSActions::list(ZhangWei, today("2")))), QSet<int>({2}));
        for (const QJsonValue &found : rows(ask(TMSActions::list(ZhangWei, today("0", "89811005812")))))
            QVERIFY(found.toObject().value("merchNo").toString().startsWith("89811005812"));
        const int week = rows(ask(TMSActions::list(ZhangWei, {{}, day(-7), day(), "0"}))).size();
        QVERIFY(week > rows(all).size());
        // A start after the end finds nothing; another organisation's code finds nothing.
        QCOMPARE(rows(ask(TMSActions::list(ZhangWei, {{}, day(1), day(), "0"}))).size(), 0);
        QCOMPARE(rows(ask(TMSActions::list(UserRecord(QVariantMap {{"userId", "10231"}, {"orgId", "3100"}}), today())))
                     .size(),
                 0);
        QCOMPARE(ask(TMSActions::list(UserRecord(QVariantMap {{"userId", "99999"}, {"orgId", "1100"}}), today()))
                     .value("status")
                     .toInt(),
                 -1);
    }

    // A failed request goes out again and is sent from then on; a sent one is refused.
    void retransmission()
    {
        const QJsonArray failed = rows(ask(TMSActions::list(ZhangWei, today("2"))));
        QVERIFY(!failed.isEmpty());
        const QString id = QString::number(failed.first().toObject().value("id").toInteger());
        const QJsonObject answer = ask(TMSActions::retransmit(ZhangWei, id));
        QCOMPARE(answer.value("status").toInt(), 1);
        QCOMPARE(rows(ask(TMSActions::list(ZhangWei, today("2")))).size(), failed.size() - 1);
        QCOMPARE(ask(TMSActions::retransmit(ZhangWei, id)).value("status").toInt(), 0);
        // Another user's request is not theirs to send.
        const QString liNasFailed
            = QString::number(rows(ask(TMSActions::list(LiNa, today("2")))).first().toObject().value("id").toInteger());
        QCOMPARE(ask(TMSActions::retransmit(ZhangWei, liNasFailed)).value("status").toInt(), 0);
    }

    // A saved request is in today's list as sent.
    void savedRequestIsListed()
    {
        const QJsonObject answer = ask(TMSActions::save(ZhangWei, {"898110058120002", "11000203", "PX58A2107799"}));
        QCOMPARE(answer.value("status").toInt(), 1);
        QVERIFY(!answer.value("statusInfo").toString().isEmpty());
        bool found = false;
        for (const QJsonValue &row : rows(ask(TMSActions::list(ZhangWei, today("1")))))
            found |= row.toObject().value("serialNo").toString() == "PX58A2107799";
        QVERIFY(found);
    }
};

FIELDPAD_CORE_TEST_MAIN(TestSandboxTMS)
#include "tst_sandboxtms.moc"
