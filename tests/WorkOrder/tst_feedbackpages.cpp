// The small pages of the perform screen: each getter as inputs and the exact map it gives, what
// the pages ask their owner, their layout for the frame they are given and the background touch
// that ends editing.
#include "AdviceBackView.h"
#include "CheckBoxButton.h"
#include "DIYTextField.h"
#include "FaultFeedBackView.h"
#include "FeedBackInfoView.h"
#include "JsonText.h"
#include "SatisfactionBackView.h"
#include "SegmentedControl.h"
#include "SigninBackView.h"
#include "TestMain.h"
#include "UiHelpers.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QImage>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>

namespace {

// Every expected feedBackDate, "2025-03-05", is this instant's day. The pages read it through
// setClock instead of the real time.
const QDateTime Now(QDate(2025, 3, 5), QTime(23, 59, 59));

using JsonText::object;

// A page as made by its constructor, on the screen, its dates read from Now.
template<typename Page> std::unique_ptr<Page> shown(Page *page)
{
    // The clock is set before the page is shown, and the returned pointer owns the page, which
    // deletes it when the test ends.
    page->setClock([] { return Now; });
    page->show();
    return std::unique_ptr<Page>(page);
}

// Counts the calls the advice page makes when its sign button is tapped.
class AdviceOwner : public AdviceBackViewDelegate
{
public:
    void merSignEvent() override { ++asked; }
    int asked = 0;
};

// Records, in call order, which of the three select fields asked the owner.
class FaultOwner : public FaultFeedBackDelegate
{
public:
    void ClickIsToDoorSelectField() override { calls << QStringLiteral("isToDoor"); }
    void ClickFaultExplainSelectField() override { calls << QStringLiteral("faultExplain"); }
    void ClickFaultTypeSelectField() override { calls << QStringLiteral("faultType"); }
    QStringList calls;
};

} // namespace

// The test bodies are defined below the class: moc cannot read raw string literals inside it.
class TestFeedBackPages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void satisfaction_data();
    void satisfaction();
    void checkBoxWords_data();
    void checkBoxWords();
    void advice();
    void adviceLayout_data();
    void adviceLayout();
    void signin_data();
    void signin();
    void signinCountTakesDigitsOnly();
    void signinScrollsAtLeast469_data();
    void signinScrollsAtLeast469();
    void fault_data();
    void fault();
    void faultFieldsAskTheOwner();
    void faultLayout();
    void callBack_data();
    void callBack();
    void backgroundTouchEndsEditing_data();
    void backgroundTouchEndsEditing();
};

// "taps" are one-based box numbers and "ticked" is what selected() reports. The boxes act as a
// single choice: each tap on another box replaces the choice, and a second tap on the ticked box
// keeps it.
void TestFeedBackPages::satisfaction_data()
{
    QTest::addColumn<QList<int>>("taps");
    QTest::addColumn<QVariantMap>("info");
    QTest::addColumn<int>("ticked");
    // With no box tapped, the evaluation is sent as an empty text, not left out of the map.
    QTest::newRow("none tapped") << QList<int>() << object(R"({"merchantEvaluation": "", "merchantRecommend": "",
                                               "merchantSignPic": "", "feedBackDate": "2025-03-05"})")
                                 << 0;
    QTest::newRow("the fourth") << QList<int>({4})
                                << object(R"({"merchantEvaluation": "不满意", "merchantRecommend": "",
                                              "merchantSignPic": "", "feedBackDate": "2025-03-05"})")
                                << 4;
    QTest::newRow("the first, then the third")
        << QList<int>({1, 3}) << object(R"({"merchantEvaluation": "一般", "merchantRecommend": "",
                                                             "merchantSignPic": "", "feedBackDate": "2025-03-05"})")
        << 3;
    QTest::newRow("the second twice") << QList<int>({2, 2})
                                      << object(R"({"merchantEvaluation": "满意", "merchantRecommend": "",
                                                    "merchantSignPic": "", "feedBackDate": "2025-03-05"})")
                                      << 2;
    // The last tap decides: after 4, 3 and 2, tapping box 1 leaves "非常满意" alone ticked.
    QTest::newRow("each in turn, the first last")
        << QList<int>({4, 3, 2, 1}) << object(R"({"merchantEvaluation": "非常满意", "merchantRecommend": "",
                                                                "merchantSignPic": "", "feedBackDate": "2025-03-05"})")
        << 1;
}

