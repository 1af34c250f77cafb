// The server-defined form: what it builds from the element list (tags, layout, defaults), its
// choice lists, and the answers it gives for what the user chose.
#include "CheckBoxButton.h"
#include "DIYSelectField.h"
#include "DIYSelectView.h"
#include "DIYTextField.h"
#include "DefineView.h"
#include "Image.h"
#include "JsonText.h"
#include "SegmentedControl.h"
#include "TestMain.h"
#include "UiHelpers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QScrollArea>

namespace {

using JsonText::json;

// The form as the perform screen shows it: a page in the screen's view, which holds the lists.
struct Form
{
    // The page's frame starts 56 pixels down the 768 x 960 screen and is 819 high, so its scroll
    // view fills 768 x 819 (emptyList). The element list and both task fields are set before
    // buildView, and every expected answer in answers_data carries these two values as taskId and
    // taskNo.
    explicit Form(const QVariantList &elements)
    {
        screen.resize(768, 960);
        // The page is a child of the screen, so the screen's destruction at the end of each test
        // also deletes the page.
        page = new DefineView(QRect(0, 56, 768, 819), &screen);
        page->setSubViewInfoList(elements);
        page->setTaskId(QStringLiteral("30001"));
        page->setTaskNo(QStringLiteral("GD2025030001"));
        page->buildView();
        // Showing the screen is what lets the taps land and lets isVisible report true, since a
        // widget counts as visible only when all of its ancestors are shown.
        screen.show();
    }

    // qobject_cast gives null when no widget has the tag or when it is of another class, so a test
    // can QVERIFY the kind of control a tag holds. Tags run 52001, 52002, … in element order.
    template<typename T> T *control(int tag) const { return qobject_cast<T *>(page->viewWithTag(tag)); }

    DIYSelectView *list(int tag) const
    {
        // The list is found by object name, which is built from the field's tag times 100: tag
        // 52002 gives "DIYSelectView5200200", matching the list's own tag checked in choiceList.
        // findChild gives null when no such list exists.
        return screen.findChild<DIYSelectView *>(QStringLiteral("DIYSelectView%1").arg(tag * 100));
    }

    // Opens the select field's list and taps the row.
    void choose(int tag, int row)
    {
        // The tap on the field opens its list on the screen.
        UiTest::tap(control<DIYSelectField>(tag));
        DIYSelectView *shown = list(tag);
        // The field's own list shows (the tap below refuses one covered by another list).
        QVERIFY(shown && shown->isVisible());
        // visualRect is in the viewport's coordinates, so the tap is sent to the viewport at the
        // centre of the row's cell.
        QListView *table = shown->tableView();
        UiTest::tapAt(table->viewport(), table->visualRect(table->model()->index(row, 0)).center());
    }

    // Runs "choose T row", "segment T index", "tick T k", "type T text".
    void run(const QStringList &actions)
    {
        // Each action is split on spaces. The second word is always the tag, and the third is a
        // row, a segment index, a box number or the start of the text.
        for (const QString &action : actions) {
            const QStringList words = action.split(QLatin1Char(' '));
            const int tag = words.at(1).toInt();
            if (words.at(0) == QLatin1String("choose")) {
                choose(tag, words.at(2).toInt());
            } else if (words.at(0) == QLatin1String("segment")) {
                auto *segments = control<SegmentedControl>(tag);
                UiTest::tapAt(segments, segments->segmentRect(words.at(2).toInt()).center());
            } else if (words.at(0) == QLatin1String("tick")) {
                // A check box is found by object name inside its element's view: "tick 52004 0"
                // looks for "checkbox52004_0".
                UiTest::tap(page->viewWithTag(tag)->findChild<CheckBoxButton *>(
                    QStringLiteral("checkbox%1_%2").arg(tag).arg(words.at(2))));
            } else if (words.at(0) == QLatin1String("type")) {
                // The editor is cleared first so that the typed text replaces any default instead
                // of being appended to it.
                QWidget *editor = page->viewWithTag(tag);
                // Anything that is not a QLineEdit is treated as a QPlainTextEdit, which is what a
                // textarea gives (tagsAndControls).
                if (auto *field = qobject_cast<QLineEdit *>(editor))
                    field->clear();
                else
                    static_cast<QPlainTextEdit *>(editor)->clear();
                // The words after the tag are joined back together, so text can contain spaces:
                // "type 52001 85 平方米" types "85 平方米".
                UiTest::type(editor, words.mid(2).join(QLatin1Char(' ')));
            }
        }
    }

