// The construction feedback page: its device rows built from the work order's terminals, the
// operation chosen for a row, its getter (the state as the code set, never read back from the
// field), what it asks its owner and its layout.
#include "DIYDeviceTableViewCell.h"
#include "DIYTextField.h"
#include "DeviceTableView.h"
#include "JsonText.h"
#include "TaskFeedBackView.h"
#include "TestMain.h"
#include "UiHelpers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QScrollArea>
#include <QStyle>

namespace {

using JsonText::json;
using JsonText::object;

// Two terminals of two devices each, as the detail record holds them.
const char *TwoTerminals = R"([
  {"terminalNo": "13300010", "terminalId": "T300010", "remark": "收银台1号", "deviceInfoList": [
    {"deviceName": "POS终端", "deviceModel": "联迪 E350", "serialNo": "SN1", "useingState": "1", "isNew": "0"},
    {"deviceName": "密码键盘", "deviceModel": "实达 SP-20", "serialNo": "PK1", "useingState": "1", "isNew": "1"}]},
  {"terminalNo": "13300011", "terminalId": "T300011", "remark": "收银台2号", "deviceInfoList": [
    {"deviceName": "POS终端", "deviceModel": "联迪 E350", "serialNo": "SN2", "useingState": "2"},
    {"deviceName": "密码键盘", "deviceModel": "实达 SP-20", "serialNo": "PK2", "useingState": "1"}]}
])";

// Owner records each delegate callback as a line of text in calls, in the order the page made
// them, so a test can check which touches reached the owner and from which row.
class Owner : public TaskFeedBackDelegate
{
public:
    void ClickStateSelectField() override { calls << QStringLiteral("state"); }
    // The entry carries the field's tag, which deviceRows shows to be 300 plus the row index, so
    // taps on rows 1 and 3 read "cell 301" and "cell 303".
    void ClickCellSelectField(DIYSelectField *field) override { calls << QStringLiteral("cell %1").arg(field->tag()); }
    QStringList calls;
};

// Collects each device row's "states" value in row order; a row without that key gives an empty
// string, so a missing state still shows up in the comparison.
QStringList states(const TaskFeedBackView &page)
{
    QStringList out;
    for (const QVariant &row : page.deviceInfoArr())
        out << row.toMap().value(QStringLiteral("states")).toString();
    return out;
}

} // namespace

// The test bodies are defined below the class: moc cannot read raw string literals inside it.
class TestTaskFeedBack : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void deviceRows_data();
    void deviceRows();
    void operationChosenForOneRow();
    void operationsByTaskType_data();
    void operationsByTaskType();
    void touchesAskTheOwner();
    void getter_data();
    void getter();
    void completeDateIsTheTimeOfTheCall();
    void backgroundTouchEndsEditing();
    void layoutFollowsTheFrame_data();
    void layoutFollowsTheFrame();
};

// Each data row pairs the terminals given to getArr with the flat device rows expected back: one
// row per device. The device's keys lie over the terminal's, deviceName is carried as deviceType,
// isNew is dropped, states is always "0" and remark stays the terminal's.
void TestTaskFeedBack::deviceRows_data()
{
    QTest::addColumn<QVariantList>("terminals");
    QTest::addColumn<QVariantList>("rows");
    QTest::newRow("no terminals") << QVariantList() << QVariantList();
    // A missing deviceInfoList and an empty one both add no rows, so a terminal alone never makes
    // a row.
    QTest::newRow("terminals without devices")
        << json(R"([{"terminalNo": "1", "terminalId": "T1"}, {"terminalNo": "2", "deviceInfoList": []}])")
        << QVariantList();
    QTest::newRow("a device: isNew left out, its name sent as deviceType only")
        << json(R"([{"terminalNo": "13300010", "terminalId": "T300010", "remark": "收银台1号", "deviceInfoList": [
                {"deviceName": "POS终端", "deviceModel": "联迪 E350", "serialNo": "SN1", "useingState": "1", "isNew": "1"}]}])")
        << json(R"([{"terminalNo": "13300010", "terminalId": "T300010", "deviceType": "POS终端",
                "deviceModel": "联迪 E350", "serialNo": "SN1", "useingState": "1", "states": "0", "remark": "收银台1号"}])");
    // The deviceName copied into deviceType overwrites the device's own deviceType code, so "2" is
    // lost.
    QTest::newRow("a device's name wins over a type code it also carries")
        << json(R"([{"terminalNo": "1", "deviceInfoList": [{"deviceName": "密码键盘", "deviceType": "2"}]}])")
        << json(R"([{"terminalNo": "1", "deviceType": "密码键盘", "states": "0"}])");
    // Markup and entities pass through the data unchanged; deviceRows then checks that the labels
    // show them as plain text.
    QTest::newRow("server texts with markup")
        << json(
               R"([{"terminalNo": "<b>1</b>", "deviceInfoList": [{"deviceName": "<i>POS</i>", "serialNo": "a&amp;b"}]}])")
        << json(R"([{"terminalNo": "<b>1</b>", "deviceType": "<i>POS</i>", "serialNo": "a&amp;b", "states": "0"}])");
    // The device's own terminalNo and terminalId win, but its states "5" is reset to "0" and its
    // remark "部件备注" gives way to the terminal's.
    QTest::newRow("device keys replace the terminal's number and id, never states and remark")
        << json(R"([{"terminalNo": "1", "terminalId": "T1", "remark": "终端备注", "deviceInfoList": [
                {"terminalNo": "9", "terminalId": "T9", "states": "5", "remark": "部件备注"}]}])")
        << json(R"([{"terminalNo": "9", "terminalId": "T9", "states": "0", "remark": "终端备注"}])");
    // Rows come terminal by terminal, and within a terminal in device order, so row indexes count
    // across terminals.
    QTest::newRow("terminals and devices in order")
        << json(R"([{"terminalNo": "1", "deviceInfoList": [{"serialNo": "a"}, {"serialNo": "b"}]},
                    {"terminalNo": "2", "deviceInfoList": [{"serialNo": "c"}]}])")
        << json(
               R"([{"terminalNo": "1", "serialNo": "a", "states": "0"}, {"terminalNo": "1", "serialNo": "b", "states": "0"},
                    {"terminalNo": "2", "serialNo": "c", "states": "0"}])");
}

