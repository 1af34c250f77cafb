// The sandbox's application progress, asked over real HTTP with the app's own queries: the search
// by name and dates of joining within the user's organisation, one application's progress, the
// exact keys of both answers (the status as text, the progress's text as "statusinfo"), another
// organisation's application, and the expired sign-in.
#include "SandboxTest.h"
#include "SandboxUsers.h"
#include "ScheduleActions.h"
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

// Built on each call, in the year/month/day form with slashes that the search's start and end
// dates take.
QString scheduleToday()
{
    return QDate::currentDate().toString("yyyy/MM/dd");
}

} // namespace

// Runs on the demo data. The second refusal signs user 10231 out and expects -1, so that user must
// be signed in before then.
class TestSandboxSchedule : public SandboxTest
{
    Q_OBJECT

public:
    TestSandboxSchedule()
        : SandboxTest(Data::Demo, {"10231", "20517"})
    {
    }

private:
    // Collects the merchantProtocolId of each merList row, in the order the back end sends them.
    // An answer without merList, such as a refusal, gives an empty list because a missing key
    // reads as an empty array.
    QStringList found(const UserRecord &user, const ScheduleActions::Search &search)
    {
        QStringList ids;
        const QJsonObject answer = m_backend->getJson(ScheduleActions::search(user, search));
        for (const QJsonValue &row : answer.value("merList").toArray())
            ids << row.toObject().value("merchantProtocolId").toString();
        return ids;
    }

private Q_SLOTS:
    void search_data()
    {
        QTest::addColumn<bool>("lina");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QStringList>("ids");
        // Only XY2025030001 joined today, so a box that opens on today's date alone lists just
        // that one.
        QTest::newRow("scheduleToday, as the box opens") << false << "" << scheduleToday() << scheduleToday() << QStringList {"XY2025030001"};
        // QCOMPARE on string lists also checks order, so this row fixes the back end's order,
        // which is not the order of the ids.
        QTest::newRow("since February 2025")
            << false << "" << "2025/02/01" << scheduleToday()
            << QStringList {"XY2025030001", "XY2025030002", "XY2025020017", "XY2025030009"};
        QTest::newRow("by part of the name") << false << "华联" << "2025/02/01" << scheduleToday()
                                             << QStringList {"XY2025030001"};
        // The query has to encode the '&' so the back end reads one name rather than a second
        // merchantName parameter. No name contains that text, so nothing is found.
        QTest::newRow("a name with '&' is one name") << false << "华联&merchantName=" << "2025/02/01" << scheduleToday()
                                                      << QStringList {};
        // A reversed range is not an error and simply matches no application.
        QTest::newRow("end before start") << false << "" << scheduleToday() << "2025/02/01" << QStringList {};
        // LiNa sees only her organisation's application dated today and none of ZhangWei's.
        QTest::newRow("another organisation's user") << true << "" << scheduleToday() << scheduleToday()
                                                      << QStringList {"XY2025030101"};
    }

    void search()
    {
        QFETCH(bool, lina);
        QFETCH(QString, name);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QStringList, ids);
        // The braces build the Search from name, start and end, in that order.
        QCOMPARE(found(lina ? LiNa : ZhangWei, {name, start, end}), ids);
    }

    // The keys the back end's actions answer with, no more.
    void answerShapes()
    {
        const QJsonObject search = m_backend->getJson(ScheduleActions::search(ZhangWei, {"", scheduleToday(), scheduleToday()}));
        QCOMPARE(keysOf(search), QStringList({"merList", "status", "statusInfo"}));
        // Here status is the text "1", not the number 1.
        QCOMPARE(search.value("status"), QJsonValue("1"));
        QCOMPARE(keysOf(search.value("merList").toArray().first().toObject()),
                 QStringList({"CollectTime", "merchantAdress", "merchantName", "merchantProtocolId"}));
        // CollectTime comes back as an ISO date with dashes, although the query was sent with
        // slashes.
        QCOMPARE(search.value("merList").toArray().first().toObject().value("CollectTime"),
                 QJsonValue(QDate::currentDate().toString(Qt::ISODate)));

        // This is the application joined today, found in the first search row.
        const QJsonObject progress = m_backend->getJson(ScheduleActions::scheduleStatus(ZhangWei, "XY2025030001"));
        QCOMPARE(keysOf(progress), QStringList({"jsonData", "status", "statusinfo"}));
        QCOMPARE(progress.value("status"), QJsonValue("1"));
        const QJsonObject record = progress.value("jsonData").toArray().first().toObject();
        QCOMPARE(keysOf(record), QStringList({"merchantName", "merchantStatus", "protocolNodes", "taskNodes",
                                              "terminalInstalled", "terminalTotal"}));
        // The terminal counts are text too, so "3" of "4" installed compares as strings.
        QCOMPARE(record.value("terminalInstalled"), QJsonValue("3"));
        QCOMPARE(record.value("terminalTotal"), QJsonValue("4"));
        QCOMPARE(record.value("protocolNodes").toArray().size(), 3);
        QCOMPARE(keysOf(record.value("taskNodes").toArray().first().toObject()),
                 QStringList({"managerName", "submerAddress", "submerName", "taskNo", "taskStatus", "updateTime"}));
    }

    // Another organisation's application is not found; a user not signed in gets -1.
    void refusals()
    {
        // XY2025030101 belongs to LiNa's organisation. ZhangWei asking for it gets "0", with the
        // reason under the lower-case key statusinfo.
        const QJsonObject other = m_backend->getJson(ScheduleActions::scheduleStatus(ZhangWei, "XY2025030101"));
        QCOMPARE(other.value("status"), QJsonValue("0"));
        QVERIFY(!other.value("statusinfo").toString().isEmpty());

        (*m_backend)->setSignedIn("10231", false);
        QCOMPARE(m_backend->getJson(ScheduleActions::search(ZhangWei, {"", scheduleToday(), scheduleToday()})).value("status"),
                 QJsonValue("-1"));
        QCOMPARE(m_backend->getJson(ScheduleActions::scheduleStatus(ZhangWei, "XY2025030001")).value("status"),
                 QJsonValue("-1"));
    }
};

FIELDPAD_CORE_TEST_MAIN(TestSandboxSchedule)
#include "tst_sandboxschedule.moc"