    QWidget screen;
    // The screen owns this page, and it stays valid for as long as the Form exists.
    DefineView *page;
};

bool showsImage(const DIYSelectField *field, const char *name)
{
    // The field's image and the named one are rendered to QImage and compared pixel for pixel.
    return field->image().toImage() == Image::named(QString::fromLatin1(name)).toImage();
}

// There is one element of each kind, in order, so they take tags 52001 to 52006. The "date"
// element gets a label and a tag but no control.
const char *EveryKind = R"([
  {"type": "textfield", "element": {"id": 1, "lable": "面积", "defaultv": "120"}},
  {"type": "select", "element": {"id": 2, "lable": "网络", "item": [{"key": "a", "value": "有线"}, {"key": "b", "value": "无线"}]}},
  {"type": "radiobox", "element": {"id": 3, "lable": "标识", "item": [{"key": 1, "value": "是"}, {"key": 0, "value": "否"}]}},
  {"type": "checkbox", "element": {"id": 4, "lable": "培训", "item": [{"key": "x", "value": "消费"}, {"key": "y", "value": "撤销"}, {"key": "z", "value": "退货"}]}},
  {"type": "textarea", "element": {"id": 5, "lable": "说明", "defaultv": "无"}},
  {"type": "date", "element": {"id": 6, "lable": "日期"}}
])";

} // namespace

// The test bodies are defined below the class: moc cannot read raw string literals inside it.
class TestDefineView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void answers_data();
    void answers();
    void answersAreThoseOfTheMoment();
    void emptyList();
    void tagsAndControls();
    void layout_data();
    void layout();
    void choiceList();
    void serverTextsArePlain();
    void backgroundTouchEndsEditing();
};