void TestTaskFeedBack::deviceRows()
{
    QFETCH(QVariantList, terminals);
    QFETCH(QVariantList, rows);
    // The page is never shown here, and visibleCells still has to hold one cell per row for the
    // comparisons below.
    TaskFeedBackView page;
    page.getArr(terminals);
    QCOMPARE(page.deviceInfoArr(), rows);
    // One table row per device row, showing it.
    const auto cells = page.tableView()->visibleCells();
    QCOMPARE(cells.size(), rows.size());
    for (int r = 0; r < cells.size(); ++r) {
        const QVariantMap row = rows.at(r).toMap();
        QCOMPARE(cells.at(r)->terminalNoLabel()->text(), row.value("terminalNo").toString());
        QCOMPARE(cells.at(r)->deviceTypeLabel()->text(), row.value("deviceType").toString());
        QCOMPARE(cells.at(r)->serialNoLabel()->text(), row.value("serialNo").toString());
        // Shown as the characters they are.
        QCOMPARE(cells.at(r)->deviceTypeLabel()->textFormat(), Qt::PlainText);
        QCOMPARE(cells.at(r)->terminalNoLabel()->textFormat(), Qt::PlainText);
        // The operate field's tag is the row index plus 300, and its title stays empty until an
        // operation is chosen for that row.
        QCOMPARE(cells.at(r)->operateSelectField()->tag(), 300 + r);
        QCOMPARE(cells.at(r)->operateSelectField()->title(), QString(""));
    }
}

void TestTaskFeedBack::operationChosenForOneRow()
{
    TaskFeedBackView page;
    page.getArr(json(TwoTerminals));
    // Row 2 is the first device of the second terminal; only its states changes, to the code of
    // "归还并撤销", here "4".
    page.changeOperateWithoperate(QStringLiteral("归还并撤销"), 2);
    QCOMPARE(states(page), QStringList({"0", "0", "4", "0"}));
    // The row shows what is sent; the others still show nothing.
    const auto cells = page.tableView()->visibleCells();
    QCOMPARE(cells.at(2)->operateSelectField()->title(), QString("归还并撤销"));
    QCOMPARE(cells.at(0)->operateSelectField()->title(), QString(""));
    QCOMPARE(cells.at(3)->operateSelectField()->title(), QString(""));

    page.changeOperateWithoperate(QStringLiteral("在用"), 2);
    // Traced: "在用" turns row 2 from "4" to "1", then "丢失" sets row 0 to "2", which gives
    // {"2","0","1","0"}.
    page.changeOperateWithoperate(QStringLiteral("丢失"), 0);
    QCOMPARE(states(page), QStringList({"2", "0", "1", "0"}));
    QCOMPARE(page.tableView()->visibleCells().at(2)->operateSelectField()->title(), QString("在用"));

    // What is not an operation, or not a row, changes nothing.
    page.changeOperateWithoperate(QStringLiteral("报废"), 1);
    page.changeOperateWithoperate(QStringLiteral("归还"), 4);
    page.changeOperateWithoperate(QStringLiteral("归还"), -1);
    QCOMPARE(states(page), QStringList({"2", "0", "1", "0"}));
}

