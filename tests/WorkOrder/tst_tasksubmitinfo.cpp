// The submission record made from the pages' values, without a widget: for each combination of
// pages the whole record as it goes over the wire, with the base keys, the work order's keys, the
// positions the on-site answer allows, the signature, the photographs and the record key of each
// page (the fault page's "deviceFaultinfo" among them).
#include "TaskAction.h"
#include "TaskSubmitInfo.h"
#include "CoreTestMain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using TaskSubmitInfo::Input;
using TaskSubmitInfo::Step;
namespace V = TaskPageValues;

// Registers Input with the meta-type system so that QTest::addColumn<Input> and QFETCH(Input, ...)
// can store and read rows of this type.
Q_DECLARE_METATYPE(TaskSubmitInfo::Input)

namespace {

// Turns a JSON object literal into the variant map that Input and the page values hold.
QVariantMap object(const char *text)
{
    // QJsonDocument::object() returns an empty object when the text is not a JSON object, so a
    // malformed fixture becomes an empty map instead of failing.
    return QJsonDocument::fromJson(text).object().toVariantMap();
}

// Turns a JSON array literal into a variant list, used for device lists, picture lists and the
// server's form.
QVariantList array(const char *text)
{
    // A malformed or non-array literal yields an empty list, again without any error.
    return QJsonDocument::fromJson(text).array().toVariantList();
}

// The work order's detail record: two terminals.
const char *Task = R"({"taskId": "30001", "branchTaskId": "B30001", "taskNo": "GD2025030001", "reqNo": "R1",
  "branchManagerId": "M7", "managerName": "刘晓东", "merchantNo": "811005800001",
  "startDate": "2025-03-01 09:00:00", "customerId": "C9", "branchTaskTypeId": "B3", "taskTypeName": "新装机",
  "terminalList": [
    {"terminalNo": "13300010", "terminalId": "T300010", "remark": "收银台1号", "deviceInfoList": []},
    {"terminalNo": "13300011", "terminalId": "T300011", "remark": "收银台2号"}]})";

// A submission of these steps by user 10231 of organisation 1100 at 14:30:05 on 6 March 2025.
Input input(const QList<Step> &steps, bool atScene = true, bool fix = true)
{
    // The fixed user, organisation, feedback id and clock make every expected record below exact
    // and repeatable.
    Input in;
    in.steps = steps;
    // Every row shares this detail record, so the order's keys and both terminals recur in each
    // expectation that carries them.
    in.task = object(Task);
    in.userId = QStringLiteral("10231");
    in.orgId = QStringLiteral("1100");
    // Each page's base block repeats this value as "taskFeedBackId".
    in.feedbackId = QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF");
    // The expected rows show the position only when on site and a fix exists: off site, the fixed
    // coordinates still come out as empty strings.
    in.isAtScene = atScene;
    // With fix false the coordinates stay default-constructed, and the expectation then has "" for
    // every latitude and longitude.
    if (fix) {
        in.gpsLatitude = QStringLiteral("39.90872");
        in.gpsLongitude = QStringLiteral("116.39750");
    }
    // The expected completeDate and feedBackDate strings are formatted from this fixed moment.
    in.now = QDateTime(QDate(2025, 3, 6), QTime(14, 30, 5));
    return in;
}

// Builds the construction page's answers around a chosen state; the remaining fields stay the same
// in every row that uses it.
V::Construction construction(const QString &state)
{
    V::Construction values;
    values.constructStatus = state;
    values.remark = QStringLiteral("等商户开门");
    // The markup must come through untouched: the expected taskDesc holds the same tags.
    values.taskDesc = QStringLiteral("<b>门店</b>未营业");
    // In the record this single device gains "branchTaskTypeID", copied from the order's
    // "branchTaskTypeId".
    values.devices = array(R"([{"terminalNo": "13300010", "terminalId": "T300010", "deviceType": "POS终端",
      "serialNo": "SN1", "states": "3", "remark": "收银台1号"}])");
    return values;
}

} // namespace

// The test bodies are defined below the class: moc cannot read raw string literals inside it.
class TestTaskSubmitInfo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void record_data();
    void record();
};