// Each row gives an element list, the actions in Form::run's syntax, and the whole expected
// submitInfoList. customId comes from "id", keyName from "lable", and keyValue from each kind's
// own rule.
void TestDefineView::answers_data()
{
    QTest::addColumn<QVariantList>("elements");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QVariantList>("answers");
    // The date element's answer has no keyValue key at all, and the element after it still answers
    // with its default.
    QTest::newRow("an unknown type: no keyValue, the next element still answers")
        << json(R"([{"type": "date", "element": {"id": 1, "lable": "日期", "defaultv": "2025-03-05"}},
                    {"type": "textfield", "element": {"id": 2, "lable": "备注", "defaultv": "无"}}])")
        << QStringList() << json(R"([{"customId": 1, "keyName": "日期", "taskId": "30001", "taskNo": "GD2025030001"},
                    {"customId": 2, "keyName": "备注", "taskId": "30001", "taskNo": "GD2025030001", "keyValue": "无"}])");
    // The number default 12 comes back as the text "12". The first field has no default, so its
    // answer is exactly what was typed.
    QTest::newRow("textfield: without a default, then typed")
        << json(R"([{"type": "textfield", "element": {"id": "t1", "lable": "面积"}},
                    {"type": "textfield", "element": {"id": "t2", "lable": "人数", "defaultv": 12}}])")
        << QStringList({"type 52001 85 平方米"})
        << json(
               R"([{"customId": "t1", "keyName": "面积", "taskId": "30001", "taskNo": "GD2025030001", "keyValue": "85 平方米"},
                    {"customId": "t2", "keyName": "人数", "taskId": "30001", "taskNo": "GD2025030001", "keyValue": "12"}])");
    // The "b" default is ignored: a select answers with its first item's key until a row is
    // chosen.
    QTest::newRow("select: the first item's key before any choice, whatever the default")
        << json(R"([{"type": "select", "element": {"id": 7, "lable": "网络", "defaultv": "b",
                    "item": [{"key": "a", "value": "有线"}, {"key": "b", "value": "无线"}]}}])")
        << QStringList()
        << json(
               R"([{"customId": 7, "keyName": "网络", "taskId": "30001", "taskNo": "GD2025030001", "keyValue": "a"}])");
    QTest::newRow("select: the second chosen")
        << json(R"([{"type": "select", "element": {"id": 7, "lable": "网络",
                    "item": [{"key": "a", "value": "有线"}, {"key": "b", "value": "无线"}]}}])")
        << QStringList({"choose 52001 1"})
        << json(
               R"([{"customId": 7, "keyName": "网络", "taskId": "30001", "taskNo": "GD2025030001", "keyValue": "b"}])");
    // Two items share the value "无线". Choosing row 2 gives "c", so the answer follows the row
    // chosen, not a lookup by value.
    QTest::newRow("select: of two items of one value, the one chosen gives its own key")
        << json(R"([{"type": "select", "element": {"id": 7, "lable": "网络",
                    "item": [{"key": "a", "value": "有线"}, {"key": "b", "value": "无线"}, {"key": "c", "value": "无线"}]}}])")
        << QStringList({"choose 52001 2"})
        << json(
               R"([{"customId": 7, "keyName": "网络", "taskId": "30001", "taskNo": "GD2025030001", "keyValue": "c"}])");
    // The second select is chosen first. Each select keeps its own choice, and answers still come
    // in element order.
    QTest::newRow("select: the second of two chosen from its own list")
        << json(R"([{"type": "select", "element": {"id": 7, "lable": "网络",
                    "item": [{"key": "a", "value": "有线"}, {"key": "b", "value": "无线"}]}},
                    {"type": "select", "element": {"id": 8, "lable": "线路",
                    "item": [{"key": "p", "value": "电信"}, {"key": "q", "value": "联通"}, {"key": "r", "value": "移动"}]}}])")
        << QStringList({"choose 52002 2", "choose 52001 1"})
        << json(R"([{"customId": 7, "keyName": "网络", "taskId": "30001", "taskNo": "GD2025030001", "keyValue": "b"},
                    {"customId": 8, "keyName": "线路", "taskId": "30001", "taskNo": "GD2025030001", "keyValue": "r"}])");
    QTest::newRow("checkbox: of two items of one value, the one ticked gives its own key")
        << json(R"([{"type": "checkbox", "element": {"id": 4, "lable": "培训",
                    "item": [{"key": "x", "value": "消费"}, {"key": "y", "value": "消费"}]}}])")
        << QStringList({"tick 52001 1"})
        << json(
               R"([{"customId": 4, "keyName": "培训", "taskId": "30001", "taskNo": "GD2025030001", "keyValue": "y"}])");
    // An absent "item" and an empty array both give an empty keyValue.
    QTest::newRow("select without items: an empty keyValue")
        << json(R"([{"type": "select", "element": {"id": 7, "lable": "网络"}},
                    {"type": "select", "element": {"id": 8, "lable": "线路", "item": []}}])")
        << QStringList()
        << json(R"([{"customId": 7, "keyName": "网络", "taskId": "30001", "taskNo": "GD2025030001", "keyValue": ""},
                    {"customId": 8, "keyName": "线路", "taskId": "30001", "taskNo": "GD2025030001", "keyValue": ""}])");
    // The text default "2" matches the number key 2, and keyValue is the key as the item gives it,
    // a number, not the default's text.
    QTest::newRow("radiobox: the default's key, a number matching a text")
        << json(R"([{"type": "radiobox", "element": {"id": 3, "lable": "标识", "defaultv": "2",
                    "item": [{"key": 1, "value": "一"}, {"key": 2, "value": "二"}, {"key": 3, "value": "三"}]}}])")
        << QStringList()
        << json(R"([{"customId": 3, "keyName": "标识", "taskId": "30001", "taskNo": "GD2025030001", "keyValue": 2}])");
    // The default "9" matches no key, so the first segment is selected and its key "y" is sent.
    QTest::newRow("radiobox: a default that matches no key selects the first")
        << json(R"([{"type": "radiobox", "element": {"id": 3, "lable": "标识", "defaultv": "9",
                    "item": [{"key": "y", "value": "是"}, {"key": "n", "value": "否"}]}}])")
        << QStringList()
        << json(
               R"([{"customId": 3, "keyName": "标识", "taskId": "30001", "taskNo": "GD2025030001", "keyValue": "y"}])");
    QTest::newRow("radiobox: another segment tapped")
        << json(R"([{"type": "radiobox", "element": {"id": 3, "lable": "标识", "defaultv": "y",
                    "item": [{"key": "y", "value": "是"}, {"key": "n", "value": "否"}]}}])")
        << QStringList({"segment 52001 1"})
        << json(
               R"([{"customId": 3, "keyName": "标识", "taskId": "30001", "taskNo": "GD2025030001", "keyValue": "n"}])");
    QTest::newRow("radiobox without items: an empty keyValue")
        << json(R"([{"type": "radiobox", "element": {"id": 3, "lable": "标识", "defaultv": "y"}}])") << QStringList()
        << json(R"([{"customId": 3, "keyName": "标识", "taskId": "30001", "taskNo": "GD2025030001", "keyValue": ""}])");
    // The number default 2 ticks the item with key 2, and the answer is the text "2".
    QTest::newRow("checkbox: the default ticked")
        << json(R"([{"type": "checkbox", "element": {"id": 4, "lable": "培训", "defaultv": 2,
                    "item": [{"key": 1, "value": "消费"}, {"key": 2, "value": "撤销"}]}}])")
        << QStringList()
        << json(
               R"([{"customId": 4, "keyName": "培训", "taskId": "30001", "taskNo": "GD2025030001", "keyValue": "2"}])");
    // The default is not split on commas: "x,y" matches no single key, so nothing is ticked.
    QTest::newRow("checkbox: two keys joined as the default tick nothing")
        << json(R"([{"type": "checkbox", "element": {"id": 4, "lable": "培训", "defaultv": "x,y",
                    "item": [{"key": "x", "value": "消费"}, {"key": "y", "value": "撤销"}]}}])")
        << QStringList()
        << json(R"([{"customId": 4, "keyName": "培训", "taskId": "30001", "taskNo": "GD2025030001", "keyValue": ""}])");
    // z is ticked before y, but the keys are sent in item order as "y,z", joined by commas with
    // none at the end.
    QTest::newRow("checkbox: the third and second ticked, sent in item order")
        << json(R"([{"type": "checkbox", "element": {"id": 4, "lable": "培训",
                    "item": [{"key": "x", "value": "消费"}, {"key": "y", "value": "撤销"}, {"key": "z", "value": "退货"}]}}])")
        << QStringList({"tick 52001 2", "tick 52001 1"})
        << json(
               R"([{"customId": 4, "keyName": "培训", "taskId": "30001", "taskNo": "GD2025030001", "keyValue": "y,z"}])");
    // The first tap unticks the default x, and y is ticked and then unticked again, so nothing is
    // left.
    QTest::newRow("checkbox: the default unticked, another ticked twice")
        << json(R"([{"type": "checkbox", "element": {"id": 4, "lable": "培训", "defaultv": "x",
                    "item": [{"key": "x", "value": "消费"}, {"key": "y", "value": "撤销"}]}}])")
        << QStringList({"tick 52001 0", "tick 52001 1", "tick 52001 1"})
        << json(R"([{"customId": 4, "keyName": "培训", "taskId": "30001", "taskNo": "GD2025030001", "keyValue": ""}])");
    // The first textarea keeps its default "无". Only the second, tag 52002, is typed into.
    QTest::newRow("textarea: its default, then typed")
        << json(R"([{"type": "textarea", "element": {"id": 5, "lable": "说明", "defaultv": "无"}},
                    {"type": "textarea", "element": {"id": 6, "lable": "其他"}}])")
        << QStringList({"type 52002 门店装修中"})
        << json(R"([{"customId": 5, "keyName": "说明", "taskId": "30001", "taskNo": "GD2025030001", "keyValue": "无"},
                    {"customId": 6, "keyName": "其他", "taskId": "30001", "taskNo": "GD2025030001", "keyValue": "门店装修中"}])");
    // Without "id" and "lable", the customId and keyName keys are left out of the map entirely
    // rather than sent empty.
    QTest::newRow("no id and no label: their keys left out")
        << json(R"([{"type": "textfield", "element": {"defaultv": "1"}}])") << QStringList()
        << json(R"([{"taskId": "30001", "taskNo": "GD2025030001", "keyValue": "1"}])");
}