void TestTaskFeedBack::operationsByTaskType_data()
{
    QTest::addColumn<QString>("taskTypeName");
    QTest::addColumn<QStringList>("operations");
    // Each known type gives a fixed list in this order; any other type, and the empty name, give
    // an empty list.
    QTest::newRow("新装机") << "新装机" << QStringList({"已装", "归还", "归还并撤销"});
    QTest::newRow("撤机") << "撤机" << QStringList({"在用", "丢失", "归还"});
    QTest::newRow("换机") << "换机" << QStringList({"在用", "丢失", "已装", "归还并撤销", "归还"});
    QTest::newRow("another type") << "巡检" << QStringList();
    QTest::newRow("no type") << "" << QStringList();
}

void TestTaskFeedBack::operationsByTaskType()
{
    QFETCH(QString, taskTypeName);
    QFETCH(QStringList, operations);
    QCOMPARE(TaskFeedBackView::operationsForTaskType(taskTypeName), operations);
    // Every offered operation maps to a non-empty code, so picking any item from a list does
    // change a row.
    for (const QString &operation : operations)
        QVERIFY(!TaskFeedBackView::operationCode(operation).isEmpty());
}

void TestTaskFeedBack::touchesAskTheOwner()
{
    Owner owner;
    TaskFeedBackView page;
    page.setDelegate(&owner);
    // "巡检" offers no operations. The page is shown because taps need an exposed window.
    page.setTaskTypeName(QStringLiteral("巡检"));
    page.getArr(json(TwoTerminals));
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // The state field asks the owner with no argument, and each operate field passes itself, so
    // the owner learns its tag.
    UiTest::tap(page.performStateSelectField());
    UiTest::tap(page.tableView()->visibleCells().at(1)->operateSelectField());
    UiTest::tap(page.tableView()->visibleCells().at(3)->operateSelectField());
    QCOMPARE(owner.calls, QStringList({"state", "cell 301", "cell 303"}));
    // A type without operations: the owner has nothing to offer and no row changes.
    QCOMPARE(states(page), QStringList({"0", "0", "0", "0"}));
    QCOMPARE(page.taskTypeName(), QString("巡检"));
}

void TestTaskFeedBack::getter_data()
{
    // A null state means setConstructStatus is never called; an empty but non-null string is
    // passed and clears the status.
    QTest::addColumn<QString>("state"); // the code set; null: as made
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("remark");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QVariantMap>("info");
    // A fresh page starts with constructStatus "1", shown as "完成". feedbackType is "0" and
    // backcauses is empty in every row.
    QTest::newRow("as made: the first state")
        << QString() << "完成"
        << ""
        << "" << object(R"({"backcauses": "", "feedbackType": "0", "constructStatus": "1",
                      "completeDate": "2025-03-05 14:07:09", "taskDesc": "", "remark": ""})");
    QTest::newRow("暂缓处理, texts typed")
        << "2"
        << "暂缓处理"
        << "等商户开门"
        << "<b>门店</b>未营业" << object(R"({"backcauses": "", "feedbackType": "0", "constructStatus": "2",
                      "completeDate": "2025-03-05 14:07:09", "taskDesc": "<b>门店</b>未营业", "remark": "等商户开门"})");
    QTest::newRow("无限延期") << "3"
                              << "无限延期"
                              << ""
                              << "" << object(R"({"backcauses": "", "feedbackType": "0", "constructStatus": "3",
                                        "completeDate": "2025-03-05 14:07:09", "taskDesc": "", "remark": ""})");
    // With an empty status, the constructStatus key is left out of the map entirely and the field
    // shows nothing.
    QTest::newRow("no state: no constructStatus, nothing shown")
        << ""
        << ""
        << ""
        << "" << object(R"({"backcauses": "", "feedbackType": "0", "completeDate": "2025-03-05 14:07:09",
                      "taskDesc": "", "remark": ""})");
}