void TestFeedBackPages::satisfaction()
{
    QFETCH(QList<int>, taps);
    QFETCH(QVariantMap, info);
    QFETCH(int, ticked);
    auto page = shown(SatisfactionBackView::satisfactionBackView());
    // Boxes 1 to 4 stand for "非常满意", "满意", "一般" and "不满意", as the rows' expected evaluations show.
    CheckBoxButton *buttons[] = {page->btn1(), page->btn2(), page->btn3(), page->btn4()};
    for (int n : taps)
        UiTest::tap(buttons[n - 1]);
    QCOMPARE(page->getSatisfactionBackInfo(), info);
    QCOMPARE(page->selected(), ticked);
    // Only the chosen box shows ticked.
    for (int n = 1; n <= 4; ++n)
        QCOMPARE(buttons[n - 1]->imageName(),
                 n == ticked ? QString("checkbox_selected.png") : QString("checkbox_unselected.png"));
}

// Each check box of the satisfaction and sign-for pages shows its words beside the box: drawn,
// whole (not cut short), and beside the box rather than over it.
void TestFeedBackPages::checkBoxWords_data()
{
    // Each row names the page and its boxes' words, in box order.
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("words");
    QTest::newRow("satisfaction") << "satisfaction" << QStringList {"非常满意", "满意", "一般", "不满意"};
    QTest::newRow("sign-for") << "sign-for" << QStringList {"Quorin标牌", "Quorin挂牌", "签购单", "pos机具", "密码键盘"};
}

