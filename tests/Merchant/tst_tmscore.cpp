// The terminal-management requests' rules as values: the three queries (typed and server values
// escaped as components, the literal parts exact), how a row's status and id are read whether the
// back end sends numbers or texts, and the rule for a new request's numbers.
#include "TMSActions.h"
#include "TMSRequestInfo.h"
#include "UserRecord.h"

#include <QJsonDocument>
#include <QTest>
#include <QUrlQuery>

namespace {

// The signed-in user behind every query: its userId 10231 and orgId 1100 come back as userId=10231
// and orgCode=1100 in each expected path.
UserRecord zhangwei()
{
    return UserRecord(QVariantMap {{"userId", "10231"}, {"orgId", "1100"}});
}

QVariantMap row(const char *json)
{
    // Parses a row the way the back end's JSON arrives, so 1002 stays a number, "1002" stays a
    // text and null stays null.
    return QJsonDocument::fromJson(json).toVariant().toMap();
}

} // namespace

class TestTMSCore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listQuery_data()
    {
        QTest::addColumn<QString>("merchantNo");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("path");
        // The expected path is split around the typed merchant number, so each data row only has
        // to supply merNo and the status code. The dates match the ones listQuery passes.
        const QString head = "taskManage/getTMS?pageSize=1000&pageNo=1&userId=10231&merNo=";
        const QString dates = "&startTime=2026/12/14&endTime=2026/12/14&status=";
        QTest::newRow("nothing typed: merNo= then startTime") << ""
                                                              << "0" << head + dates + "0&orgCode=1100";
        QTest::newRow("typed number") << "898110012345"
                                      << "2" << head + "898110012345" + dates + "2&orgCode=1100";
        // The typed & and = go out as %26 and %3D, so the text cannot add a second status
        // parameter. The count of 8 items in listQuery checks this.
        QTest::newRow("& and = in the number") << "1&status=3"
                                               << "1" << head + "1%26status%3D3" + dates + "1&orgCode=1100";
        // The Chinese character goes out as its UTF-8 bytes percent-encoded, and the blank goes
        // out as %20 rather than +.
        QTest::newRow("blank and Chinese") << "华 1"
                                           << "3" << head + "%E5%8D%8E%201" + dates + "3&orgCode=1100";
    }

    void listQuery()
    {
        QFETCH(QString, merchantNo);
        QFETCH(QString, status);
        QFETCH(QString, path);
        const QString built = TMSActions::list(zhangwei(), {merchantNo, "2026/12/14", "2026/12/14", status});
        QCOMPARE(built, path);
        // Whatever was typed, the back end reads it back as typed and no other parameter changes.
        const QUrlQuery query(built.section('?', 1));
        // FullyDecoded turns every escape back, so the value equals exactly what was typed,
        // including & and =.
        QCOMPARE(query.queryItemValue("merNo", QUrl::FullyDecoded), merchantNo);
        QCOMPARE(query.queryItemValue("status"), status);
        QCOMPARE(query.queryItemValue("orgCode"), QString("1100"));
        // The eight items are pageSize, pageNo, userId, merNo, startTime, endTime, status and
        // orgCode. A ninth would mean typed text had split into its own parameter.
        QCOMPARE(query.queryItems().size(), 8);
    }

    void retransmitAndSaveQueries()
    {
        // The id sits between userId and orgCode, and the user's orgCode always comes last.
        QCOMPARE(TMSActions::retransmit(zhangwei(), "1002"),
                 QString("taskManage/updateTMS?&userId=10231&id=1002&orgCode=1100"));
        // A server code is a value like any other: it cannot bring a parameter of its own.
        QCOMPARE(TMSActions::retransmit(zhangwei(), "7&orgCode=3100"),
                 QString("taskManage/updateTMS?&userId=10231&id=7%26orgCode%3D3100&orgCode=1100"));
        QCOMPARE(
            TMSActions::save(zhangwei(), {"898110012345", "11000101", "SN0001A"}),
            QString(
                "taskManage/saveTMS?merchNo=898110012345&termNo=11000101&serialNo=SN0001A&userId=10231&orgCode=1100"));
        // The user's own values are escaped too: the blank becomes %20, and # becomes %23, since
        // an unescaped # would start a URL fragment.
        const UserRecord odd(QVariantMap {{"userId", "a b"}, {"orgId", "11#00"}});
        QCOMPARE(TMSActions::save(odd, {"A", "B", "C"}),
                 QString("taskManage/saveTMS?merchNo=A&termNo=B&serialNo=C&userId=a%20b&orgCode=11%2300"));
    }

    void statusTable()
    {
        // Each label's position is its code: 全部 is 0, 已发送 is 1, 处理失败 is 2 and 处理成功 is 3. The row
        // tests below read these same codes.
        QCOMPARE(TMSRequestInfo::statusArr(), QStringList({"全部", "已发送", "处理失败", "处理成功"}));
        for (const QString &label : TMSRequestInfo::statusArr())
            QCOMPARE(TMSRequestInfo::statusLabel(TMSRequestInfo::statusCode(label)), label);
        QCOMPARE(TMSRequestInfo::statusCode("全部"), QString("0"));
        // Codes outside 0–3, and the empty code, give an empty label rather than any of the four.
        QCOMPARE(TMSRequestInfo::statusLabel("4"), QString());
        QCOMPARE(TMSRequestInfo::statusLabel(""), QString());
    }

    void rowValues_data()
    {
        QTest::addColumn<QVariantMap>("row");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("retransmit");
        QTest::addColumn<QString>("id");
        // The numbers and texts rows must give the same status, label and id. This shows text()
        // reads a JSON number and a JSON string alike.
        QTest::newRow("numbers") << row(R"({"id":1002,"status":2})") << "2"
                                 << "处理失败" << true << "1002";
        QTest::newRow("texts") << row(R"({"id":"1002","status":"2"})") << "2"
                               << "处理失败" << true << "1002";
        QTest::newRow("sent") << row(R"({"id":7,"status":1})") << "1"
                              << "已发送" << false << "7";
        QTest::newRow("processed, text") << row(R"({"id":"x-9","status":"3"})") << "3"
                                         << "处理成功" << false << "x-9";
        QTest::newRow("status 0 shows 全部") << row(R"({"id":8,"status":0})") << "0"
                                             << "全部" << false << "8";
        QTest::newRow("unknown status") << row(R"({"id":9,"status":5})") << "5"
                                        << "" << false << "9";
        // A null id and a missing status both read as an empty text, and such a row cannot be
        // retransmitted.
        QTest::newRow("null and missing") << row(R"({"id":null})") << ""
                                          << "" << false << "";
        // 20261214000001 is beyond a 32-bit int and must come out with every digit. Status 2.0
        // must read as "2", not "2.0", so it still counts as failed.
        QTest::newRow("large id stays whole") << row(R"({"id":20261214000001,"status":2.0})") << "2"
                                              << "处理失败" << true << "20261214000001";
    }

    void rowValues()
    {
        QFETCH(QVariantMap, row);
        QFETCH(QString, status);
        QFETCH(QString, label);
        QFETCH(bool, retransmit);
        QFETCH(QString, id);
        QCOMPARE(TMSRequestInfo::text(row, "status"), status);
        QCOMPARE(TMSRequestInfo::statusLabel(TMSRequestInfo::text(row, "status")), label);
        // Only status 2 (处理失败) allows retransmission; 0, 1, 3 and unknown codes do not.
        QCOMPARE(TMSRequestInfo::canRetransmit(row), retransmit);
        QCOMPARE(TMSRequestInfo::text(row, "id"), id);
    }

    void acceptedNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        // The length bounds are inclusive: 6 and 15 characters pass, while 5 and 16 are refused.
        QTest::newRow("5 characters") << "A1b2C" << false;
        QTest::newRow("6 characters") << "A1b2C3" << true;
        QTest::newRow("15 characters") << "ABCDEFGHIJ12345" << true;
        QTest::newRow("16 characters") << "ABCDEFGHIJ123456" << false;
        QTest::newRow("empty") << "" << false;
        // Only ASCII letters and digits pass. Hyphens, blanks, Chinese, accented letters and
        // full-width forms are all refused.
        QTest::newRow("hyphen") << "SN-123456" << false;
        QTest::newRow("blank") << "SN 123456" << false;
        QTest::newRow("Chinese") << "终端123456" << false;
        QTest::newRow("accented letter") << "SNé123456" << false;
        QTest::newRow("full-width digits") << "ＳＮ１２３４５６" << false;
        // A trailing newline is refused, so the rule holds for the whole text and not just a
        // prefix.
        QTest::newRow("trailing newline") << "SN123456\n" << false;
    }

    void acceptedNumber()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QCOMPARE(TMSRequestInfo::isAcceptedNumber(text), accepted);
    }

    // A refused number is named by its caption: an empty one as not filled in, any other with the
    // rule it breaks; an accepted one says nothing.
    void numberProblemNamesTheField_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("problem");
        QTest::newRow("accepted") << "商户号" << "898110054110001" << "";
        QTest::newRow("empty terminal number") << "终端号" << "" << "终端号未填写";
        QTest::newRow("empty serial number") << "SN号" << "" << "SN号未填写";
        // A lone blank counts as typed, not empty, so it gets the length-and-characters message
        // instead of 未填写.
        QTest::newRow("blank is typed, not empty") << "终端号" << " " << "终端号应为6-15位英文与数字";
        QTest::newRow("too short") << "商户号" << "12345" << "商户号应为6-15位英文与数字";
        QTest::newRow("hyphen") << "SN号" << "SN-123456" << "SN号应为6-15位英文与数字";
    }

    void numberProblemNamesTheField()
    {
        QFETCH(QString, caption);
        QFETCH(QString, text);
        QFETCH(QString, problem);
        QCOMPARE(TMSRequestInfo::numberProblem(caption, text), problem);
    }
};

// Runs the tests with a core application and no widgets, since these rules need no screen.
QTEST_GUILESS_MAIN(TestTMSCore)
#include "tst_tmscore.moc"