void TestTaskFeedBack::getter()
{
    QFETCH(QString, state);
    QFETCH(QString, shown);
    QFETCH(QString, remark);
    QFETCH(QString, description);
    QFETCH(QVariantMap, info);
    TaskFeedBackView page;
    // The fixed clock makes completeDate predictable. The end time typed on the next line appears
    // in none of the expected maps.
    page.setClock([] { return QDateTime(QDate(2025, 3, 5), QTime(14, 7, 9)); });
    page.endTimeTextField()->setText(QStringLiteral("2025-03-07 18:00:00"));
    if (!state.isNull())
        page.setConstructStatus(state);
    QCOMPARE(page.performStateSelectField()->title(), shown);
    UiTest::type(page.taskRemarkTextField(), remark);
    UiTest::type(page.describeTextField(), description);
    QCOMPARE(page.getTaskFeedBackInfo(), info);
    // The field's title is only shown: whatever it says, the code set is sent.
    page.performStateSelectField()->setTitle(QStringLiteral("请选择"));
    QCOMPARE(page.getTaskFeedBackInfo(), info);
}

void TestTaskFeedBack::completeDateIsTheTimeOfTheCall()
{
    // 23:59:30 plus 60 seconds crosses the day, month and year, which shows the clock is read on
    // each call and formatted as yyyy-MM-dd HH:mm:ss.
    QDateTime now(QDate(2025, 12, 31), QTime(23, 59, 30));
    TaskFeedBackView page;
    // The lambda captures now by reference, so moving now moves the page's clock between the two
    // calls.
    page.setClock([&now] { return now; });
    QCOMPARE(page.getTaskFeedBackInfo().value("completeDate"), QVariant("2025-12-31 23:59:30"));
    now = now.addSecs(60);
    QCOMPARE(page.getTaskFeedBackInfo().value("completeDate"), QVariant("2026-01-01 00:00:30"));
}

void TestTaskFeedBack::backgroundTouchEndsEditing()
{
    TaskFeedBackView page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // Focus only arrives once the window is active, hence activateWindow and the QTRY wait before
    // tapping.
    page.activateWindow();
    page.describeTextField()->setFocus();
    QTRY_VERIFY(page.describeTextField()->hasFocus());
    // Beside the fields, in the upper area.
    UiTest::tapAt(page.topScrollView()->widget(), QPoint(page.width() - 5, 20));
    QVERIFY(!page.describeTextField()->hasFocus());
    page.taskRemarkTextField()->setFocus();
    QTRY_VERIFY(page.taskRemarkTextField()->hasFocus());
    // The second tap lands near the bottom of the page, in the lower half, away from both text
    // fields.
    UiTest::tapAt(&page, QPoint(page.width() / 2, page.height() - 5));
    QVERIFY(!page.taskRemarkTextField()->hasFocus());
}

void TestTaskFeedBack::layoutFollowsTheFrame_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<int>("tableWidth");
    // In these rows the table takes the frame's width, or 600 when the frame is narrower.
    QTest::newRow("perform screen, portrait") << QRect(0, 56, 768, 819) << 768;
    QTest::newRow("landscape") << QRect(0, 56, 1024, 700) << 1024;
    QTest::newRow("narrower than the columns") << QRect(0, 0, 480, 800) << 600;
}

void TestTaskFeedBack::layoutFollowsTheFrame()
{
    QFETCH(QRect, frame);
    QFETCH(int, tableWidth);
    TaskFeedBackView page;
    page.setFrame(frame);
    const int w = frame.width();
    // The height is split by rounding: 819 gives 409.5, which rounds to 410 for the top area, and
    // 409 is left for the bottom.
    const int half = qRound(frame.height() / 2.0);
    QCOMPARE(page.topScrollView()->geometry(), QRect(0, 0, w, half));
    QCOMPARE(page.buttomScrollView()->geometry(), QRect(0, half, w, frame.height() - half));
    // The top content is 335 high whatever the frame. The fields are 40 high and 63 apart from y
    // 33, so the last one ends at 325, inset 15 on each side.
    QCOMPARE(page.topScrollView()->widget()->size(), QSize(w, 335));
    QCOMPARE(page.taskIdTextField()->geometry(), QRect(15, 33, w - 30, 40));
    QCOMPARE(page.performStateSelectField()->geometry(), QRect(15, 96, w - 30, 40));
    QCOMPARE(page.endTimeTextField()->geometry(), QRect(15, 159, w - 30, 40));
    QCOMPARE(page.taskRemarkTextField()->geometry(), QRect(15, 222, w - 30, 40));
    QCOMPARE(page.describeTextField()->geometry(), QRect(15, 285, w - 30, 40));
    // Wider than the page, it scrolls sideways above the scroll bar.
    const int bar = tableWidth > w ? page.style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
    QCOMPARE(page.tableView()->geometry(), QRect(0, 0, tableWidth, frame.height() - half - bar));
}

FIELDPAD_TEST_MAIN(TestTaskFeedBack)
#include "tst_taskfeedback.moc"