// Qt Test pairs this data function with record() by its _data suffix and runs record() once per
// row.
void TestTaskSubmitInfo::record_data()
{
    QTest::addColumn<Input>("input");
    // Held as text and parsed in record(), so the rows read as the JSON that is posted.
    QTest::addColumn<QByteArray>("expected");

    // Pages that have no fields add no key, so locationInfo is the only key left.
    QTest::newRow("pages without fields: the position only")
        << input({{TaskAction::Video, {}}, {TaskAction::Training, {}}, {TaskAction::Questionnaire, {}}})
        << QByteArray(R"({"locationInfo": {"latitude": "39.90872", "longitude": "116.39750"}})");
    QTest::newRow("on site without a fix: empty positions")
        << input({{TaskAction::TrainingFeedback, {}}}, true, false)
        << QByteArray(R"({"locationInfo": {"latitude": "", "longitude": ""}})");

    // The state "2" reaches constructStatus and also every terminal of the order, including the
    // second terminal, which has no deviceInfoList.
    QTest::newRow("construction on site: its answers, the base keys, the order's keys, the fix")
        << input({{TaskAction::Construction, construction("2")}}) << QByteArray(R"({
  "taskfeedbackinfo": {"backcauses": "", "feedbackType": "0", "constructStatus": "2",
    "completeDate": "2025-03-06 14:30:05", "taskDesc": "<b>门店</b>未营业", "remark": "等商户开门",
    "taskFeedBackId": "6F9619FF-8B86-D011-B42D-00C04FC964FF", "userId": "10231", "taskId": "30001",
    "branchTaskId": "B30001", "taskNo": "GD2025030001", "orgId": "1100",
    "reqNo": "R1", "branchManagerId": "M7", "managerName": "刘晓东", "merchantNo": "811005800001",
    "startDate": "2025-03-01 09:00:00", "customerId": "C9",
    "latitude": "39.90872", "oriLatitude": "39.90872", "longitude": "116.39750", "oriLongitude": "116.39750"},
  "devicefeedbackinfos": [{"terminalNo": "13300010", "terminalId": "T300010", "deviceType": "POS终端",
    "serialNo": "SN1", "states": "3", "remark": "收银台1号", "branchTaskTypeID": "B3"}],
  "terminalfeedbackinfos": [
    {"merchantNo": "811005800001", "terminalNo": "13300010", "remark": "收银台1号", "terminalId": "T300010", "states": "2"},
    {"merchantNo": "811005800001", "terminalNo": "13300011", "remark": "收银台2号", "terminalId": "T300011", "states": "2"}],
  "locationInfo": {"latitude": "39.90872", "longitude": "116.39750"}})");

    // An empty state drops constructStatus entirely and leaves each terminal's "states" as JSON
    // null.
    V::Construction noState = construction(QString());
    // With no devices, devicefeedbackinfos is still sent, as an empty array.
    noState.devices.clear();
    QTest::newRow("construction not on site, no state: no constructStatus, the terminals' states null")
        << input({{TaskAction::Construction, noState}}, false, true) << QByteArray(R"({
  "taskfeedbackinfo": {"backcauses": "", "feedbackType": "0",
    "completeDate": "2025-03-06 14:30:05", "taskDesc": "<b>门店</b>未营业", "remark": "等商户开门",
    "taskFeedBackId": "6F9619FF-8B86-D011-B42D-00C04FC964FF", "userId": "10231", "taskId": "30001",
    "branchTaskId": "B30001", "taskNo": "GD2025030001", "orgId": "1100",
    "reqNo": "R1", "branchManagerId": "M7", "managerName": "刘晓东", "merchantNo": "811005800001",
    "startDate": "2025-03-01 09:00:00", "customerId": "C9",
    "latitude": "", "oriLatitude": "", "longitude": "", "oriLongitude": ""},
  "devicefeedbackinfos": [],
  "terminalfeedbackinfos": [
    {"merchantNo": "811005800001", "terminalNo": "13300010", "remark": "收银台1号", "terminalId": "T300010", "states": null},
    {"merchantNo": "811005800001", "terminalNo": "13300011", "remark": "收银台2号", "terminalId": "T300011", "states": null}],
  "locationInfo": {"latitude": "", "longitude": ""}})");

    // Satisfaction, sign-for and advice each get their own block carrying the base keys and a
    // date-only feedBackDate, with no order keys and no coordinates.
    QTest::newRow("satisfaction, sign-for, advice with the signature, not on site")
        << [] {
               // The lambda is called on the spot because input() has no parameter for the
               // signature name.
               Input in = input({{TaskAction::Satisfaction, V::Satisfaction {3}},
                                 {TaskAction::SignFor, V::SignFor {{false, true, false, true, false}, "3"}},
                                 {TaskAction::Advice, V::Advice {QStringLiteral("希望尽快更换")}}},
                                false);
               // The expected record puts the signature only under advicefeedbackinfo; the
               // satisfaction block's merchantSignPic stays "".
               in.signImageName = QStringLiteral("signature20250306143005.jpg");
               return in;
           }()
        << QByteArray(R"({
  "taskSatisfiedfeedbackinfo": {"merchantEvaluation": "一般", "merchantRecommend": "", "merchantSignPic": "",
    "feedBackDate": "2025-03-06",
    "taskFeedBackId": "6F9619FF-8B86-D011-B42D-00C04FC964FF", "userId": "10231", "taskId": "30001",
    "branchTaskId": "B30001", "taskNo": "GD2025030001", "orgId": "1100"},
  "signforfeedbackinfo": {"terminalnNum": "3", "objectInfo": "Quorin挂牌,pos机具,", "feedBackDate": "2025-03-06",
    "taskFeedBackId": "6F9619FF-8B86-D011-B42D-00C04FC964FF", "userId": "10231", "taskId": "30001",
    "branchTaskId": "B30001", "taskNo": "GD2025030001", "orgId": "1100"},
  "advicefeedbackinfo": {"merchantSuggest": "希望尽快更换", "feedBackDate": "2025-03-06",
    "merchantSignPic": "signature20250306143005.jpg",
    "taskFeedBackId": "6F9619FF-8B86-D011-B42D-00C04FC964FF", "userId": "10231", "taskId": "30001",
    "branchTaskId": "B30001", "taskNo": "GD2025030001", "orgId": "1100"},
  "locationInfo": {"latitude": "", "longitude": ""}})");

    // Pages left as they opened still send their blocks: an unset rating gives "", an empty count
    // gives "0", and with no signature the advice block has no merchantSignPic key.
    QTest::newRow("as opened: none rated, nothing ticked, no count, no signature")
        << input({{TaskAction::Satisfaction, V::Satisfaction {}},
                  {TaskAction::SignFor, V::SignFor {{}, ""}},
                  {TaskAction::Advice, V::Advice {}}})
        << QByteArray(R"({
  "taskSatisfiedfeedbackinfo": {"merchantEvaluation": "", "merchantRecommend": "", "merchantSignPic": "",
    "feedBackDate": "2025-03-06",
    "taskFeedBackId": "6F9619FF-8B86-D011-B42D-00C04FC964FF", "userId": "10231", "taskId": "30001",
    "branchTaskId": "B30001", "taskNo": "GD2025030001", "orgId": "1100"},
  "signforfeedbackinfo": {"terminalnNum": "0", "objectInfo": "", "feedBackDate": "2025-03-06",
    "taskFeedBackId": "6F9619FF-8B86-D011-B42D-00C04FC964FF", "userId": "10231", "taskId": "30001",
    "branchTaskId": "B30001", "taskNo": "GD2025030001", "orgId": "1100"},
  "advicefeedbackinfo": {"merchantSuggest": "", "feedBackDate": "2025-03-06",
    "taskFeedBackId": "6F9619FF-8B86-D011-B42D-00C04FC964FF", "userId": "10231", "taskId": "30001",
    "branchTaskId": "B30001", "taskNo": "GD2025030001", "orgId": "1100"},
  "locationInfo": {"latitude": "39.90872", "longitude": "116.39750"}})");

    // The null third field is absent from deviceFaultinfo, and the block has no base keys.
    QTest::newRow("fault: its answers as they are, no base keys, a name not chosen left out")
        << input({{TaskAction::Fault,
                   V::Fault {"13300010", "是", QString(), "通讯故障", "重启后正常"}}})
        << QByteArray(R"({
  "deviceFaultinfo": {"terminalNo": "13300010", "remark": "重启后正常", "isHandle": "是", "faultType": "通讯故障"},
  "locationInfo": {"latitude": "39.90872", "longitude": "116.39750"}})");

    // For the form, a select sends its chosen key ("c"). A checkbox joins its keys with commas, so
    // "x" and 2 become "x,2". A numeric radiobox key stays the number 1. An empty list sends "". A
    // null value drops keyValue altogether.
    QTest::newRow("call-back and the server's form: codes as chosen, numbers stay numbers")
        << input({{TaskAction::CallBack, V::CallBack {"王芳", "13811012345", "女"}},
                  {TaskAction::Define,
                   V::Define {array(R"([
                       {"type": "select", "element": {"id": 7, "lable": "网络",
                          "item": [{"key": "b", "value": "无线"}, {"key": "c", "value": "无线"}]}},
                       {"type": "checkbox", "element": {"id": 4, "lable": "培训",
                          "item": [{"key": "x", "value": "消费"}, {"key": 2, "value": "撤销"}]}},
                       {"type": "radiobox", "element": {"id": 3, "lable": "标识", "item": [{"key": 1, "value": "是"}]}},
                       {"type": "checkbox", "element": {"id": 5, "lable": "其他", "item": [{"key": "q", "value": "无"}]}},
                       {"type": "date", "element": {"id": 6, "lable": "日期"}}])"),
                              "30001", "GD2025030001",
                              QVariantList {"c", QVariantList {"x", 2}, 1, QVariantList(), QVariant()}}}})
        << QByteArray(R"({
  "feedbackInfo": {"callbackSex": "女", "callbackName": "王芳", "callbackPhone": "13811012345"},
  "defineInfo": [
    {"customId": 7, "keyName": "网络", "taskId": "30001", "taskNo": "GD2025030001", "keyValue": "c"},
    {"customId": 4, "keyName": "培训", "taskId": "30001", "taskNo": "GD2025030001", "keyValue": "x,2"},
    {"customId": 3, "keyName": "标识", "taskId": "30001", "taskNo": "GD2025030001", "keyValue": 1},
    {"customId": 5, "keyName": "其他", "taskId": "30001", "taskNo": "GD2025030001", "keyValue": ""},
    {"customId": 6, "keyName": "日期", "taskId": "30001", "taskNo": "GD2025030001"}],
  "locationInfo": {"latitude": "39.90872", "longitude": "116.39750"}})");

    // Only picture entries with at least one file are sent: type 102 has an empty taskpicinfos and
    // is dropped.
    QTest::newRow("photographs: the entries that hold one")
        << [] {
               Input in = input({{TaskAction::Photograph, {}}});
               // Without this flag the photograph page contributes nothing, as the next row shows.
               in.photoTemplateLoaded = true;
               in.taskPicList = array(R"([
                 {"documentTypeId": "101", "taskpicinfos": [{"filePath": "20250306143005.jpg"}]},
                 {"documentTypeId": "102", "taskpicinfos": []}])");
               return in;
           }()
        << QByteArray(R"({
  "taskpicfeedbackinfos": [{"documentTypeId": "101", "taskpicinfos": [{"filePath": "20250306143005.jpg"}]}],
  "locationInfo": {"latitude": "39.90872", "longitude": "116.39750"}})");
    QTest::newRow("photograph template never came: no key")
        << input({{TaskAction::Photograph, {}}})
        << QByteArray(R"({"locationInfo": {"latitude": "39.90872", "longitude": "116.39750"}})");

    // A value whose type does not match its step's code, an empty value, and the unknown code 99
    // all leave only locationInfo.
    QTest::newRow("values under another page's code, or under no page's, add nothing")
        << input({{TaskAction::Satisfaction, V::Advice {"好"}},
                  {TaskAction::Construction, {}},
                  {99, V::Satisfaction {1}}})
        << QByteArray(R"({"locationInfo": {"latitude": "39.90872", "longitude": "116.39750"}})");
    // The second Fault replaces the first completely: none of the first page's "否", "a" or "b"
    // survives, and the null fields of the second are simply absent.
    QTest::newRow("a code twice: the later page's answers")
        << input({{TaskAction::Fault, V::Fault {"1", "否", "a", "b", ""}},
                  {TaskAction::Fault, V::Fault {"2", QString(), QString(), QString(), "后"}}})
        << QByteArray(R"({"deviceFaultinfo": {"terminalNo": "2", "remark": "后"},
  "locationInfo": {"latitude": "39.90872", "longitude": "116.39750"}})");
}

// The built record is compared as it would travel over the wire, not as a variant map.
void TestTaskSubmitInfo::record()
{
    QFETCH(Input, input);
    QFETCH(QByteArray, expected);
    QJsonParseError error;
    // The error object is passed in so that a broken expected literal reports its parse error.
    const QJsonDocument want = QJsonDocument::fromJson(expected, &error);
    // Without this check, a malformed expectation would parse to an empty object and the failure
    // would show up only as a confusing mismatch.
    QVERIFY2(want.isObject(), qPrintable(error.errorString()));
    // As it goes over the wire: the one element of the posted array.
    const QJsonObject sent = QJsonDocument::fromJson(QJsonDocument(QJsonArray {QJsonObject::fromVariantMap(
                                                                        TaskSubmitInfo::getAllInfo(input))})
                                                         .toJson(QJsonDocument::Compact))
                                 .array()
                                 .first()
                                 .toObject();
    // QJsonObject equality ignores key order, so the rows can list keys in any order.
    QCOMPARE(sent, want.object());
}

FIELDPAD_CORE_TEST_MAIN(TestTaskSubmitInfo)
#include "tst_tasksubmitinfo.moc"