void TestDefineView::answers()
{
    QFETCH(QVariantList, elements);
    QFETCH(QStringList, actions);
    QFETCH(QVariantList, answers);
    Form form(elements);
    form.run(actions);
    // The whole list is compared, including key order between elements and the keys that are
    // absent.
    QCOMPARE(form.page->submitInfoList(), answers);
}

void TestDefineView::answersAreThoseOfTheMoment()
{
    // The six answers include the date's, which has no keyValue.
    Form form(json(EveryKind));
    const QVariantList first = form.page->submitInfoList();
    QCOMPARE(first.size(), 6);
    // A second submission (after a failed one) sends each answer once.
    QCOMPARE(form.page->submitInfoList(), first);
    // Row 1 of the select at 52002 is "无线" (key "b"), and box 0 of the checkbox at 52004 is "消费"
    // (key "x"). Their answers are at indices 1 and 3.
    form.run({"choose 52002 1", "tick 52004 0"});
    const QVariantList second = form.page->submitInfoList();
    QCOMPARE(second.size(), 6);
    QCOMPARE(second.at(1).toMap().value("keyValue"), QVariant("b"));
    QCOMPARE(second.at(3).toMap().value("keyValue"), QVariant("x"));
}

void TestDefineView::emptyList()
{
    // A default-constructed list and a parsed empty array must both give the same empty form.
    for (const QVariantList &elements : {QVariantList(), json("[]")}) {
        Form form(elements);
        // With no elements, the surface is only 10 high while the scroll view still fills the
        // whole frame.
        QCOMPARE(form.page->mainView()->geometry(), QRect(0, 0, 768, 10));
        QCOMPARE(form.page->scrollView()->geometry(), QRect(0, 0, 768, 819));
        QCOMPARE(form.page->submitInfoList(), QVariantList());
    }
}