void TestFeedBackPages::checkBoxWords()
{
    QFETCH(QString, page);
    QFETCH(QStringList, words);
    std::unique_ptr<QWidget> shownPage;
    QList<CheckBoxButton *> boxes;
    if (page == "satisfaction") {
        auto *satisfactionPage = SatisfactionBackView::satisfactionBackView();
        // The box pointers are taken before ownership moves into shownPage. shown() also makes the
        // page visible, which the check at 532 needs.
        boxes = {satisfactionPage->btn1(), satisfactionPage->btn2(), satisfactionPage->btn3(), satisfactionPage->btn4()};
        shownPage = shown(satisfactionPage);
    } else {
        auto *signinPage = SigninBackView::signinBackView();
        for (int n = 1; n <= 5; ++n)
            boxes << signinPage->btn(n);
        shownPage = shown(signinPage);
    }
    // The page must have exactly as many boxes as the row has words.
    QCOMPARE(boxes.size(), words.size());
    for (int i = 0; i < boxes.size(); ++i) {
        CheckBoxButton *box = boxes.at(i);
        QVERIFY(box->isVisible());
        QCOMPARE(box->text(), words.at(i));
        // Painted where the words go, and with room for all of them.
        const QRect wordsArea = box->rect().adjusted(CheckBoxButton::BoxSize + CheckBoxButton::TitleGap, 0, 0, 0);
        // The text's advance must fit inside that area; otherwise the words would be cut short.
        QVERIFY2(box->fontMetrics().horizontalAdvance(words.at(i)) <= wordsArea.width(), qPrintable(words.at(i)));
        // The box is rendered onto a transparent image so that only the pixels it paints count.
        QImage drawn(box->size(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        box->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
        int inked = 0;
        // Only opaque pixels darker than mid-grey count as ink, so background fill and light
        // decoration are left out.
        for (int y = wordsArea.top(); y <= wordsArea.bottom(); ++y)
            for (int x = wordsArea.left(); x <= wordsArea.right(); ++x)
                if (qAlpha(drawn.pixel(x, y)) > 0 && qGray(drawn.pixel(x, y)) < 128)
                    ++inked;
        // A character of this font inks well over 20 pixels.
        QVERIFY2(inked >= 20 * words.at(i).size() / 2, qPrintable(QStringLiteral("%1: %2 pixels drawn").arg(words.at(i)).arg(inked)));
    }
}

void TestFeedBackPages::advice()
{
    auto page = shown(AdviceBackView::adviceBackView());
    // Before anything is typed, the suggestion is sent as an empty text alongside the clock's
    // date.
    QCOMPARE(page->getAdviceBackInfo(), object(R"({"merchantSuggest": "", "feedBackDate": "2025-03-05"})"));
    UiTest::type(page->MerchantAdviceTextView(), QStringLiteral("希望<b>提前</b>预约 & 联系"));
    // Markup and "&" are sent exactly as typed.
    QCOMPARE(page->getAdviceBackInfo(),
             object(R"({"merchantSuggest": "希望<b>提前</b>预约 & 联系", "feedBackDate": "2025-03-05"})"));

    // Without an owner a tap asks nobody; with one, every tap asks it once.
    UiTest::tap(page->MerchsantSignBtn());
    AdviceOwner owner;
    page->setDelegate(&owner);
    UiTest::tap(page->MerchsantSignBtn());
    UiTest::tap(page->MerchsantSignBtn());
    // Only the two taps made after setDelegate reach the owner.
    QCOMPARE(owner.asked, 2);
    // The owner puts the signature on the button.
    QImage signature(300, 100, QImage::Format_RGB32);
    signature.fill(Qt::white);
    // The page keeps whatever image is set on the button and returns it unchanged.
    page->MerchsantSignBtn()->setBackgroundImage(signature);
    QCOMPARE(page->MerchsantSignBtn()->backgroundImage(), signature);
}

// The text view and the sign button share h - 80 between them. At 819 that gives 370 and 369 (k
// 369.5 rounded up for one, down for the other). At 600 each gets 260.
void TestFeedBackPages::adviceLayout_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("textView");
    QTest::addColumn<QRect>("signLabelLine");
    QTest::addColumn<QRect>("signButton");
    // k = (h - 80) / 2
    QTest::newRow("768 x 819, k 369.5") << QSize(768, 819) << QRect(15, 35, 738, 370) << QRect(15, 420, 150, 15)
                                        << QRect(15, 440, 738, 369);
    QTest::newRow("1024 x 600, k 260") << QSize(1024, 600) << QRect(15, 35, 994, 260) << QRect(15, 310, 150, 15)
                                       << QRect(15, 330, 994, 260);
}

void TestFeedBackPages::adviceLayout()
{
    QFETCH(QSize, size);
    QFETCH(QRect, textView);
    QFETCH(QRect, signLabelLine);
    QFETCH(QRect, signButton);
    // The page is never shown. setFrame alone lays it out, and keep deletes it when the test ends.
    AdviceBackView *page = AdviceBackView::adviceBackView();
    std::unique_ptr<QWidget> keep(page);
    page->setFrame(QRect(QPoint(0, 56), size));
    QCOMPARE(page->MerchantAdviceTextView()->geometry(), textView);
    QCOMPARE(page->MerchsantSignBtn()->geometry(), signButton);
    // Centred on its line (to a rounding).
    QVERIFY(qAbs(page->merSignLabel()->geometry().center().y() - signLabelLine.center().y()) <= 1);
    QCOMPARE(page->merSignLabel()->x(), signLabelLine.x());
}

// A null "count" leaves the count as made ("1"), while an empty text sets an empty count.
// objectInfo is the ticked boxes' words in box order, each followed by a comma.
void TestFeedBackPages::signin_data()
{
    QTest::addColumn<QList<int>>("ticks");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("shownCount");
    QTest::addColumn<QVariantMap>("info");
    QTest::newRow("as made") << QList<int>() << QString() << QStringList() << "1"
                             << object(R"({"terminalnNum": "1", "objectInfo": "", "feedBackDate": "2025-03-05"})");
    QTest::newRow("boxes 2 and 4") << QList<int>({4, 2}) << QString() << QStringList() << "1"
                                   << object(R"({"terminalnNum": "1", "objectInfo": "Quorin挂牌,pos机具,",
                                                 "feedBackDate": "2025-03-05"})");
    QTest::newRow("all five") << QList<int>({5, 4, 3, 2, 1}) << QString() << QStringList() << "1"
                              << object(R"({"terminalnNum": "1",
                                            "objectInfo": "Quorin标牌,Quorin挂牌,签购单,pos机具,密码键盘,",
                                            "feedBackDate": "2025-03-05"})");
    QTest::newRow("a box ticked and unticked")
        << QList<int>({3, 3}) << QString() << QStringList() << "1" << object(R"({"terminalnNum": "1", "objectInfo": "",
                                                             "feedBackDate": "2025-03-05"})");
    // reduce never takes the count below 1.
    QTest::newRow("1, fewer: stays 1")
        << QList<int>() << "1" << QStringList({"reduce"}) << "1"
        << object(R"({"terminalnNum": "1", "objectInfo": "", "feedBackDate": "2025-03-05"})");
    QTest::newRow("3, fewer: 2") << QList<int>() << "3" << QStringList({"reduce"}) << "2"
                                 << object(R"({"terminalnNum": "2", "objectInfo": "", "feedBackDate": "2025-03-05"})");
    QTest::newRow("9, more: 10") << QList<int>() << "9" << QStringList({"add"}) << "10"
                                 << object(R"({"terminalnNum": "10", "objectInfo": "", "feedBackDate": "2025-03-05"})");
    QTest::newRow("1, two more: 3") << QList<int>() << "1" << QStringList({"add", "add"}) << "3"
                                    << object(
                                           R"({"terminalnNum": "3", "objectInfo": "", "feedBackDate": "2025-03-05"})");
    // add on an empty count gives 1.
    QTest::newRow("empty, more: 1") << QList<int>() << "" << QStringList({"add"}) << "1"
                                    << object(
                                           R"({"terminalnNum": "1", "objectInfo": "", "feedBackDate": "2025-03-05"})");
    // reduce on an empty count leaves it empty, and the answer sends that as "0".
    QTest::newRow("empty, fewer: still empty, sent as 0")
        << QList<int>() << "" << QStringList({"reduce"}) << ""
        << object(R"({"terminalnNum": "0", "objectInfo": "", "feedBackDate": "2025-03-05"})");
    // Leading zeros are dropped: "007" read as 7, then add shows "8".
    QTest::newRow("leading zeros typed")
        << QList<int>() << "007" << QStringList({"add"}) << "8"
        << object(R"({"terminalnNum": "8", "objectInfo": "", "feedBackDate": "2025-03-05"})");
}

