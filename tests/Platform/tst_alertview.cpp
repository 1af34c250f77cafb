/*
 * Checks AlertView's button indexing, layout, text input, stacking, touch blocking and text
 * handling by driving alerts through the shared Window. Buttons, labels and the text field are
 * found by object name (alertButtonN, alertTitle, alertMessage, alertTextField0), so the tests
 * follow the indexes the alert assigns rather than child order. Each test shows alerts and answers
 * them by tapping or by clicking through the window handle. It expects each answered alert to
 * close, leave openAlerts and later delete itself. cleanup fails any test that leaves an alert
 * open.
 */
#include "AlertView.h"
#include "PlainScreenTest.h"
#include "ShownText.h"
#include "TestMain.h"
#include "UiHelpers.h"
#include "ViewController.h"
#include "Window.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <algorithm>

namespace {

// Searches the whole window rather than one alert, so it only identifies a button unambiguously
// while a single alert is open; the stacking test searches a given alert instead.
QPushButton *alertButton(int index)
{
    return UiTest::find<QPushButton>(Window::instance(), QStringLiteral("alertButton%1").arg(index));
}

// Builds a screenshot name from a prefix and the data tag with spaces made dashes, so "alert" with
// "cancel and two" gives alert-cancel-and-two.png.
QString grabName(const char *prefix)
{
    QString tag = QString::fromLatin1(QTest::currentDataTag());
    return QStringLiteral("%1-%2.png").arg(QLatin1String(prefix), tag.replace(QLatin1Char(' '), QLatin1Char('-')));
}

} // namespace

class AlertViewTest : public PlainScreenTest
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void buttonIndexes_data();
    void buttonIndexes();
    void yesNoQuestionsOneOrder();
    void textInputReturnsTypedText_data();
    void textInputReturnsTypedText();
    void newestAlertIsOnTop();
    void blocksTouchesAndDismissesWithoutClick();
    void hugeTextsAreCutAndShow();
    void markupShowsAsCharacters();
};

// Runs after the base cleanup, so an alert still open when a test ends counts as that test's
// failure.
void AlertViewTest::cleanup()
{
    PlainScreenTest::cleanup();
    QVERIFY(AlertView::openAlerts().isEmpty());
}

// The cancel title takes index 0 and the others follow in order, but on screen the cancel button
// can move. In "cancel and two" indexes 1 and 2 come first and cancel comes last, giving
// screenOrder 1, 2, 0. Without a cancel title cancelIndex is -1 and the others start at 0.
void AlertViewTest::buttonIndexes_data()
{
    QTest::addColumn<QString>("cancel");
    QTest::addColumn<QStringList>("others");
    QTest::addColumn<QStringList>("titles"); // by index
    QTest::addColumn<int>("cancelIndex");
    QTest::addColumn<QList<int>>("screenOrder"); // indexes top to bottom, left to right

    QTest::newRow("cancel only") << QStringLiteral("知道了") << QStringList() << QStringList {QStringLiteral("知道了")}
                                 << 0 << QList<int> {0};
    QTest::newRow("cancel and one") << QStringLiteral("知道了") << QStringList {QStringLiteral("前往")}
                                    << QStringList {QStringLiteral("知道了"), QStringLiteral("前往")} << 0
                                    << QList<int> {0, 1};
    QTest::newRow("cancel and two") << QStringLiteral("取消")
                                    << QStringList {QStringLiteral("内网"), QStringLiteral("外网")}
                                    << QStringList {QStringLiteral("取消"), QStringLiteral("内网"),
                                                    QStringLiteral("外网")}
                                    << 0 << QList<int> {1, 2, 0};
    QTest::newRow("no cancel, one") << QString() << QStringList {QStringLiteral("确定")}
                                    << QStringList {QStringLiteral("确定")} << -1 << QList<int> {0};
    QTest::newRow("no cancel, two") << QString() << QStringList {QStringLiteral("是"), QStringLiteral("否")}
                                    << QStringList {QStringLiteral("是"), QStringLiteral("否")} << -1
                                    << QList<int> {0, 1};
}

