// The progress lookup as values: the two queries as they go over the wire (a name with blanks,
// Chinese, "&", "=", "+"; the dates with their slashes), the found applications and what a row hands
// on, and the progress the detail shows: the share of terminals installed, a total of 0, several
// "jsonData" elements, numbers sent as JSON numbers, an empty "jsonData", and the status read
// as the number 1 or the text "1".
#include "AnswerEnvelope.h"
#include "ScheduleActions.h"
#include "ScheduleAnswers.h"
#include "CoreTestMain.h"
#include "UserRecord.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using ScheduleAnswers::Progress;

namespace {

// The userId and orgId here appear in every expected path, as userId=10231 and orgCode=1100.
const UserRecord User(QVariantMap {{"userId", "10231"}, {"orgId", "1100"}});

AnswerEnvelope answerOf(const QJsonObject &object)
{
    // Each answer is turned into JSON text and decoded again, so the tests parse replies the same
    // way a real server reply is parsed.
    return AnswerEnvelope::decode(QString::fromUtf8(QJsonDocument(object).toJson()));
}

// Builds one "jsonData" element with fixed texts, two protocol nodes and one task node. The
// installed and total values go in untouched, so a row can try texts, JSON numbers or a missing
// value.
QJsonObject progressOf(const QJsonValue &installed, const QJsonValue &total)
{
    return {{"merchantStatus", "装机中"},
            {"merchantName", "北京华联便利店"},
            {"terminalInstalled", installed},
            {"terminalTotal", total},
            {"protocolNodes", QJsonArray {QJsonObject {{"person", "王芳"}}, QJsonObject {{"person", "张伟"}}}},
            {"taskNodes", QJsonArray {QJsonObject {{"taskNo", "GD2025030001"}}}}};
}

} // namespace

