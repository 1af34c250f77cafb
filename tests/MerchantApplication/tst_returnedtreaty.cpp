// A returned application as values: the back end's record mapped into MerInfo (the key table,
// null and missing keys, the crossed names, the serial numbers where sent), the record the form
// receives, the list's date of collection in the device's time zone, the tick list and the
// actions' paths with their escaping.
#include "ReturnedTreaty.h"
#include "CoreTestMain.h"
#include "TreatyResend.h"
#include "TreatyReturnActions.h"
#include "TreatyReturnListModel.h"
#include "UserRecord.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>

namespace {

const QVariant NoValue;

// (Raw string literals here trip up moc.)
QVariantMap merchantInfo(const char *json)
{
    return QJsonDocument::fromJson(json).object().toVariantMap();
}

UserRecord user()
{
    return UserRecord({{QStringLiteral("userId"), QStringLiteral("10231")}, {QStringLiteral("orgId"), QStringLiteral("1100")}});
}

} // namespace

class TestReturnedTreaty : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row: the record's key and value as the back end sent it, the MerInfo field and the
    // value it must hold (NoValue: no value at all).
    void keyMap_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("expected");

        QTest::newRow("account number (a number stays one)") << QByteArray("{\"accountNo\": 1}") << "fBankCount" << QVariant(1.0);
        QTest::newRow("account bank") << QByteArray("{\"accountBank\": 2}") << "fBankNum" << QVariant(2.0);
        QTest::newRow("account name") << QByteArray("{\"accountName\": 3}") << "fBankName" << QVariant(3.0);
        QTest::newRow("text stays text") << QByteArray("{\"merchantName\": \"悦来轩\"}") << "merName" << QVariant("悦来轩");
        QTest::newRow("collectTime into recordTime")
            << QByteArray("{\"collectTime\": 1741590000000}") << "recordTime" << QVariant(1741590000000.0);
        QTest::newRow("protocolId into recordId") << QByteArray("{\"protocolId\": \"TH-1\"}") << "recordId" << QVariant("TH-1");
        QTest::newRow("managerName crosses") << QByteArray("{\"managerName\": \"张伟\"}") << "cCustomerMasterName"
                                             << QVariant("张伟");
        QTest::newRow("expiry as milliseconds") << QByteArray("{\"licenseDeadline\": 2240000000000}")
                                                << "cRegisterExpiration" << QVariant(2240000000000.0);
        QTest::newRow("null becomes empty text") << QByteArray("{\"legalCardNo\": null}") << "cCorCerNum" << QVariant("");
        QTest::newRow("missing stays absent") << QByteArray("{\"merchantName\": \"x\"}") << "cCorCerNum" << NoValue;
        QTest::newRow("a MerInfo name is no server key") << QByteArray("{\"merName\": \"x\", \"fBankCount\": \"9\"}")
                                                         << "merName" << NoValue;
        QTest::newRow("serial number where sent") << QByteArray("{\"terminalSN\": \"SN1\"}") << "terminalSN" << QVariant("SN1");
        QTest::newRow("deposit number sent null") << QByteArray("{\"depositSN\": null}") << "depositSN" << QVariant("");
        QTest::newRow("service number not sent") << QByteArray("{\"terminalSN\": \"SN1\"}") << "terminalServiceSN"
                                                  << NoValue;
    }
    void keyMap()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, field);
        QFETCH(QVariant, expected);
        const QVariantMap dictionary = ReturnedTreaty::merInfoOf(merchantInfo(json.constData())).toDictionary();
        if (!expected.isValid()) {
            QVERIFY2(!dictionary.contains(field), qPrintable(field));
            return;
        }
        // As JSON: a number stays a number of that value, a text a text.
        QCOMPARE(QJsonValue::fromVariant(dictionary.value(field)), QJsonValue::fromVariant(expected));
    }

    // Every key of the table filled: 45 distinct fields, every MerInfo field, each from its own
    // key.
    void keyMapCoversMerInfo()
    {
        const auto &map = ReturnedTreaty::RejectMerchKeyMap();
        QCOMPARE(map.size(), 45);
        QVariantMap record;
        for (const auto &[key, field] : map)
            record.insert(key, QString(QStringLiteral("v-") + key));
        const QVariantMap dictionary = ReturnedTreaty::merInfoOf(record).toDictionary();
        QCOMPARE(dictionary.size(), 45);
        for (const auto &[key, field] : map)
            QCOMPARE(dictionary.value(field).toString(), QString(QStringLiteral("v-") + key));
        QSet<QString> unfilled;
        for (const QString &name : RecordFields::names<MerInfo>())
            if (!dictionary.contains(name))
                unfilled.insert(name);
        QCOMPARE(unfilled, QSet<QString>());
    }

    // The form gets the MerInfo and an empty photo list, the "protocolId" as it came as the
    // application's id, and nothing else.
    void treatyInfoForTheForm()
    {
        const TreatyInfo treaty = ReturnedTreaty::treatyInfoOf(
            merchantInfo("{\"protocolId\": 30017, \"merchantName\": \"惠民便利\", \"remark\": null}"));
        QCOMPARE(treaty.recordId, QVariant(30017.0));
        const QVariantMap submitted = treaty.submitted();
        QCOMPARE(submitted.keys(), (QStringList {"merInfo", "merPhotoList"}));
        QCOMPARE(submitted.value("merPhotoList").toList(), QVariantList());
        const QVariantMap merInfo = submitted.value("merInfo").toMap();
        QCOMPARE(merInfo.value("recordId"), QVariant(30017.0));
        QCOMPARE(merInfo.value("merName"), QVariant("惠民便利"));
        QCOMPARE(merInfo.value("remark"), QVariant(""));
        QCOMPARE(treaty.toDictionary().keys(), (QStringList {"recordId", "submitDict"}));
    }

    void collectDate_data()
    {
        QTest::addColumn<QVariant>("collectTime");
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("expected");

        // 2025-03-02 16:30 UTC: already the 3rd in Beijing, still the 2nd in New York.
        const qint64 ms = 1740933000000;
        QTest::newRow("number, Beijing") << QVariant(double(ms)) << QByteArray("Asia/Shanghai") << "2025-03-03";
        QTest::newRow("number, New York") << QVariant(double(ms)) << QByteArray("America/New_York") << "2025-03-02";
        QTest::newRow("numeric text") << QVariant(QString::number(ms)) << QByteArray("Asia/Shanghai") << "2025-03-03";
        QTest::newRow("whole number") << QVariant(ms) << QByteArray("UTC") << "2025-03-02";
        QTest::newRow("null made empty: 0 ms, east of UTC") << QVariant(QString()) << QByteArray("Asia/Shanghai")
                                                            << "1970-01-01";
        QTest::newRow("0 ms west of UTC") << QVariant(0) << QByteArray("America/New_York") << "1969-12-31";
        QTest::newRow("not a number reads 0") << QVariant("昨天") << QByteArray("UTC") << "1970-01-01";
    }
    void collectDate()
    {
        QFETCH(QVariant, collectTime);
        QFETCH(QByteArray, zone);
        QFETCH(QString, expected);
        QCOMPARE(ReturnedTreaty::collectDate(collectTime, QTimeZone(zone)), expected);
    }

    // Without a zone the device's own is taken.
    void collectDateInTheDevicesZone()
    {
        const qint64 ms = 1740933000000;
        QCOMPARE(ReturnedTreaty::collectDate(QVariant(double(ms))),
                 QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime).toString("yyyy-MM-dd"));
    }

    void actionPaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");

        QTest::newRow("list") << TreatyReturnActions::list(user())
                              << "businessManage/getRejectMerchs?userId=10231&orgCode=1100&pageNo=1&pageSize=10000";
        QTest::newRow("delete a, b, c") << TreatyReturnActions::deleteMerchants(user(), {"a", "b", "c"})
                                        << "businessManage/deleteMerchant?protocolIds=a,b,c&userId=10231&orgCode=1100";
        QTest::newRow("delete the last alone") << TreatyReturnActions::deleteMerchants(user(), {"c"})
                                               << "businessManage/deleteMerchant?protocolIds=c&userId=10231&orgCode=1100";
        QTest::newRow("delete escapes each id")
            << TreatyReturnActions::deleteMerchants(user(), {"x&y=1", "a,b"})
            << "businessManage/deleteMerchant?protocolIds=x%26y%3D1,a%2Cb&userId=10231&orgCode=1100";
        QTest::newRow("detail") << TreatyReturnActions::detail(user(), "TH 1#")
                                << "businessManage/getRejectMerchById?protocolId=TH%201%23&userId=10231&orgCode=1100";
        QTest::newRow("update") << TreatyReturnActions::updateMerchantInfo(user())
                                << "/businessManage/updateMerchantInfo?userId=10231&orgCode=1100";
    }
    void actionPaths()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(path, expected);
    }

    // What the re-sending is given: the text as a one-element array on the double-slashed path,
    // the photographs the dictionary names, a fresh "uuid", the network; its journal under the
    // application's id, or, without one, under the id its MerInfo carries (a number in digits).
    void resendOrder()
    {
        const QVariantMap dictionary {
            {"merInfo", QVariantMap {{"recordId", 30017.0}}},
            {"merPhotoList", QVariantList {QVariantMap {{"filePath", "a.jpg"}}, QVariantMap {{"filePath", "b.jpg"}}}}};
        const SubmissionJob::Order order = TreatyResend::order(dictionary, "TH-1", 1, user());
        QCOMPARE(order.text.path, TreatyReturnActions::updateMerchantInfo(user()));
        QCOMPARE(order.text.body, QVariant(QVariantList {dictionary}));
        QCOMPARE(order.fileNames, (QStringList {"a.jpg", "b.jpg"}));
        QCOMPARE(order.recordId.size(), 36);
        QCOMPARE(order.uploadType, 1);
        QCOMPARE(order.kind.name, QStringLiteral("merChant"));
        QCOMPARE(order.journal->identity(), TreatyResend::journalPath("TH-1"));
        QCOMPARE(TreatyResend::order(dictionary, QString(), 0, user()).journal->identity(),
                 TreatyResend::journalPath("30017"));
    }

    // The ticks belong to the rows by position; the ids of the ticked ones come in row order, a
    // number without a decimal tail.
    void ticks()
    {
        TreatyReturnListModel model;
        model.setRows({QVariantMap {{"protocolId", "a"}}, QVariantMap {{"protocolId", 20.0}},
                                  QVariantMap {{"protocolId", "c"}}});
        QCOMPARE(model.selectArr(), (QList<int> {0, 0, 0}));
        QVERIFY(model.tickedProtocolIds().isEmpty());
        QVERIFY(model.flipTick(2));
        QVERIFY(model.flipTick(1));
        QVERIFY(!model.flipTick(3));
        QCOMPARE(model.tickedProtocolIds(), (QStringList {"20", "c"}));
        model.setAllTicks(true);
        QCOMPARE(model.tickedProtocolIds(), (QStringList {"a", "20", "c"}));
        model.setRows({QVariantMap {{"protocolId", "d"}}});
        QCOMPARE(model.selectArr(), (QList<int> {0}));
    }
};

FIELDPAD_CORE_TEST_MAIN(TestReturnedTreaty)
#include "tst_returnedtreaty.moc"
