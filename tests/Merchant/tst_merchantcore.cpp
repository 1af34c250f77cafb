// The merchant lookup's rules as values: the queries the three actions send (typed values escaped
// so that they cannot add or cut a parameter, the literal parts exact), how numbers and texts of
// the back end's records are shown, and the organisation's name.
#include "MerchantActions.h"
#include "MerchantValues.h"
#include "CoreTestMain.h"
#include "UserRecord.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QUrlQuery>

namespace {

// The signed-in user of every query here. userId 10231 and orgId 1100 are what each expected path
// carries as "userId" and "orgCode", unless an action is given another organisation.
UserRecord zhangwei()
{
    return UserRecord(QVariantMap {{"userId", "10231"}, {"orgId", "1100"}});
}

} // namespace

class TestMerchantCore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row expects head, then only the filled fields in the fixed order merchantName,
    // merchantNo, terminNo, then tail, and an empty field leaves its parameter out. Typed text is
    // percent-encoded: '&' becomes %26, '=' becomes %3D, a blank becomes %20, and non-ASCII text
    // is encoded byte by byte.
    void searchQuery_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("merchantNo");
        QTest::addColumn<QString>("terminalNo");
        QTest::addColumn<QString>("path");
        const QString head = "businessManage/getStockMerchantInfo?userId=10231&orgCode=1100";
        const QString tail = "&pageSize=100&pageNo=1";
        QTest::newRow("all empty") << ""
                                   << ""
                                   << "" << head + tail;
        QTest::newRow("only the terminal number") << ""
                                                  << ""
                                                  << "11000101" << head + "&terminNo=11000101" + tail;
        QTest::newRow("Chinese name with a blank")
            << "华联 便利店"
            << ""
            << "" << head + "&merchantName=%E5%8D%8E%E8%81%94%20%E4%BE%BF%E5%88%A9%E5%BA%97" + tail;
        QTest::newRow("all three, in order")
            << "华联"
            << "8981100"
            << "110001" << head + "&merchantName=%E5%8D%8E%E8%81%94&merchantNo=8981100&terminNo=110001" + tail;
        // Left unescaped, this name would put a second pageSize=1 before the tail's pageSize=100;
        // the expected %26 and %3D keep it inside the one merchantName value.
        QTest::newRow("& in the name") << "A&pageSize=1"
                                       << ""
                                       << "" << head + "&merchantName=A%26pageSize%3D1" + tail;
        QTest::newRow("& in the merchant number") << ""
                                                  << "898&orgCode=3100"
                                                  << "" << head + "&merchantNo=898%26orgCode%3D3100" + tail;
        QTest::newRow("& in the terminal number") << ""
                                                  << ""
                                                  << "1 &pageNo=2" << head + "&terminNo=1%20%26pageNo%3D2" + tail;
        // Blanks are typed text like any other: the field counts as filled.
        QTest::newRow("only blanks") << " "
                                     << ""
                                     << "" << head + "&merchantName=%20" + tail;
    }

    // The built string must equal the expected path exactly, and when parsed back it must keep the
    // fixed parameters and return each typed value unchanged.
    void searchQuery()
    {
        QFETCH(QString, name);
        QFETCH(QString, merchantNo);
        QFETCH(QString, terminalNo);
        QFETCH(QString, path);
        const QString built = MerchantActions::stockMerchants(zhangwei(), {name, merchantNo, terminalNo});
        QCOMPARE(built, path);
        // Whatever was typed, the back end reads back exactly that, and no other parameter changes.
        const QUrlQuery query(built.section('?', 1));
        // queryItemValue returns the first match, so a leaked pageSize=1 from the name row,
        // standing before the tail, would read here as "1".
        QCOMPARE(query.queryItemValue("pageSize"), QStringLiteral("100"));
        QCOMPARE(query.queryItemValue("pageNo"), QStringLiteral("1"));
        QCOMPARE(query.queryItemValue("orgCode"), QStringLiteral("1100"));
        // An empty field has no parameter to read back. FullyDecoded turns %20 back into a blank
        // and the encoded bytes back into the typed characters.
        if (!name.isEmpty())
            QCOMPARE(query.queryItemValue("merchantName", QUrl::FullyDecoded), name);
        if (!merchantNo.isEmpty())
            QCOMPARE(query.queryItemValue("merchantNo", QUrl::FullyDecoded), merchantNo);
        if (!terminalNo.isEmpty())
            QCOMPARE(query.queryItemValue("terminNo", QUrl::FullyDecoded), terminalNo);
    }

    // The branch action sends "userId" empty whoever asks; the applications go with the
    // merchant's organisation, not the user's.
    void branchAndApplicationQueries()
    {
        QCOMPARE(MerchantActions::branches(zhangwei(), "M110001"),
                 QStringLiteral("businessManage/getStockMerchantSubmerInfo?userId=&orgCode=1100&merchantId=M110001"
                                "&pageSize=100&pageNo=1"));
        // The merchant id is escaped like the search fields: the blank, '&' and '=' become %20,
        // %26 and %3D.
        QCOMPARE(
            MerchantActions::branches(zhangwei(), "M 1&x=2"),
            QStringLiteral("businessManage/getStockMerchantSubmerInfo?userId=&orgCode=1100&merchantId=M%201%26x%3D2"
                           "&pageSize=100&pageNo=1"));
        // orgCode is the passed "3100", not the user's 1100, while userId stays the user's 10231.
        QCOMPARE(
            MerchantActions::applications(zhangwei(), "3100", "M310008"),
            QStringLiteral("businessManage/getStockMerchantMultAppInfo?userId=10231&orgCode=3100&merchantId=M310008"
                           "&pageSize=100&pageNo=1"));
    }

    // Numbers as the JSON answer decodes them, within a record.
    void shownFromAnAnswer()
    {
        // The numbers go through a real JSON parse, so shown() sees them as decoded. The expected
        // texts are plain decimals, with no exponent such as 5e-05.
        const QVariantMap app
            = QJsonDocument::fromJson(
                  R"({"fixedrate": 5e-05, "leastmoney": 0, "mostmoney": 1000000, "depositBank": "招商银行"})")
                  .object()
                  .toVariantMap();
        QCOMPARE(MerchantValues::shown(app, "fixedrate"), QStringLiteral("0.00005"));
        QCOMPARE(MerchantValues::shown(app, "leastmoney"), QStringLiteral("0"));
        QCOMPARE(MerchantValues::shown(app, "mostmoney"), QStringLiteral("1000000"));
        QCOMPARE(MerchantValues::shown(app, "depositBank"), QStringLiteral("招商银行"));
        // A key the record lacks gives a null string.
        QCOMPARE(MerchantValues::shown(app, "settlementaccntNo"), QString());
    }

    void organisationName()
    {
        // The dictionary maps both ways, code to name and name to code, and the lookup is by code.
        const QVariantMap orgDic {{"1100", "北京分公司"}, {"北京分公司", "1100"}};
        QCOMPARE(MerchantValues::organisationName(orgDic, "1100"), QStringLiteral("北京分公司"));
        // An unknown code, an empty dictionary and an empty code each give a null string.
        QCOMPARE(MerchantValues::organisationName(orgDic, "3100"), QString());
        QCOMPARE(MerchantValues::organisationName({}, "1100"), QString());
        QCOMPARE(MerchantValues::organisationName(orgDic, ""), QString());
    }

    void terminals()
    {
        const QVariantList list {QVariantMap {{"terminalId", "1"}}, QVariantMap {{"terminalId", "2"}}};
        QCOMPARE(MerchantValues::terminals({{"terminalInfo", list}}), list);
        QVERIFY(MerchantValues::terminals({}).isEmpty());
        // No key, or a value that is not a list, gives an empty list.
        QVERIFY(MerchantValues::terminals({{"terminalInfo", "none"}}).isEmpty());
    }
};

FIELDPAD_CORE_TEST_MAIN(TestMerchantCore)
#include "tst_merchantcore.moc"