void TestFeedBackPages::signin()
{
    QFETCH(QList<int>, ticks);
    QFETCH(QString, count);
    QFETCH(QStringList, steps);
    QFETCH(QString, shownCount);
    QFETCH(QVariantMap, info);
    auto page = shown(SigninBackView::signinBackView());
    for (int n : ticks)
        UiTest::tap(page->btn(n));
    // isNull, not isEmpty, so the "" rows still set an empty count.
    if (!count.isNull())
        page->terminalNum()->setText(count);
    for (const QString &step : steps)
        UiTest::tap(step == QLatin1String("add") ? page->addButton() : page->reduceButton());
    QCOMPARE(page->terminalNum()->text(), shownCount);
    QCOMPARE(page->getSigninBackInfo(), info);
    for (int n = 1; n <= 5; ++n)
        QCOMPARE(page->btn(n)->isTicked(), page->select(n));
}

void TestFeedBackPages::signinCountTakesDigitsOnly()
{
    auto page = shown(SigninBackView::signinBackView());
    // The count starts as "1", so it is cleared before typing.
    page->terminalNum()->clear();
    // Only digits are kept: "1a2-3 台" leaves "123", which terNum reads as the number 123.
    UiTest::type(page->terminalNum(), QStringLiteral("1a2-3 台"));
    QCOMPARE(page->terminalNum()->text(), QString("123"));
    QCOMPARE(page->terNum(), 123);
}