void TestDefineView::tagsAndControls()
{
    // The form has one element of each kind: text field, select, radiobox, checkbox, textarea and
    // date.
    Form form(json(EveryKind));
    QVERIFY(form.control<DIYTextField>(52001));
    QCOMPARE(form.control<DIYTextField>(52001)->tag(), 52001);
    QVERIFY(form.control<DIYSelectField>(52002));
    QVERIFY(form.control<SegmentedControl>(52003));
    // The checkbox element is a container view holding one CheckBoxButton for each of its three
    // items.
    QCOMPARE(form.page->viewWithTag(52004)->findChildren<CheckBoxButton *>().size(), 3);
    QVERIFY(form.control<QPlainTextEdit>(52005));
    // The unknown type used up its tag without a control.
    QVERIFY(!form.page->viewWithTag(52006));
    // With six elements, no seventh tag is ever issued.
    QVERIFY(!form.page->viewWithTag(52007));
    // Text fields and text views lie directly on the surface, for the owner's keyboard handling.
    QCOMPARE(form.page->viewWithTag(52001)->parentWidget(), form.page->mainView());
    QCOMPARE(form.page->viewWithTag(52005)->parentWidget(), form.page->mainView());
    // The select's first value, whatever "defaultv" says; the radiobox's first segment.
    QCOMPARE(form.control<DIYSelectField>(52002)->title(), QString("有线"));
    QVERIFY(showsImage(form.control<DIYSelectField>(52002), "down_dark0.png"));
    QCOMPARE(form.control<SegmentedControl>(52003)->selectedSegmentIndex(), 0);
    // The segments' titles are the items' values, in item order.
    QCOMPARE(form.control<SegmentedControl>(52003)->titleForSegment(1), QString("否"));
}

void TestDefineView::layout_data()
{
    // A new frame width must move every control, in both orientations.
    QTest::addColumn<int>("width");
    QTest::newRow("portrait") << 768;
    QTest::newRow("landscape") << 1024;
}

void TestDefineView::layout()
{
    QFETCH(int, width);
    Form form(json(EveryKind));
    // setFrame after buildView lays the form out again for the new frame.
    form.page->setFrame(QRect(0, 56, width, 700));
    // Controls keep 15 pixels on each side: at 1024 wide, each is 994 wide.
    const int w = width - 30;
    // Each label is 20 high, and its control starts 25 below it. The text field's label is at 10,
    // its control at 35 and 35 high, so the next label starts at 80. The checkbox is 90 high for
    // three boxes, and the textarea is 100.
    const QList<QPair<int, QRect>> frames = {
        {52001, QRect(15, 35, w, 35)},  {52002, QRect(15, 105, w, 35)},  {52003, QRect(15, 175, w, 35)},
        {52004, QRect(15, 245, w, 90)}, {52005, QRect(15, 365, w, 100)},
    };
    for (const auto &[tag, frame] : frames)
        QCOMPARE(form.page->viewWithTag(tag)->geometry(), frame);
    // Labels are named "label" plus the tag. All six have one, including the date's at 475, though
    // the date has no control.
    const int labelYs[] = {10, 80, 150, 220, 340, 475};
    for (int i = 0; i < 6; ++i)
        QCOMPARE(form.page->mainView()->findChild<QLabel *>(QStringLiteral("label%1").arg(52001 + i))->geometry(),
                 QRect(15, labelYs[i], w, 20));
    // The boxes are placed in the checkbox view's own coordinates on a 30-pixel pitch, so box 2 is
    // at y 65 and its bottom at 90 matches the view's height.
    const auto boxes = form.page->viewWithTag(52004)->findChildren<CheckBoxButton *>();
    for (int k = 0; k < boxes.size(); ++k)
        QCOMPARE(boxes.at(k)->geometry(), QRect(15, 5 + 30 * k, 25, 25));
    // The surface is 500 high whatever the frame's height. Only the scroll view follows the
    // 700-high frame.
    QCOMPARE(form.page->mainView()->geometry(), QRect(0, 0, width, 500));
    QCOMPARE(form.page->scrollView()->geometry(), QRect(0, 0, width, 700));
}