void AlertViewTest::buttonIndexes()
{
    QFETCH(QString, cancel);
    QFETCH(QStringList, others);
    QFETCH(QStringList, titles);
    QFETCH(int, cancelIndex);
    QFETCH(QList<int>, screenOrder);

    // Each index gets a fresh alert because answering one deletes it; the QPointer turns null once
    // that happens.
    for (int index = 0; index < titles.size(); ++index) {
        QPointer<AlertView> alert
            = new AlertView(QStringLiteral("Morlind通知"), QStringLiteral("接到新的待办工单"), cancel, others);
        QCOMPARE(alert->numberOfButtons(), titles.size());
        QCOMPARE(alert->cancelButtonIndex(), cancelIndex);
        QSignalSpy clicked(alert.data(), &AlertView::clickedButtonAtIndex);
        QSignalSpy dismissed(alert.data(), &AlertView::didDismissWithButtonIndex);
        alert->show();
        // The alert must be shown as a window child named AlertView, and it must be the very
        // object just created.
        QCOMPARE(UiTest::find<AlertView>(Window::instance(), QStringLiteral("AlertView")), alert.data());

        if (index == 0) {
            QList<int> order;
            for (int i = 0; i < titles.size(); ++i) {
                QPushButton *button = alertButton(i);
                QVERIFY(button);
                QCOMPARE(button->text(), titles.at(i));
                QVERIFY(button->height() >= 44);
                QVERIFY(alert->rect().contains(button->geometry()));
                order << i;
            }
            // Sorts indexes by row and then by x within a row, giving reading order (top to
            // bottom, left to right) to compare with screenOrder.
            std::sort(order.begin(), order.end(), [](int a, int b) {
                const QRect ra = alertButton(a)->geometry();
                const QRect rb = alertButton(b)->geometry();
                return ra.y() != rb.y() ? ra.y() < rb.y() : ra.x() < rb.x();
            });
            QCOMPARE(order, screenOrder);
            const QRect window = Window::instance()->rect();
            // Alert geometry is relative to its parent, so adding the parent's position gives
            // window coordinates for the containment check.
            QVERIFY(window.contains(alert->geometry().translated(alert->parentWidget()->pos())));
            UiTest::grab(Window::instance(), grabName("alert"));
        }

        // A tap must give clickedButtonAtIndex and then didDismissWithButtonIndex with the same
        // index. The alert leaves openAlerts at once, though its deletion comes later.
        UiTest::tap(alertButton(index));
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.at(0).at(0).toInt(), index);
        QCOMPARE(alert->buttonTitleAtIndex(index), titles.at(index));
        QCOMPARE(dismissed.count(), 1);
        QCOMPARE(dismissed.at(0).at(0).toInt(), index);
        QVERIFY(!alert->isOpen());
        QVERIFY(AlertView::openAlerts().isEmpty());
        QTRY_VERIFY(alert.isNull());
        // Once the alert is deleted no alert button is left in the window, so the next pass starts
        // clean.
        QCOMPARE(alertButton(0), nullptr);
    }
}

void AlertViewTest::textInputReturnsTypedText_data()
{
    QTest::addColumn<AlertView::Style>("style");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("confirmWithReturn");

    // The rows cover a nonempty entry, an empty one, confirming with Return instead of a tap, and
    // secure style, whose field must echo as a password.
    QTest::newRow("plain, Chinese") << AlertView::Style::PlainTextInput << QStringLiteral("商户号M100123") << false;
    QTest::newRow("plain, empty") << AlertView::Style::PlainTextInput << QString() << false;
    QTest::newRow("plain, return key") << AlertView::Style::PlainTextInput << QStringLiteral("898310048990001") << true;
    QTest::newRow("secure") << AlertView::Style::SecureTextInput << QStringLiteral("abc密码123") << false;
}

void AlertViewTest::textInputReturnsTypedText()
{
    QFETCH(AlertView::Style, style);
    QFETCH(QString, typed);
    QFETCH(bool, confirmWithReturn);

    auto *alert
        = new AlertView(QStringLiteral("请输入商户编号"), QString(), QStringLiteral("取消"), {QStringLiteral("确定")});
    // The tag must still read 500 inside the click handler, which also reads the field while the
    // alert exists.
    alert->setTag(500);
    alert->setStyle(style);
    // A text-input style gives exactly one field: index 0 exists and index 1 returns null.
    QVERIFY(alert->textField(0));
    QCOMPARE(alert->textField(1), nullptr);
    QString answered;
    int answeredIndex = -1;
    // Captures locals by reference; the comparisons after the tap or Return rely on this handler
    // having run by then.
    connect(alert, &AlertView::clickedButtonAtIndex, this, [&, alert](int index) {
        QCOMPARE(alert->tag(), 500);
        answeredIndex = index;
        answered = alert->textField(0)->text();
    });
    alert->show();

    auto *field = UiTest::find<QLineEdit>(Window::instance(), QStringLiteral("alertTextField0"));
    QCOMPARE(field, alert->textField(0));
    QCOMPARE(field->echoMode(), style == AlertView::Style::SecureTextInput ? QLineEdit::Password : QLineEdit::Normal);
    UiTest::type(field, typed);
    UiTest::grab(Window::instance(), grabName("alert-input"));

    // Return in the field must answer the same as tapping index 1, the only button besides cancel
    // at 0, and both must hand back the typed text.
    if (confirmWithReturn)
        QTest::keyClick(field, Qt::Key_Return);
    else
        UiTest::tap(alertButton(1));
    QCOMPARE(answeredIndex, 1);
    QCOMPARE(answered, typed);
    QVERIFY(!alert->isOpen());
}