// The scrolled content is as tall as the frame, but never less than 469: a 400-high frame still
// scrolls over 469.
void TestFeedBackPages::signinScrollsAtLeast469_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("contentHeight");
    QTest::newRow("taller page") << 819 << 819;
    QTest::newRow("469") << 469 << 469;
    QTest::newRow("lower page") << 400 << 469;
}

void TestFeedBackPages::signinScrollsAtLeast469()
{
    QFETCH(int, height);
    QFETCH(int, contentHeight);
    SigninBackView *page = SigninBackView::signinBackView();
    std::unique_ptr<QWidget> keep(page);
    page->setFrame(QRect(0, 56, 768, height));
    // The scroll view always takes the frame's full size. Only its content keeps the 469 minimum.
    QCOMPARE(page->scrollView()->geometry(), QRect(0, 0, 768, height));
    QCOMPARE(page->scrollView()->widget()->height(), contentHeight);
}

// Titles go to the to-door, explanation and type fields, in that order; a null one means setTitle
// is never called. Those fields are sent as isHandle, faultReason and faultType, but only when
// their title was set. terminalNo and remark are always sent.
void TestFeedBackPages::fault_data()
{
    QTest::addColumn<QStringList>("titles"); // to door, explanation, type; a null one is never set
    QTest::addColumn<QString>("terminalNo");
    QTest::addColumn<QString>("remark");
    QTest::addColumn<QVariantMap>("info");
    QTest::newRow("as the owner fills it, nothing changed")
        << QStringList({"是", "刷卡无反应", "硬件故障"}) << ""
        << "" << object(R"({"isHandle": "是", "terminalNo": "", "faultType": "硬件故障", "remark": "",
                      "faultReason": "刷卡无反应"})");
    QTest::newRow("before the fault lists came: no fault keys")
        << QStringList({"否", QString(), QString()}) << "13300010"
        << "清洁读卡头" << object(R"({"isHandle": "否", "terminalNo": "13300010", "remark": "清洁读卡头"})");
    QTest::newRow("no titles at all") << QStringList({QString(), QString(), QString()}) << ""
                                      << "" << object(R"({"terminalNo": "", "remark": ""})");
    // An empty title that was set is still sent, as faultReason "", and the remark's markup is
    // sent as typed.
    QTest::newRow("an empty title is sent")
        << QStringList({"是", "", "网络故障"}) << ""
        << "<i>备注</i>" << object(R"({"isHandle": "是", "terminalNo": "", "faultType": "网络故障",
                                                          "remark": "<i>备注</i>", "faultReason": ""})");
}

void TestFeedBackPages::fault()
{
    QFETCH(QStringList, titles);
    QFETCH(QString, terminalNo);
    QFETCH(QString, remark);
    QFETCH(QVariantMap, info);
    auto page = shown(FaultFeedBackView::faultFeedBackView());
    DIYSelectField *fields[]
        = {page->isToDoorSelectField(), page->faultExplainSelectField(), page->faultTypeSelectField()};
    for (int i = 0; i < 3; ++i)
        if (!titles.at(i).isNull())
            fields[i]->setTitle(titles.at(i));
    UiTest::type(page->terminalNoTextField(), terminalNo);
    UiTest::type(page->remarkTextView(), remark);
    QCOMPARE(page->getFaultFeedBackInfo(), info);
}