void TestDefineView::choiceList()
{
    Form form(json(EveryKind));
    auto *field = form.control<DIYSelectField>(52002);
    UiTest::tap(field);
    DIYSelectView *list = form.list(52002);
    QVERIFY(list);
    // The list's tag is the field's tag times 100, and its object name is built from the same
    // number.
    QCOMPARE(list->tag(), 5200200);
    // The list is placed on the screen rather than on the page, and it covers the whole 768 x 960
    // screen, so its backdrop lies under any tap outside the rows.
    QCOMPARE(list->parentWidget(), &form.screen);
    QCOMPARE(list->geometry(), form.screen.rect());
    QCOMPARE(list->dataArr(), QStringList({"有线", "无线"}));
    QVERIFY(list->isVisible());
    // While the list is open, the field's arrow shows the "1" image. It shows the "0" image again
    // once the list closes.
    QVERIFY(showsImage(field, "down_dark1.png"));

    // A touch on the backdrop closes it without a choice.
    UiTest::tapAt(list, QPoint(5, 5));
    QVERIFY(!list->isVisible());
    QVERIFY(showsImage(field, "down_dark0.png"));
    // Closing without a choice keeps the title the field had before.
    QCOMPARE(field->title(), QString("有线"));

    // Opened again: the same list.
    form.choose(52002, 1);
    // Exactly one list exists on the screen after the second opening, so a tap on the field reuses
    // the list rather than making a new one.
    QCOMPARE(form.screen.findChildren<DIYSelectView *>().size(), 1);
    QVERIFY(!list->isVisible());
    QCOMPARE(field->title(), QString("无线"));
    QVERIFY(showsImage(field, "down_dark0.png"));
}

void TestDefineView::serverTextsArePlain()
{
    // The label, the default and the item value all carry markup that must be shown as literal
    // text.
    Form form(json(R"([
      {"type": "textfield", "element": {"id": 1, "lable": "<b>面积</b>", "defaultv": "<i>120</i>"}},
      {"type": "checkbox", "element": {"id": 2, "lable": "培训", "item": [{"key": "x", "value": "<u>消费</u>"}]}}
    ])"));
    auto *label = form.page->mainView()->findChild<QLabel *>(QStringLiteral("label52001"));
    // With Qt::PlainText, the tags appear as characters instead of being interpreted as rich text.
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QCOMPARE(label->text(), QString("<b>面积</b>"));
    // The default is shown in the field unchanged, tags included.
    QCOMPARE(form.control<DIYTextField>(52001)->text(), QString("<i>120</i>"));
    for (QLabel *itemLabel : form.page->viewWithTag(52002)->findChildren<QLabel *>())
        QCOMPARE(itemLabel->textFormat(), Qt::PlainText);
    // The item's text ticks its box too.
    UiTest::tap(form.page->viewWithTag(52002)->findChildren<QLabel *>().value(0));
    // Index 1 is the checkbox element's answer, and "x" is its only item's key.
    QCOMPARE(form.page->submitInfoList().at(1).toMap().value("keyValue"), QVariant("x"));
}

void TestDefineView::backgroundTouchEndsEditing()
{
    Form form(json(EveryKind));
    // Focus can only be taken once the window is exposed and active. QTRY_VERIFY waits because the
    // focus change arrives through events.
    QVERIFY(QTest::qWaitForWindowExposed(&form.screen));
    form.screen.activateWindow();
    QWidget *area = form.page->viewWithTag(52005);
    area->setFocus();
    QTRY_VERIFY(area->hasFocus());
    // (400, 27) on the surface lies above the first text field, whose control starts at y 35, and
    // far from the textarea at 365.
    UiTest::tapAt(form.page->mainView(), QPoint(400, 27));
    // The tap elsewhere on the surface takes focus away from the textarea.
    QVERIFY(!area->hasFocus());
}

FIELDPAD_TEST_MAIN(TestDefineView)
#include "tst_defineview.moc"
