// The perform pages' values: each page takes a table of values (setValues) and hands the same
// values back (values()), and what it answers is what the values give without it. A code stays
// the code it was set as: the construction state whatever its field shows, and the form's items
// when two of them show the same text.
#include "AdviceBackView.h"
#include "DIYSelectField.h"
#include "DefineView.h"
#include "FaultFeedBackView.h"
#include "FeedBackInfoView.h"
#include "SatisfactionBackView.h"
#include "SigninBackView.h"
#include "TaskFeedBackView.h"
#include "TestMain.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <memory>

namespace V = TaskPageValues;

Q_DECLARE_METATYPE(TaskPageValues::Page)

namespace {

QVariantList array(const char *text)
{
    return QJsonDocument::fromJson(text).array().toVariantList();
}

template<class... Ts> struct Overloaded : Ts...
{
    using Ts::operator()...;
};
template<class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

// The page that holds values of this kind, given them.
std::unique_ptr<TaskPage> pageWith(const V::Page &values)
{
    auto given = [](auto *page, const auto &v) {
        page->setValues(v);
        return std::unique_ptr<TaskPage>(page);
    };
    return std::visit(Overloaded {
                          [](std::monostate) { return std::unique_ptr<TaskPage>(); },
                          [&](const V::Construction &v) { return given(new TaskFeedBackView, v); },
                          [&](const V::Satisfaction &v) { return given(new SatisfactionBackView, v); },
                          [&](const V::SignFor &v) { return given(new SigninBackView, v); },
                          [&](const V::Advice &v) { return given(new AdviceBackView, v); },
                          [&](const V::Fault &v) { return given(new FaultFeedBackView, v); },
                          [&](const V::CallBack &v) { return given(new FeedBackInfoView, v); },
                          [&](const V::Define &v) { return given(new DefineView(QRect(0, 0, 768, 819)), v); },
                      },
                      values);
}

// The page's own getter: what it answers at the submission.
QVariant answers(TaskPage *page)
{
    if (auto *p = qobject_cast<TaskFeedBackView *>(page))
        return p->getTaskFeedBackInfo();
    if (auto *p = qobject_cast<SatisfactionBackView *>(page))
        return p->getSatisfactionBackInfo();
    if (auto *p = qobject_cast<SigninBackView *>(page))
        return p->getSigninBackInfo();
    if (auto *p = qobject_cast<AdviceBackView *>(page))
        return p->getAdviceBackInfo();
    if (auto *p = qobject_cast<FaultFeedBackView *>(page))
        return p->getFaultFeedBackInfo();
    if (auto *p = qobject_cast<FeedBackInfoView *>(page))
        return p->getFeedBackInfo();
    if (auto *p = qobject_cast<DefineView *>(page))
        return p->submitInfoList();
    return {};
}

// The same answers made from the values alone.
QVariant answers(const V::Page &values, const QDateTime &now)
{
    return std::visit(Overloaded {
                          [](std::monostate) { return QVariant(); },
                          [&](const V::Construction &v) { return QVariant(V::taskFeedBackInfo(v, now)); },
                          [&](const V::Satisfaction &v) { return QVariant(V::satisfactionBackInfo(v, now)); },
                          [&](const V::SignFor &v) { return QVariant(V::signinBackInfo(v, now)); },
                          [&](const V::Advice &v) { return QVariant(V::adviceBackInfo(v, now)); },
                          [](const V::Fault &v) { return QVariant(V::faultFeedBackInfo(v)); },
                          [](const V::CallBack &v) { return QVariant(V::feedBackInfo(v)); },
                          [](const V::Define &v) { return QVariant(V::submitInfoList(v)); },
                      },
                      values);
}

// A form of every kind, where two select items and two boxes show the same text.
const char *Alike = R"([
  {"type": "select", "element": {"id": 1, "lable": "网络",
     "item": [{"key": "a", "value": "有线"}, {"key": "b", "value": "无线"}, {"key": "c", "value": "无线"}]}},
  {"type": "radiobox", "element": {"id": 2, "lable": "标识", "defaultv": 1,
     "item": [{"key": 1, "value": "是"}, {"key": 0, "value": "否"}]}},
  {"type": "checkbox", "element": {"id": 3, "lable": "培训",
     "item": [{"key": "x", "value": "消费"}, {"key": "y", "value": "消费"}, {"key": "z", "value": "退货"}]}},
  {"type": "textfield", "element": {"id": 4, "lable": "面积", "defaultv": "120"}},
  {"type": "textarea", "element": {"id": 5, "lable": "说明"}},
  {"type": "date", "element": {"id": 6, "lable": "日期"}}
])";

} // namespace

// The test bodies are defined below the class: moc cannot read raw string literals inside it.
class TestTaskPageValues : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTrip_data();
    void roundTrip();
    void constructionStateIsTheCodeSet();
    void formKeepsTheItemChosen();
};