// The fields carry tags 101 to 103. Each tap after setDelegate calls the owner method matching the
// field's tag, and a field with any other tag calls none.
void TestFeedBackPages::faultFieldsAskTheOwner()
{
    auto page = shown(FaultFeedBackView::faultFeedBackView());
    QCOMPARE(page->isToDoorSelectField()->tag(), 101);
    QCOMPARE(page->faultExplainSelectField()->tag(), 102);
    QCOMPARE(page->faultTypeSelectField()->tag(), 103);
    UiTest::tap(page->faultTypeSelectField()); // no owner yet: nothing happens
    FaultOwner owner;
    page->setDelegate(&owner);
    UiTest::tap(page->faultTypeSelectField());
    UiTest::tap(page->isToDoorSelectField());
    UiTest::tap(page->faultExplainSelectField());
    UiTest::tap(page->isToDoorSelectField());
    // A field with tag 104 is passed in directly: owner.calls holds exactly the four taps, so that
    // field asked nothing.
    DIYSelectField stranger;
    stranger.setTag(104);
    page->selectedDIYSelectField(&stranger);
    QCOMPARE(owner.calls, QStringList({"faultType", "isToDoor", "faultExplain", "isToDoor"}));
}

void TestFeedBackPages::faultLayout()
{
    auto page = shown(FaultFeedBackView::faultFeedBackView());
    // The same page takes both frames, so the second setFrame must lay out again what the first
    // placed.
    for (const QSize size : {QSize(768, 819), QSize(1024, 400)}) {
        page->setFrame(QRect(QPoint(0, 56), size));
        // Where the content scrolls, the scroll bar takes its room.
        const int w = size.height() >= 457 ? size.width()
                                           : size.width() - page->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        // QTRY_COMPARE waits for the viewport's width to settle through pending events after the
        // resize.
        QTRY_COMPARE(page->backScrollView()->viewport()->width(), w);
        QCOMPARE(page->backScrollView()->geometry(), QRect(QPoint(0, 0), size));
        QCOMPARE(page->backScrollView()->widget()->height(), 457);
        // Rows are 40 high on a 68-pixel pitch from y 30. The remark view at 302 is 150 high and
        // ends at 452, 5 above the content's 457.
        QCOMPARE(page->terminalNoTextField()->geometry(), QRect(15, 30, w - 30, 40));
        QCOMPARE(page->isToDoorSelectField()->geometry(), QRect(15, 98, w - 30, 40));
        QCOMPARE(page->faultExplainSelectField()->geometry(), QRect(15, 166, w - 30, 40));
        QCOMPARE(page->faultTypeSelectField()->geometry(), QRect(15, 234, w - 30, 40));
        QCOMPARE(page->remarkTextView()->geometry(), QRect(15, 302, w - 30, 150));
        // Label 3 is centred on the line between the to-door field, which ends at 138, and the
        // explanation field at 166.
        QVERIFY(qAbs(page->label(3)->geometry().center().y() - QRect(15, 146, 160, 15).center().y()) <= 1);
    }
}

// setSex takes only "男" or "女". An empty or any other text leaves the previous choice, which
// starts as "男". Tapping segment 1 gives "女".
void TestFeedBackPages::callBack_data()
{
    QTest::addColumn<QStringList>("sexes"); // setSex calls, in order
    QTest::addColumn<int>("tappedSegment"); // -1: none
    QTest::addColumn<QVariantMap>("info");
    QTest::newRow("as made")
        << QStringList() << -1
        << object(R"({"callbackSex": "男", "callbackName": "周建国", "callbackPhone": "13910002000"})");
    QTest::newRow("女") << QStringList({"女"}) << -1
                        << object(R"({"callbackSex": "女", "callbackName": "周建国", "callbackPhone": "13910002000"})");
    QTest::newRow("女, then an empty text: unchanged")
        << QStringList({"女", ""}) << -1
        << object(R"({"callbackSex": "女", "callbackName": "周建国", "callbackPhone": "13910002000"})");
    QTest::newRow("an unknown text: unchanged")
        << QStringList({"female"}) << -1 << object(R"({"callbackSex": "男", "callbackName": "周建国",
                                                              "callbackPhone": "13910002000"})");
    QTest::newRow("女, then 男") << QStringList(
        {"女",
         "男"}) << -1 << object(R"({"callbackSex": "男", "callbackName": "周建国", "callbackPhone": "13910002000"})");
    QTest::newRow("the second segment tapped")
        << QStringList() << 1 << object(R"({"callbackSex": "女", "callbackName": "周建国",
                                                             "callbackPhone": "13910002000"})");
}

