// The temporary work order's body and actions without a screen: what TemporaryTaskInfo sends for
// the answers a user gives (on site or not, with or without a fix, urgency, terminal, sub-branch),
// the queries of its actions with values that try to add a parameter, the merchant-number rule,
// and the merchant lookup read as the form uses it.
#include "AnswerEnvelope.h"
#include "PhotoSet.h"
#include "TemporaryTaskActions.h"
#include "TemporaryTaskInfo.h"
#include "TemporaryTaskMerchant.h"
#include "CoreTestMain.h"
#include "UserRecord.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

using Fix = SiteFix;

// Registers both types with Qt's meta-type system, so that QTest::addColumn and QFETCH can carry a
// whole form and an optional fix in each data row.
Q_DECLARE_METATYPE(TemporaryTaskInfo::Form)
Q_DECLARE_METATYPE(std::optional<SiteFix>)

namespace {

// The signed-in user behind every body and query below: the expected results take userId and orgId
// as given, empName as userName, and branchUserId as both uploadId and branchUserId, while the
// queries send orgId's value again as orgCode.
const UserRecord User(QVariantMap {{"userId", "10231"},
                                   {"orgId", "1100"},
                                   {"empName", "张伟"},
                                   {"branchUserId", "BJ0231"},
                                   {"serverUrl", "https://upload.example:8443"}});

// The sub-branch filledForm picks; the body joins its submerchantno and sumberName with a hyphen
// ("8981001-中关村大街店"), sends sumberadress as sumberAddress and keeps sumberId as the text "S1".
const QVariantMap FirstSubbranch {{"sumberName", "中关村大街店"},
                                  {"sumberId", "S1"},
                                  {"submerchantno", "8981001"},
                                  {"sumberadress", "海淀区中关村大街27号"}};
// Its sumberId is a number, and the expected body keeps 2002 as a number, so a body that turned it
// into text fails the JSON comparison.
const QVariantMap SecondSubbranch {{"sumberName", "知春路店"},
                                   {"sumberId", 2002},
                                   {"submerchantno", "8981002"},
                                   {"sumberadress", "海淀区知春路49号"}};
// The expected terStr puts terminalId before terminalNo with a semicolon between them
// ("T11000201;11000201"); the model does not show up in the body.
const QVariantMap Terminal {{"terminalNo", "11000201"}, {"terminalId", "T11000201"}, {"terTermodel", "百富 S90"}};

// A form as a user leaves it: the merchant looked up, its first sub-branch, urgency "一般".
TemporaryTaskInfo::Form filledForm()
{
    TemporaryTaskInfo::Form form;
    form.typeName = "巡检";
    // A text id, and the expected body carries it as the text "1121".
    form.branchTypeId = QVariant("1121");
    form.merchantNo = "898110054110001";
    form.merchantName = "北京华联便利店";
    form.contactPerson = "周建国";
    form.contactTel = "13811012345";
    form.remark = "收银台机具无法联网";
    form.merchant = {{"merchantId", "M110001"}, {"merchantName", "北京华联便利店"}};
    form.subbranch = FirstSubbranch;
    // The expected body lists only the first entry, the one that still has a photograph;
    // PhotoSet::record("a.jpg") is expected to go out with filePath, fileSize "1.5M", fileType "1"
    // and fileTypeName "图片".
    form.taskPicList = {QVariantMap {{"documentTypeId", "401"},
                                     {"documentTypeName", "门头照"},
                                     {"branchDocumentTypeId", "B401"},
                                     {"serviceIP", "https://upload.example:8443"},
                                     {"taskpicinfos", QVariantList {PhotoSet::record("a.jpg")}}},
                        // Its only photograph was removed again.
                        QVariantMap {{"documentTypeId", "402"},
                                     {"documentTypeName", "收银台照"},
                                     {"branchDocumentTypeId", "B402"},
                                     {"serviceIP", "https://upload.example:8443"},
                                     {"taskpicinfos", QVariantList()}}};
    // The form's info type and name do not appear on the entries here, but the expected body adds
    // them ("6", "临时工单照片") to each entry it sends.
    form.infoType = "6";
    form.infoTypeName = "临时工单照片";
    return form;
}

// The body's keys that every row shares, as a user of the filled form sends them.
QVariantMap commonBody()
{
    // The expected body leaves out the five location keys, so each row adds its own;
    // merchantAdress is an empty text, and merchantId comes from the looked-up merchant record,
    // not from merchantNo.
    return {{"userId", "10231"},
            {"orgId", "1100"},
            {"userName", "张伟"},
            {"uploadId", "BJ0231"},
            {"branchUserId", "BJ0231"},
            {"typeName", "巡检"},
            {"branchTypeId", "1121"},
            {"isExpress", "0"},
            {"merchantAdress", ""},
            {"merchantNo", "898110054110001"},
            {"merchantName", "北京华联便利店"},
            {"contactPerson", "周建国"},
            {"contactTel", "13811012345"},
            {"remark", "收银台机具无法联网"},
            {"sumberName", "8981001-中关村大街店"},
            {"sumberId", "S1"},
            {"sumberAddress", "海淀区中关村大街27号"},
            {"terStr", ""},
            {"merchantId", "M110001"},
            {"taskpicfeedbackinfos",
             QVariantList {QVariantMap {{"documentTypeId", "401"},
                                        {"documentTypeName", "门头照"},
                                        {"branchDocumentTypeId", "B401"},
                                        {"serviceIP", "https://upload.example:8443"},
                                        {"infoType", "6"},
                                        {"infoTypeName", "临时工单照片"},
                                        {"taskpicinfos",
                                         QVariantList {QVariantMap {{"filePath", "a.jpg"},
                                                                    {"fileSize", "1.5M"},
                                                                    {"fileType", "1"},
                                                                    {"fileTypeName", "图片"}}}}}}}};
}

// The second terminal's null model and the merchant's null contact fields test how nulls are read;
// the second sub-branch has no terminals at all.
const QByteArray TwoSubbranches = R"({"status":1,"statusInfo":"查询成功","merchantList":[{"merchantName":"便利店",
   "contactperson":null,"mobtel":null,"merchantId":7,"sumberList":[
   {"sumberName":"甲店","terminalList":[{"terminalNo":"T1","terTermodel":"A8"},{"terminalNo":"T2","terTermodel":null}]},
   {"sumberName":"乙店","terminalList":[]}]}]})";