void AlertViewTest::newestAlertIsOnTop()
{
    auto *first = new AlertView(QStringLiteral("是否在现场"), QString(), QStringLiteral("否"), {QStringLiteral("是")});
    first->show();
    auto *second = new AlertView(QStringLiteral("提示"), QStringLiteral("请先登陆"), QStringLiteral("知道了"));
    QSignalSpy secondClicked(second, &AlertView::clickedButtonAtIndex);
    second->show();

    // Both alerts are listed in openAlerts in the order they were shown, but only the newest is
    // visible.
    QCOMPARE(AlertView::openAlerts(), (QList<AlertView *> {first, second}));
    QVERIFY(second->isVisible());
    QVERIFY(!first->isVisible());
    UiTest::grab(Window::instance(), QStringLiteral("alert-queued.png"));

    // A tap through the window lands on the newest alert.
    auto *secondButton = UiTest::find<QPushButton>(second, QStringLiteral("alertButton0"));
    const QPoint onSecondButton = secondButton->mapTo(Window::instance(), secondButton->rect().center());
    QTest::mouseClick(Window::instance()->windowHandle(), Qt::LeftButton, {}, onSecondButton);
    QCOMPARE(secondClicked.count(), 1);
    QCOMPARE(AlertView::openAlerts(), QList<AlertView *> {first});
    QVERIFY(first->isVisible());

    // An alert shown from another's answer goes on top as that one closes.
    AlertView *third = nullptr;
    // An alert shown from inside the first one's click handler must end up as the only open alert,
    // visible, once the first closes.
    connect(first, &AlertView::clickedButtonAtIndex, this, [&third](int) {
        third = new AlertView(QStringLiteral("模板尚未配置"), QString(), QString(), {QStringLiteral("确定")});
        third->show();
    });
    UiTest::tap(UiTest::find<QPushButton>(first, QStringLiteral("alertButton1")));
    QVERIFY(third);
    QCOMPARE(AlertView::openAlerts(), QList<AlertView *> {third});
    QVERIFY(third->isVisible());
}

// Every 是/否 question: 否 on the left, 是 on the right, 是 answering YesIndex; the cancel button
// (what closing the alert some other way answers) is 否.
void AlertViewTest::yesNoQuestionsOneOrder()
{
    QPointer<AlertView> alert = AlertView::yesNoQuestion(QStringLiteral("注意"), QStringLiteral("是否继续？"));
    QSignalSpy clicked(alert.data(), &AlertView::clickedButtonAtIndex);
    alert->show();
    QCOMPARE(alert->cancelButtonIndex(), AlertView::NoIndex);
    QCOMPARE(alertButton(AlertView::NoIndex)->text(), QStringLiteral("否"));
    QCOMPARE(alertButton(AlertView::YesIndex)->text(), QStringLiteral("是"));
    QCOMPARE(alertButton(AlertView::NoIndex)->y(), alertButton(AlertView::YesIndex)->y());
    QVERIFY(alertButton(AlertView::NoIndex)->geometry().right() < alertButton(AlertView::YesIndex)->geometry().left());
    // Tapping YesIndex reports YesIndex, and the alert then deletes itself.
    UiTest::tap(alertButton(AlertView::YesIndex));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toInt(), AlertView::YesIndex);
    QTRY_VERIFY(alert.isNull());
}