void TestFeedBackPages::callBack()
{
    QFETCH(QStringList, sexes);
    QFETCH(int, tappedSegment);
    QFETCH(QVariantMap, info);
    auto page = shown(FeedBackInfoView::feedBackInfoView());
    // Name and phone are the same in every row, so only callbackSex differs between them.
    UiTest::type(page->callBackNameTextField(), QStringLiteral("周建国"));
    UiTest::type(page->callBackPhoneTextField(), QStringLiteral("13910002000"));
    for (const QString &sex : sexes)
        page->setSex(sex);
    // -1 means no segment is tapped and only the setSex calls decide.
    if (tappedSegment >= 0)
        UiTest::tapAt(page->SexSelected(), page->SexSelected()->segmentRect(tappedSegment).center());
    QCOMPARE(page->getFeedBackInfo(), info);
}

void TestFeedBackPages::backgroundTouchEndsEditing_data()
{
    // Each row gives the page and the object name of the editor that takes focus.
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("field");
    QTest::newRow("advice") << "advice"
                            << "MerchantAdviceTextView";
    QTest::newRow("fault, terminal") << "fault"
                                     << "terminalNoTextField";
    QTest::newRow("fault, remark") << "fault"
                                   << "remarkTextView";
    QTest::newRow("call-back") << "callBack"
                               << "callBackPhoneTextField";
    QTest::newRow("sign-for count") << "signin"
                                    << "terminalNum";
}

void TestFeedBackPages::backgroundTouchEndsEditing()
{
    QFETCH(QString, page);
    QFETCH(QString, field);
    // All four pages go into a unique_ptr of TaskPage, their common base, which owns the page for
    // the test.
    std::unique_ptr<TaskPage> tested;
    if (page == QLatin1String("advice"))
        tested = shown(AdviceBackView::adviceBackView());
    else if (page == QLatin1String("fault"))
        tested = shown(FaultFeedBackView::faultFeedBackView());
    else if (page == QLatin1String("callBack"))
        tested = shown(FeedBackInfoView::feedBackInfoView());
    else
        tested = shown(SigninBackView::signinBackView());
    QVERIFY(QTest::qWaitForWindowExposed(tested.get()));
    tested->activateWindow();
    // The editor is looked up inside the page by the name given in the row.
    QWidget *editor = UiTest::find(tested.get(), field);
    QVERIFY(editor);
    editor->setFocus();
    QTRY_VERIFY(editor->hasFocus());
    // A touch at the page's right edge, beside every field, on whatever background lies there.
    const QPoint edge(tested->width() - 3, 12);
    // childAt gives the deepest child under the point, or null when only the page itself lies
    // there.
    QWidget *target = tested->childAt(edge);
    if (!target)
        target = tested.get();
    // mapFrom turns the page point into the target's coordinates, and it holds because childAt
    // only returns a descendant of the page.
    UiTest::tapAt(target, target->mapFrom(tested.get(), edge));
    // The touch beside the fields must have taken focus from the editor.
    QVERIFY(!editor->hasFocus());
}

FIELDPAD_TEST_MAIN(TestFeedBackPages)
#include "tst_feedbackpages.moc"