void TestTaskPageValues::roundTrip_data()
{
    QTest::addColumn<V::Page>("values");
    QTest::addColumn<QString>("shown"); // the title a select field of the page shows, where that matters

    QTest::newRow("construction: a state, texts, device rows with their operations")
        << V::Page(V::Construction {"2", "等商户开门", "门店未营业",
                                    array(R"([{"terminalNo": "13300010", "deviceType": "POS终端", "states": "4"},
                                              {"terminalNo": "13300011", "deviceType": "密码键盘", "states": "0"}])")})
        << "暂缓处理";
    QTest::newRow("construction: no state") << V::Page(V::Construction {"", "", "", {}}) << "";
    QTest::newRow("satisfaction: the fourth") << V::Page(V::Satisfaction {4}) << QString();
    QTest::newRow("satisfaction: none") << V::Page(V::Satisfaction {0}) << QString();
    QTest::newRow("sign-for: first and last, twelve terminals")
        << V::Page(V::SignFor {{true, false, false, false, true}, "12"}) << QString();
    QTest::newRow("sign-for: nothing, no count") << V::Page(V::SignFor {{}, ""}) << QString();
    QTest::newRow("advice: two lines") << V::Page(V::Advice {"希望尽快更换\n谢谢"}) << QString();
    QTest::newRow("fault: every name chosen")
        << V::Page(V::Fault {"13300010", "否", "通讯故障", "硬件故障", "重启后正常"}) << QString();
    QTest::newRow("fault: no name chosen") << V::Page(V::Fault {"", QString(), QString(), QString(), ""})
                                           << QString();
    QTest::newRow("call-back: 女") << V::Page(V::CallBack {"王芳", "13811012345", "女"}) << QString();
    QTest::newRow("call-back: 男, nothing typed") << V::Page(V::CallBack {"", "", "男"}) << QString();
    QTest::newRow("form: the second of two items of one text, the other of two boxes of one text")
        << V::Page(V::Define {array(Alike), "30001", "GD2025030001",
                              QVariantList {"c", 0.0, QVariantList {"y", "z"}, "85", "门店装修中", QVariant()}})
        << "无线";
    QTest::newRow("form: the first of them, nothing ticked")
        << V::Page(V::Define {array(Alike), "30001", "GD2025030001",
                              QVariantList {"b", 1.0, QVariantList(), "", "", QVariant()}})
        << "无线";
}

void TestTaskPageValues::roundTrip()
{
    QFETCH(V::Page, values);
    QFETCH(QString, shown);
    const QDateTime now(QDate(2025, 3, 6), QTime(14, 30, 5));
    std::unique_ptr<TaskPage> page = pageWith(values);
    QVERIFY(page);
    page->setClock([now] { return now; });
    QVERIFY(page->pageValues() == values);
    QCOMPARE(answers(page.get()), answers(values, now));
    if (auto *construction = qobject_cast<TaskFeedBackView *>(page.get()))
        QCOMPARE(construction->performStateSelectField()->title(), shown);
    if (auto *form = qobject_cast<DefineView *>(page.get()))
        QCOMPARE(qobject_cast<DIYSelectField *>(form->viewWithTag(DefineView::FirstTag))->title(), shown);
    // Handed to another page, the values are the same again.
    QVERIFY(pageWith(page->pageValues())->pageValues() == values);
}

void TestTaskPageValues::constructionStateIsTheCodeSet()
{
    TaskFeedBackView page;
    QCOMPARE(page.values().constructStatus, QStringLiteral("1"));
    QCOMPARE(page.performStateSelectField()->title(), QStringLiteral("完成"));
    page.setConstructStatus(QStringLiteral("3"));
    QCOMPARE(page.performStateSelectField()->title(), QStringLiteral("无限延期"));
    // Whatever the field is made to show, the code set is what the page holds.
    page.performStateSelectField()->setTitle(QStringLiteral("完成"));
    QCOMPARE(page.values().constructStatus, QStringLiteral("3"));
}

void TestTaskPageValues::formKeepsTheItemChosen()
{
    DefineView page(QRect(0, 0, 768, 819));
    page.setSubViewInfoList(array(Alike));
    // Not built yet: nothing to answer.
    QCOMPARE(page.values().elements, QVariantList());
    QCOMPARE(page.submitInfoList(), QVariantList());
    page.buildView();
    // As built: the first select item, the default segment, no box, the default text.
    QCOMPARE(page.values().answers,
             QVariantList({"a", 1.0, QVariantList(), "120", "", QVariant()}));
    // Chosen from the list: the row's own key, though an earlier item shows the same text.
    auto *field = qobject_cast<DIYSelectField *>(page.viewWithTag(DefineView::FirstTag));
    page.selectedDIYSelectField(field);
    auto *list = page.findChild<::DIYSelectView *>();
    QVERIFY(list);
    page.DIYSelectView(list, IndexPath(2, 0));
    QCOMPARE(field->title(), QStringLiteral("无线"));
    QCOMPARE(page.values().answers.first(), QVariant("c"));
    page.DIYSelectView(list, IndexPath(1, 0));
    QCOMPARE(page.values().answers.first(), QVariant("b"));
    // A row the list does not have changes nothing.
    page.DIYSelectView(list, IndexPath(7, 0));
    QCOMPARE(page.values().answers.first(), QVariant("b"));
}

FIELDPAD_TEST_MAIN(TestTaskPageValues)
#include "tst_taskpagevalues.moc"