void AlertViewTest::blocksTouchesAndDismissesWithoutClick()
{
    // The base screen's button serves as a probe for whether touches reach the screen beneath an
    // alert.
    QSignalSpy underneath(m_screen->button, &QPushButton::clicked);
    const QPoint onButton = m_screen->button->mapTo(Window::instance(), m_screen->button->rect().center());
    auto tapThroughWindow = [&] {
        QTest::mouseClick(Window::instance()->windowHandle(), Qt::LeftButton, {}, onButton);
    };

    auto *alert = new AlertView(QStringLiteral("注意"), QStringLiteral("一旦执行便无法取消，是否继续？"),
                                QStringLiteral("是"), {QStringLiteral("否")});
    QSignalSpy clicked(alert, &AlertView::clickedButtonAtIndex);
    QSignalSpy dismissed(alert, &AlertView::didDismissWithButtonIndex);
    alert->show();
    // The screen's button lies under the panel's message; tap it and a corner of the backdrop.
    tapThroughWindow();
    QTest::mouseClick(Window::instance()->windowHandle(), Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(underneath.count(), 0);
    QCOMPARE(clicked.count(), 0);

    // Dismissing in code with index 0 emits didDismissWithButtonIndex(0) but no
    // clickedButtonAtIndex, and afterwards taps reach the screen again.
    alert->dismissWithClickedButtonIndex(0, true);
    QCOMPARE(clicked.count(), 0);
    QCOMPARE(dismissed.count(), 1);
    QCOMPARE(dismissed.at(0).at(0).toInt(), 0);
    tapThroughWindow();
    QCOMPARE(underneath.count(), 1);

    // An open alert deleted by its owner takes its backdrop along.
    auto *deleted = new AlertView(QStringLiteral("提示"), QStringLiteral("请先登陆"), QStringLiteral("知道了"));
    deleted->show();
    // Deleting an open alert directly must remove it from openAlerts and remove its backdrop
    // widget named alertBackdrop; the last tap checks that the screen is reachable again.
    delete deleted;
    QVERIFY(AlertView::openAlerts().isEmpty());
    QTRY_VERIFY(!Window::instance()->findChild<QWidget *>(QStringLiteral("alertBackdrop")));
    tapThroughWindow();
    QCOMPARE(underneath.count(), 2);
}

// A message of megabytes (a push message, a server's text) shows its start, cut, and the alert
// answers as usual.
void AlertViewTest::hugeTextsAreCutAndShow()
{
    // 200,000 repeats of a nine-character phrase make 1,800,000 characters; title and message must
    // both be cut to ShownText::MaxLength characters plus an ellipsis.
    const QString huge = QStringLiteral("接到新的待办工单，").repeated(200'000);
    const QString shown = huge.left(ShownText::MaxLength) + QStringLiteral("…");
    QPointer<AlertView> alert = new AlertView(huge, huge, QStringLiteral("知道了"));
    QSignalSpy clicked(alert.data(), &AlertView::clickedButtonAtIndex);
    alert->show();
    QCOMPARE(alert->title(), shown);
    QCOMPARE(alert->message(), shown);
    auto *message = UiTest::find<QLabel>(Window::instance(), QStringLiteral("alertMessage"));
    QVERIFY(message && message->isVisible());
    QCOMPARE(message->text(), shown);
    // Even with this text, the alert must fit inside the window with its button inside the alert,
    // so the button can still be tapped.
    QVERIFY(Window::instance()->rect().contains(alert->geometry().translated(alert->parentWidget()->pos())));
    QVERIFY(alert->rect().contains(alertButton(0)->geometry()));
    UiTest::tap(alertButton(0));
    QCOMPARE(clicked.count(), 1);
    QTRY_VERIFY(alert.isNull());
}

// A merchant's name or a server text with markup in it is shown as typed, never rendered.
void AlertViewTest::markupShowsAsCharacters()
{
    const QString title = QStringLiteral("<b>商户</b>");
    const QString message = QStringLiteral("<a href=\"x\">点此</a> & <img src=\"y\">");
    QPointer<AlertView> alert = new AlertView(title, message, QStringLiteral("知道了"));
    alert->show();
    auto *titleLabel = UiTest::find<QLabel>(Window::instance(), QStringLiteral("alertTitle"));
    auto *messageLabel = UiTest::find<QLabel>(Window::instance(), QStringLiteral("alertMessage"));
    QVERIFY(titleLabel && messageLabel);
    // Both labels must use Qt::PlainText, so tags and entities show as literal characters, and the
    // message label holds the raw string unchanged.
    QCOMPARE(titleLabel->textFormat(), Qt::PlainText);
    QCOMPARE(messageLabel->textFormat(), Qt::PlainText);
    QCOMPARE(messageLabel->text(), message);
    UiTest::tap(alertButton(0));
    QTRY_VERIFY(alert.isNull());
}

FIELDPAD_TEST_MAIN(AlertViewTest)
#include "tst_alertview.moc"