// The merchant is found but has an empty sub-branch list, which is a different case from a list
// that is absent.
const QByteArray NoSubbranch = R"({"status":1,"statusInfo":"查询成功","merchantList":[{"merchantName":"便利店","sumberList":[]}]})";

// Adds or overwrites every key in changes, then drops the keys in removed, so a key that is both
// changed and removed ends up absent; body is taken by value, so the caller's map stays as it was.
QVariantMap with(QVariantMap body, const QVariantMap &changes, const QStringList &removed = {})
{
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        body.insert(it.key(), it.value());
    for (const QString &key : removed)
        body.remove(key);
    return body;
}

// What goes over the wire: the JSON text, so a key with a null or an object shows as such.
QJsonObject wire(const QVariantMap &body)
{
    // Comparing JSON objects rather than QVariantMaps makes types matter: the number 2002 and the
    // text "2002" differ, and a key set to null is not the same as a missing key.
    return QJsonDocument::fromVariant(body).object();
}

} // namespace

// Runs without any screen: each slot calls TemporaryTaskInfo, TemporaryTaskActions,
// TemporaryTaskMerchant and AnswerEnvelope directly and compares what they return.
class TestTemporaryTaskInfo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void body_data()
    {
        QTest::addColumn<TemporaryTaskInfo::Form>("form");
        QTest::addColumn<bool>("atSite");
        QTest::addColumn<std::optional<Fix>>("fix");
        QTest::addColumn<QVariantMap>("expected");

        // The fix's texts go out unchanged, the same latitude and longitude in both the gps* pair
        // and the plain pair.
        const std::optional<Fix> fix = Fix {"39.98345", "116.31629"};
        // What any off-site answer sends: isLocation "0" and the four coordinates as the text "0",
        // whether or not a fix exists.
        const QVariantMap nowhere {{"isLocation", "0"},
                                   {"gpsLatitude", "0"},
                                   {"gpsLongitude", "0"},
                                   {"latitude", "0"},
                                   {"longitude", "0"}};

        // The user answered off site, so the fix is ignored even though one was taken.
        QTest::newRow("否 with a fix: zeros") << filledForm() << false << fix << with(commonBody(), nowhere);
        QTest::newRow("否 without a fix: zeros")
            << filledForm() << false << std::optional<Fix>() << with(commonBody(), nowhere);
        QTest::newRow("是 with a fix") << filledForm() << true << fix
                                      << with(commonBody(), {{"isLocation", "1"},
                                                             {"gpsLatitude", "39.98345"},
                                                             {"gpsLongitude", "116.31629"},
                                                             {"latitude", "39.98345"},
                                                             {"longitude", "116.31629"}});
        // When the user is on site but has no fix, the coordinate keys are absent altogether,
        // neither zero nor null, and the wire comparison catches either mistake.
        QTest::newRow("是 without a fix: the four keys left out")
            << filledForm() << true << std::optional<Fix>() << with(commonBody(), {{"isLocation", "1"}});

        TemporaryTaskInfo::Form urgent = filledForm();
        urgent.urgency = TemporaryTaskInfo::Urgent;
        // with(nowhere, ...) adds isExpress "1" to the off-site keys, and that merged map then
        // overwrites the "0" in commonBody.
        QTest::newRow("紧急") << urgent << false << fix << with(commonBody(), with(nowhere, {{"isExpress", "1"}}));

        TemporaryTaskInfo::Form terminal = filledForm();
        terminal.subbranch = SecondSubbranch;
        terminal.terminal = Terminal;
        // Changing the sub-branch changes the sumberName prefix (8981002), the address and the id
        // type together, and the chosen terminal fills terStr.
        QTest::newRow("second sub-branch and its terminal: the record's address, its id as given")
            << terminal << false << fix
            << with(commonBody(), with(nowhere, {{"sumberName", "8981002-知春路店"},
                                                 {"sumberId", 2002},
                                                 {"sumberAddress", "海淀区知春路49号"},
                                                 {"terStr", "T11000201;11000201"}}));

        // A default Form with no merchant lookup: the expected body has no sumberId,
        // sumberAddress, merchantId or branchTypeId keys at all, while sumberName, terStr and the
        // other texts go out empty and the photograph list is empty.
        TemporaryTaskInfo::Form none;
        none.remark = "无商户";
        QTest::newRow("no lookup yet: no sub-branch, merchant id or business type id")
            << none << false << std::optional<Fix>()
            << with(nowhere, {{"taskpicfeedbackinfos", QVariantList()},
                              {"userId", "10231"},
                              {"orgId", "1100"},
                              {"userName", "张伟"},
                              {"uploadId", "BJ0231"},
                              {"branchUserId", "BJ0231"},
                              {"typeName", ""},
                              {"isExpress", "0"},
                              {"merchantAdress", ""},
                              {"merchantNo", ""},
                              {"merchantName", ""},
                              {"contactPerson", ""},
                              {"contactTel", ""},
                              {"remark", "无商户"},
                              {"sumberName", ""},
                              {"terStr", ""}});

        // The first photograph entry of a list, with those keys changed.
        auto firstEntryWith = [](QVariantList entries, const QVariantMap &changes) {
            // Requires a non-empty list; it works on a copy, so the list the caller passed in is
            // left unchanged.
            entries.replace(0, with(entries.first().toMap(), changes));
            return entries;
        };
        TemporaryTaskInfo::Form unknownInfo = filledForm();
        // A cleared info type is still sent as empty texts on the entry, not left out.
        unknownInfo.infoType.clear();
        unknownInfo.infoTypeName.clear();
        QVariantMap unknownBody = with(commonBody(), nowhere);
        unknownBody.insert("taskpicfeedbackinfos", firstEntryWith(unknownBody.value("taskpicfeedbackinfos").toList(),
                                                                  {{"infoType", ""}, {"infoTypeName", ""}}));
        QTest::newRow("info type unknown: empty texts") << unknownInfo << false << fix << unknownBody;

        // The back end changed the info type after the entry's photograph: the entry keeps its own.
        const QVariantMap own {{"infoType", "5"}, {"infoTypeName", "门头照片"}};
        TemporaryTaskInfo::Form ownInfo = filledForm();
        // The entry's own "5" wins over the form's "6", both in the form and in the expected body.
        ownInfo.taskPicList = firstEntryWith(ownInfo.taskPicList, own);
        QVariantMap ownBody = with(commonBody(), nowhere);
        ownBody.insert("taskpicfeedbackinfos", firstEntryWith(ownBody.value("taskpicfeedbackinfos").toList(), own));
        QTest::newRow("an entry's own info type") << ownInfo << false << fix << ownBody;
    }

    void body()
    {
        QFETCH(TemporaryTaskInfo::Form, form);
        QFETCH(bool, atSite);
        QFETCH(std::optional<Fix>, fix);
        QFETCH(QVariantMap, expected);
        const QVariantMap body = TemporaryTaskInfo::make(User, form, atSite, fix);
        QCOMPARE(wire(body), wire(expected));
        // The info type is a text wherever it goes, never an object.
        for (const QJsonValue &entry : wire(body).value("taskpicfeedbackinfos").toArray()) {
            // Checked through JSON: a map, a number or a null sent for the info type would fail
            // here, even where the map comparison above had nothing to compare.
            QVERIFY(entry.toObject().value("infoType").isString());
            QVERIFY(entry.toObject().value("infoTypeName").isString());
        }
    }

    void actions_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        // Parameters go in the order orgId, userId, merchantNo, orgCode, and orgCode repeats
        // orgId's value 1100.
        QTest::newRow("merchant lookup")
            << TemporaryTaskActions::merchantInfo(User, "898110054110001")
            << "businessManage/getMerchantInfo?orgId=1100&userId=10231&merchantNo=898110054110001&orgCode=1100";
        // Each reserved character is percent-encoded: "&" becomes %26, "=" %3D, the space %20 and
        // "#" %23, so the text stays inside merchantNo instead of adding an orgId parameter.
        QTest::newRow("merchant lookup: a handed-over number cannot add a parameter")
            << TemporaryTaskActions::merchantInfo(User, "1&orgId=9 #")
            << "businessManage/getMerchantInfo?orgId=1100&userId=10231&merchantNo=1%26orgId%3D9%20%23&orgCode=1100";
        QTest::newRow("business types") << TemporaryTaskActions::occasionalTaskType(User)
                                        << "taskManage/getOccasionalTaskType?orgId=1100&userId=10231&orgCode=1100";
        // The second argument becomes branchTaskTypeId, and its "&" is encoded as %26; this action
        // puts userId first and taskTypeId after orgCode.
        QTest::newRow("document types")
            << TemporaryTaskActions::taskTempDocument(User, "21", "11&21")
            << "taskManage/getTaskTempDocument?userId=10231&orgId=1100&orgCode=1100&taskTypeId=21"
               "&branchTaskTypeId=11%2621";
        QTest::newRow("info type") << TemporaryTaskActions::documentHostType(User)
                                   << "taskManage/getDocumentHostType?userId=10231&orgCode=1100";
        QTest::newRow("the work order: built once, the literal '?' and '&' kept")
            << TemporaryTaskActions::temporaryTask(User) << "taskManage/temporaryTask?userId=10231&orgCode=1100";
        const UserRecord odd(QVariantMap {{"userId", "王 芳"}, {"orgId", "11%00"}});
        // The name's UTF-8 bytes and its space are percent-encoded, and the "%" in "11%00" becomes
        // %25 only once, giving "11%2500"; encoding it twice would give %252500.
        QTest::newRow("the work order: each value escaped once")
            << TemporaryTaskActions::temporaryTask(odd)
            << "taskManage/temporaryTask?userId=%E7%8E%8B%20%E8%8A%B3&orgCode=11%2500";
    }

    void actions()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(path, expected);
    }

    void merchantNumberRule_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        // Together these rows accept only non-empty ASCII letters and digits: spaces, "&", "=", a
        // hyphen, Chinese characters and full-width digits are all rejected.
        QTest::newRow("digits") << "898110054110001" << true;
        QTest::newRow("letters and digits") << "BJ2024a01" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("a parameter") << "1&orgId=2" << false;
        QTest::newRow("space inside") << "8981 1005" << false;
        QTest::newRow("Chinese") << "商户01" << false;
        QTest::newRow("full-width digits") << "８９８" << false;
        QTest::newRow("a hyphen") << "898-110" << false;
    }

    void merchantNumberRule()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QCOMPARE(TemporaryTaskActions::isMerchantNumber(text), accepted);
    }

    void lookupAnswer_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QStringList>("subbranches");
        QTest::addColumn<QStringList>("firstTerminals");
        // A terminal row reads "终端编号:<number> 终端型号:<model>", and a null model leaves an empty text
        // after the colon.
        QTest::newRow("two sub-branches")
            << TwoSubbranches
            << true << QStringList {"甲店", "乙店"} << QStringList {"终端编号:T1 终端型号:A8", "终端编号:T2 终端型号:"};
        QTest::newRow("no sub-branch") << NoSubbranch
                                       << true << QStringList() << QStringList();
        // A merchant record without a sumberList key still counts as found, with no sub-branches.
        QTest::newRow("sub-branches missing") << QByteArray(R"({"status":1,"merchantList":[{"merchantName":"x"}]})")
                                              << true << QStringList() << QStringList();
        // The last three rows yield no merchant: an empty list, a missing list, and a list whose
        // first item is not an object.
        QTest::newRow("empty merchant list") << QByteArray(R"({"status":1,"statusInfo":"查询成功","merchantList":[]})")
                                             << false << QStringList() << QStringList();
        QTest::newRow("no merchant list") << QByteArray(R"({"status":1,"statusInfo":"查询成功"})") << false
                                          << QStringList() << QStringList();
        QTest::newRow("a merchant that is no record") << QByteArray(R"({"status":1,"merchantList":["x"]})") << false
                                                      << QStringList() << QStringList();
    }

    void lookupAnswer()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, found);
        QFETCH(QStringList, subbranches);
        QFETCH(QStringList, firstTerminals);
        // The raw answer is first decoded by AnswerEnvelope, and only that decoded result is
        // handed to fromAnswer.
        const auto merchant = TemporaryTaskMerchant::fromAnswer(AnswerEnvelope::decode(QString::fromUtf8(answer)));
        QCOMPARE(merchant.has_value(), found);
        if (!merchant)
            return;
        QCOMPARE(merchant->subbranchNames(), subbranches);
        QStringList rows;
        // Terminals of sub-branch 0; for a merchant without sub-branches this is expected to be
        // empty, not a failure.
        for (const QVariant &terminal : merchant->terminals(0))
            rows << TemporaryTaskMerchant::terminalRow(terminal.toMap());
        QCOMPARE(rows, firstTerminals);
        // A sub-branch past the end is nothing, never a read past it.
        QVERIFY(merchant->subbranch(subbranches.size()).isEmpty());
        QVERIFY(merchant->terminals(-1).isEmpty());
    }

    // What the user reads once the work order went: that it was created, and its number where
    // the answer names one (a text or a number); an answer without one, or none at all, says it
    // without.
    void createdText_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("shown");
        QTest::newRow("no number") << R"({"status":1,"statusInfo":"临时工单提交成功"})" << "临时工单已创建";
        QTest::newRow("its number") << R"({"status":1,"statusInfo":"提交成功","taskNo":"LS202503050001"})"
                                    << "临时工单已创建，工单编号：LS202503050001";
        QTest::newRow("a number as a number") << R"({"status":1,"taskNo":20250305})"
                                              << "临时工单已创建，工单编号：20250305";
        // A number made only of spaces counts as no number.
        QTest::newRow("an empty number") << R"({"status":1,"taskNo":"  "})" << "临时工单已创建";
        // Neither an empty answer nor a non-JSON answer stops the created text from showing; only
        // the number part is dropped.
        QTest::newRow("no answer kept") << "" << "临时工单已创建";
        QTest::newRow("not JSON") << "<html>ok</html>" << "临时工单已创建";
    }

    void createdText()
    {
        QFETCH(QString, answer);
        QFETCH(QString, shown);
        QCOMPARE(TemporaryTaskInfo::createdText(answer), shown);
    }
};

FIELDPAD_CORE_TEST_MAIN(TestTemporaryTaskInfo)
#include "tst_temporarytaskinfo.moc"