class TestScheduleAnswers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void queries_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("search at once: no name, today's date twice")
            << ScheduleActions::search(User, {"", "2026/12/14", "2026/12/14"})
            << "taskManage/getMerchantInfo?userId=10231&merchantName=&startTime=2026/12/14&endTime=2026/12/14"
               "&pageSize=100&pageNo=1&orgCode=1100";
        // The name is sent as percent-encoded UTF-8, with its blank as %20 rather than "+". The
        // dates keep their slashes and their order, even when the end comes before the start.
        QTest::newRow("search: Chinese with a blank, end before start as picked")
            << ScheduleActions::search(User, {"华联 超市", "2015/06/01", "2015/05/01"})
            << "taskManage/getMerchantInfo?userId=10231&merchantName=%E5%8D%8E%E8%81%94%20%E8%B6%85%E5%B8%82"
               "&startTime=2015/06/01&endTime=2015/05/01&pageSize=100&pageNo=1&orgCode=1100";
        // "&", "=" and "+" are encoded, so the name stays one parameter value and cannot end it or
        // start another.
        QTest::newRow("search: '&', '=' and '+' stay inside the name")
            << ScheduleActions::search(User, {"A&B=C+D", "2025/03/01", "2025/03/31"})
            << "taskManage/getMerchantInfo?userId=10231&merchantName=A%26B%3DC%2BD&startTime=2025/03/01"
               "&endTime=2025/03/31&pageSize=100&pageNo=1&orgCode=1100";
        // The progress query orders its parameters differently from the search: orgCode comes
        // first and userId comes last.
        QTest::newRow("progress") << ScheduleActions::scheduleStatus(User, "XY2025030001")
                                  << "merchant/getScheduleStatus?orgCode=1100&merchantProtocolId=XY2025030001"
                                     "&userId=10231";
        // The id is encoded whole, so the path carries exactly one userId, the signed-in user's.
        QTest::newRow("progress: an id that tries to add a parameter")
            << ScheduleActions::scheduleStatus(User, "1&userId=2")
            << "merchant/getScheduleStatus?orgCode=1100&merchantProtocolId=1%26userId%3D2&userId=10231";
    }

    void queries()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(path, expected);
    }

    // The rows as they came, nulls as empty texts, no more than the page; a row hands on its id,
    // name and date as shown (not its address).
    void merchantRows()
    {
        QJsonArray list;
        // There are 105 rows, more than one page, so any cut of the list down to
        // ScheduleActions::PageSize shows in the count.
        for (int i = 0; i < 105; ++i)
            list.append(QJsonObject {{"merchantProtocolId", QString("XY%1").arg(i)},
                                     {"merchantName", "商户"},
                                     {"CollectTime", "2025-03-01"},
                                     {"merchantAdress", QJsonValue::Null}});
        const QVariantList rows = ScheduleAnswers::merchantRows(answerOf({{"status", "1"}, {"merList", list}}));
        QCOMPARE(rows.size(), ScheduleActions::PageSize);
        // A JSON null address comes back as an empty QString, not as a null QVariant.
        QCOMPARE(rows.first().toMap().value("merchantAdress"), QVariant(QString("")));

        // The eighth row hands on protocol id "XY7", which shows the rows keep the order they came
        // in.
        const ScheduleAnswers::HandOver handOver = ScheduleAnswers::handOverOf(rows.at(7).toMap());
        QCOMPARE(handOver.protocolId, "XY7");
        QCOMPARE(handOver.merchantName, "商户");
        QCOMPARE(handOver.merchantDate, "2025-03-01");

        // A successful answer with no "merList" gives an empty list rather than a failure.
        QVERIFY(ScheduleAnswers::merchantRows(answerOf({{"status", 1}})).isEmpty());
        // An id sent as the JSON number 30001.0 is handed on as "30001", with no decimal part.
        QCOMPARE(ScheduleAnswers::handOverOf({{"merchantProtocolId", 30001.0}}).protocolId, "30001");
    }

    void fraction_data()
    {
        QTest::addColumn<QJsonValue>("installed");
        QTest::addColumn<QJsonValue>("total");
        QTest::addColumn<double>("expected"); // -1: no progress
        QTest::newRow("3 of 4") << QJsonValue("3") << QJsonValue("4") << 0.75;
        QTest::newRow("JSON numbers") << QJsonValue(3) << QJsonValue(4) << 0.75;
        // Leading digits are read before a unit, and a leading blank is allowed: "1台" of " 4台"
        // gives 1/4 = 0.25.
        QTest::newRow("numbers with a unit") << QJsonValue("1台") << QJsonValue(" 4台") << 0.25;
        // A total of 0 gives no fraction at all instead of a division by zero.
        QTest::newRow("total 0") << QJsonValue("0") << QJsonValue("0") << -1.0;
        QTest::newRow("total without a number") << QJsonValue("3") << QJsonValue("未知") << -1.0;
        QTest::newRow("total missing") << QJsonValue("3") << QJsonValue() << -1.0;
        // An empty installed text counts as 0 terminals.
        QTest::newRow("none installed") << QJsonValue("") << QJsonValue("5") << 0.0;
        // The result is capped at 1.0, where 6/4 alone would be 1.5.
        QTest::newRow("more installed than ordered") << QJsonValue("6") << QJsonValue("4") << 1.0;
    }

    void fraction()
    {
        QFETCH(QJsonValue, installed);
        QFETCH(QJsonValue, total);
        QFETCH(double, expected);
        // The fraction is read from a single-element "jsonData" under status "1".
        const Progress progress = Progress::fromAnswer(
            answerOf({{"status", "1"}, {"jsonData", QJsonArray {progressOf(installed, total)}}}));
        QVERIFY(progress.found);
        // Rows with a negative expected value demand an empty optional. For the other rows,
        // value_or(-1) makes a missing fraction fail the comparison instead of passing silently.
        if (expected < 0)
            QVERIFY(!progress.fraction());
        else
            QCOMPARE(progress.fraction().value_or(-1), expected);
    }

    // Only the first of several elements; its texts, numbers as text, and both node lists.
    void progressRecordRead()
    {
        // The second element differs in name and in counts (9 of 9), so reading it instead of the
        // first would fail these checks.
        QJsonObject second = progressOf("9", "9");
        second.insert("merchantName", "另一个商户");
        const Progress progress = Progress::fromAnswer(
            answerOf({{"status", 1}, {"jsonData", QJsonArray {progressOf(3, 4), second}}}));
        QVERIFY(progress.found);
        QCOMPARE(progress.merchantName, "北京华联便利店");
        QCOMPARE(progress.merchantStatus, "装机中");
        // The JSON numbers 3 and 4 come back as the texts "3" and "4".
        QCOMPARE(progress.terminalInstalled, "3");
        QCOMPARE(progress.terminalTotal, "4");
        QCOMPARE(progress.protocolNodes.size(), 2);
        QCOMPARE(progress.protocolNodes.at(1).toMap().value("person"), QVariant("张伟"));
        QCOMPARE(progress.taskNodes.size(), 1);

        // An empty "jsonData" gives found false, no fraction and empty node lists.
        const Progress none = Progress::fromAnswer(answerOf({{"status", 1}, {"jsonData", QJsonArray {}}}));
        QVERIFY(!none.found);
        QVERIFY(!none.fraction());
        QVERIFY(none.protocolNodes.isEmpty());
    }

    // The status as the number 1 or the text "1" is a success; anything else is not.
    void status_data()
    {
        QTest::addColumn<QJsonValue>("status");
        QTest::addColumn<bool>("succeeded");
        QTest::newRow("number 1") << QJsonValue(1) << true;
        QTest::newRow("text 1") << QJsonValue("1") << true;
        QTest::newRow("text 0") << QJsonValue("0") << false;
        QTest::newRow("text -1") << QJsonValue("-1") << false;
        // 1.5 is not rounded to a success, and true is not taken as 1.
        QTest::newRow("1.5") << QJsonValue(1.5) << false;
        QTest::newRow("true") << QJsonValue(true) << false;
    }

    void status()
    {
        QFETCH(QJsonValue, status);
        QFETCH(bool, succeeded);
        // Only the decoded "status" field decides succeeded(); the answer holds nothing else.
        QCOMPARE(answerOf({{"status", status}}).succeeded(), succeeded);
    }
};

FIELDPAD_CORE_TEST_MAIN(TestScheduleAnswers)
#include "tst_scheduleanswers.moc"
