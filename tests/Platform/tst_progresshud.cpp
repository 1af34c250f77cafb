/*
 * Qt Test cases for the ProgressHud overlay. Each builds a HudScreen, puts a hud on its view and
 * drives it through setMode, setLabelText, show and hide. It then checks the visible text, panel
 * geometry, opacity, pending-hide state and the wasHidden signal. Timed cases poll with QTRY_* and
 * UiTest helpers while fades and delays run, so each show comes before the hide it is meant to
 * meet. Clicks are sent to the native window rather than to a widget, so the widget on top at that
 * point receives them. That is how the touch cases see whether the overlay swallows a tap.
 */
#include "ProgressHud.h"
#include "ShownText.h"
#include "TestMain.h"
#include "UiHelpers.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <memory>

// A screen-sized view with a button in the middle, shown as its own window so that taps can go
// through the window system and land on whatever is on top.
struct HudScreen
{
    // Builds a 768×1024 view with a 100×44 button at (334, 490). The button's center is then (383,
    // 511), the same as the view's center, where the hud centers its panel; showing the view gives
    // it the native window that the taps go through.
    HudScreen()
    {
        view = std::make_unique<QWidget>();
        view->setObjectName(QStringLiteral("view"));
        view->resize(768, 1024);
        // The id selector together with WA_StyledBackground makes this plain QWidget paint its
        // background, so saved grabs show the panel against it.
        view->setStyleSheet(QStringLiteral("#view { background: rgb(236, 239, 244); }"));
        view->setAttribute(Qt::WA_StyledBackground);
        button = new QPushButton(QStringLiteral("查询"), view.get());
        button->setGeometry(334, 490, 100, 44);
        view->show();
    }
    // The view is the top-level window, so the button's geometry is already in window coordinates.
    // A click at its center lands on whatever widget lies on top there, a shown hud included.
    void tapButtonThroughWindow() const
    {
        QTest::mouseClick(view->windowHandle(), Qt::LeftButton, {}, button->geometry().center());
    }
    std::unique_ptr<QWidget> view;
    // Owned by the view as its child widget, so it is deleted with the view.
    QPushButton *button;
};

class ProgressHudTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void modesShowTheirPanel_data();
    void modesShowTheirPanel();
    void textChangesWhileShown();
    void hugeTextIsCutAndShows_data();
    void hugeTextIsCutAndShows();
    void delayedHideKeepsTextForTheDelay();
    void showCancelsPendingHide_data();
    void showCancelsPendingHide();
    void removedAfterDelayedHide();
    void blocksTouchesOnlyWhileShown();
    void tapHidesOnlyAMessageThatAsks_data();
    void tapHidesOnlyAMessageThatAsks();
    void staysHiddenWhenViewShows();
    void followsViewSize();
};

// One row per mode. Only the Text rows expect no indicator; the ring and bar rows carry a non-zero
// progress so their indicator draws something.
void ProgressHudTest::modesShowTheirPanel_data()
{
    QTest::addColumn<ProgressHud::Mode>("mode");
    QTest::addColumn<double>("progress");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("details");
    QTest::addColumn<bool>("hasIndicator");

    QTest::newRow("spinner") << ProgressHud::Mode::Indeterminate << 0.0 << QStringLiteral("正在查询") << QString()
                             << true;
    QTest::newRow("spinner without text") << ProgressHud::Mode::Indeterminate << 0.0 << QString() << QString() << true;
    QTest::newRow("circle") << ProgressHud::Mode::Determinate << 0.0 << QStringLiteral("正在提交") << QString() << true;
    QTest::newRow("ring") << ProgressHud::Mode::AnnularDeterminate << 0.6 << QStringLiteral("图片上传中") << QString()
                          << true;
    QTest::newRow("bar") << ProgressHud::Mode::DeterminateHorizontalBar << 0.35 << QStringLiteral("正在上传图片")
                         << QString() << true;
    QTest::newRow("text") << ProgressHud::Mode::Text << 0.0 << QStringLiteral("信息不完整") << QString() << false;
    QTest::newRow("text with details") << ProgressHud::Mode::Text << 0.0 << QStringLiteral("注意")
                                       << QStringLiteral("执行退回的工单所拍摄的照片会删除DM上相同档案类型的照片")
                                       << false;
}

// A hud is shown without animation for each mode. It must cover the whole view and center its
// panel in it, and its indicator must add height compared with a text-only hud holding the same
// texts.
void ProgressHudTest::modesShowTheirPanel()
{
    QFETCH(ProgressHud::Mode, mode);
    QFETCH(double, progress);
    QFETCH(QString, label);
    QFETCH(QString, details);
    QFETCH(bool, hasIndicator);

    HudScreen screen;
    auto *hud = new ProgressHud(screen.view.get());
    hud->setMode(mode);
    hud->setProgress(progress);
    hud->setLabelText(label);
    hud->setDetailsLabelText(details);
    hud->show(false);

    // A hidden hud reads as a null string (see staysHiddenWhenViewShows), so a shown hud with no
    // label must read as an empty but non-null string.
    QCOMPARE(UiTest::visibleHudText(screen.view.get()), label.isNull() ? QStringLiteral("") : label);
    QCOMPARE(hud->geometry(), screen.view->rect());
    const QRect panel = hud->panelGeometry();
    QVERIFY(screen.view->rect().contains(panel));
    QCOMPARE(panel.center(), screen.view->rect().center());

    // The same texts without an indicator need less room: text-only must not reserve it.
    ProgressHud textOnly(screen.view.get());
    textOnly.setMode(ProgressHud::Mode::Text);
    textOnly.setLabelText(label);
    textOnly.setDetailsLabelText(details);
    // The indicator has to add more than 20 pixels of height, so that a few pixels of rounding
    // cannot pass for an indicator.
    if (hasIndicator)
        QVERIFY2(panel.height() > textOnly.panelGeometry().height() + 20, "indicator takes no room");
    else
        QCOMPARE(panel, textOnly.panelGeometry());

    // QString::replace changes tag in place, so "spinner without text" is saved as
    // hud-spinner-without-text.png.
    QString tag = QString::fromLatin1(QTest::currentDataTag());
    UiTest::grab(screen.view.get(), QStringLiteral("hud-%1.png").arg(tag.replace(QLatin1Char(' '), QLatin1Char('-'))));
}

// The label changes while the hud is up and fading in. The panel must regrow to fit each text and
// stay inside the view after the view shrinks.
void ProgressHudTest::textChangesWhileShown()
{
    HudScreen screen;
    auto *hud = new ProgressHud(screen.view.get());
    hud->setLabelText(QStringLiteral("正在加载"));
    hud->show(true);
    const QRect shortPanel = hud->panelGeometry();

    // A long answer text: the panel grows, but wraps instead of running off a narrow view.
    const QString longText = QStringLiteral("商户信息不完整，请补充营业执照、税务登记证和组织机构代码证后再提交申请");
    hud->setLabelText(longText);
    // The new text may appear only after a relayout, so it is awaited for up to 1000 ms instead of
    // being compared at once.
    QVERIFY(UiTest::waitForHudText(longText, 1000, screen.view.get()));
    const QRect longPanel = hud->panelGeometry();
    QVERIFY(longPanel.width() > shortPanel.width());
    QVERIFY2(longPanel.height() > shortPanel.height(), "long text did not wrap");
    // Caps the panel width at 420 pixels, so a long text has to wrap into more lines instead of
    // widening the panel.
    QVERIFY(longPanel.width() <= 420);
    QTRY_COMPARE(hud->opacity(), 1.0); // faded in
    UiTest::grab(screen.view.get(), QStringLiteral("hud-long-text.png"));

    // Shrinks the view to 320×480 with the long text still shown; the panel must move and shrink
    // to stay within the smaller rect.
    screen.view->resize(320, 480);
    QVERIFY(screen.view->rect().contains(hud->panelGeometry()));

    hud->setLabelText(QStringLiteral("加载完成"));
    QCOMPARE(UiTest::visibleHudText(screen.view.get()), QStringLiteral("加载完成"));
}

// A server may answer with megabytes of "statusInfo": the overlay shows its start, cut, rather
// than measuring all of it (which froze the app for seconds).
void ProgressHudTest::hugeTextIsCutAndShows_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    const QString ellipsis = QStringLiteral("…");
    // About 5 MB as the server sends it (UTF-8).
    const QString huge = QStringLiteral("数据库连接失败，").repeated(220'000);
    // The hud is expected to keep the first MaxLength characters and then add the ellipsis.
    QTest::newRow("5 MB") << huge << huge.left(ShownText::MaxLength) + ellipsis;
    const QString lines = QStringLiteral("第一行\n").repeated(2000);
    // The expected text keeps MaxLines lines. chopped(1) removes only the last newline, so the
    // ellipsis follows the last kept line directly.
    QTest::newRow("thousands of short lines")
        << lines << QStringLiteral("第一行\n").repeated(ShownText::MaxLines).chopped(1) + ellipsis;
    // MaxLength − 1 single-unit characters, then an emoji made of two UTF-16 units. A cut at
    // MaxLength would split the emoji's pair, so the expected cut falls one unit earlier, before
    // the emoji.
    const QString wide = QString(ShownText::MaxLength - 1, QChar(0x9519)) + QStringLiteral("😀尾");
    QTest::newRow("no half character at the cut") << wide << wide.left(ShownText::MaxLength - 1) + ellipsis;
    // Exactly MaxLength units: nothing is cut and no ellipsis is added.
    const QString longest = QString(ShownText::MaxLength, QChar(0x9519));
    QTest::newRow("as long as allowed") << longest << longest;
}

// Label and details get the same huge text. Both getters and the visible text must give the cut
// form, and the panel must still fit inside the view.
void ProgressHudTest::hugeTextIsCutAndShows()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    HudScreen screen;
    auto *hud = new ProgressHud(screen.view.get());
    hud->setMode(ProgressHud::Mode::Text);
    hud->setLabelText(text);
    hud->setDetailsLabelText(text);
    hud->show(false);
    QCOMPARE(hud->labelText(), shown);
    QCOMPARE(hud->detailsLabelText(), shown);
    QCOMPARE(UiTest::visibleHudText(screen.view.get()), shown);
    QVERIFY(screen.view->rect().contains(hud->panelGeometry()));
}

// A hide with a 0.6 s delay must leave the hud fully shown and marked pending for about 600 ms,
// then fade it out. It emits wasHidden once and keeps the hud registered for the view, so it can
// be shown again.
void ProgressHudTest::delayedHideKeepsTextForTheDelay()
{
    HudScreen screen;
    auto *hud = new ProgressHud(screen.view.get());
    QSignalSpy hidden(hud, &ProgressHud::wasHidden);
    hud->setLabelText(QStringLiteral("请求出错"));
    hud->show(true);
    QElapsedTimer since;
    since.start();
    hud->hide(true, 0.6);
    QCOMPARE(UiTest::visibleHudText(screen.view.get()), QStringLiteral("请求出错"));
    QVERIFY(hud->isShowing());
    QVERIFY(hud->isHidePending());

    // Fully there for the delay, then it fades.
    const QString delay = UiTest::checkDelay(since, 600, [hud] { return !hud->isShowing(); });
    QVERIFY2(delay.isEmpty(), qPrintable(delay));
    QTRY_VERIFY_WITH_TIMEOUT(!hud->isVisible(), 1000);
    QVERIFY(UiTest::visibleHudText(screen.view.get()).isNull());
    QCOMPARE(hidden.count(), 1);
    // Kept (made once, reused) unless told to remove itself.
    QCOMPARE(ProgressHud::HUDForView(screen.view.get()), hud);

    hud->setLabelText(QStringLiteral("正在查询"));
    hud->show(false);
    QCOMPARE(UiTest::visibleHudText(screen.view.get()), QStringLiteral("正在查询"));
}

// Two moments for the new show: while the hide's delay is still running, and after the fade-out
// has begun.
void ProgressHudTest::showCancelsPendingHide_data()
{
    QTest::addColumn<bool>("waitForFade");
    QTest::newRow("delay still running") << false;
    QTest::newRow("already fading out") << true;
}

// Whichever moment the show arrives at, it must cancel the pending hide, restore full opacity, and
// leave wasHidden unemitted. A later hide then works on its own timing.
void ProgressHudTest::showCancelsPendingHide()
{
    QFETCH(bool, waitForFade);
    HudScreen screen;
    auto *hud = new ProgressHud(screen.view.get());
    QSignalSpy hidden(hud, &ProgressHud::wasHidden);
    hud->setLabelText(QStringLiteral("查询成功"));
    hud->show(false);
    // Without waiting, the show must come well before the hide is due, however busy the machine.
    hud->hide(true, waitForFade ? 0.1 : 1.0);
    if (waitForFade) {
        // With a 0.1 s delay the hud soon stops showing. It must still be visible right
        // afterwards, so the show below meets a fade in progress rather than a hud that is already
        // gone.
        QTRY_VERIFY_WITH_TIMEOUT(!hud->isShowing(), 1000);
        QVERIFY(hud->isVisible());
    } else {
        QVERIFY(hud->isHidePending());
    }

    hud->setLabelText(QStringLiteral("正在转发"));
    hud->show(true);
    // No hide is left to come, and the overlay is back in full.
    QVERIFY(!hud->isHidePending());
    QTRY_COMPARE(hud->opacity(), 1.0);
    QVERIFY(hud->isVisible());
    QVERIFY(hud->isShowing());
    QCOMPARE(hidden.count(), 0);
    QCOMPARE(UiTest::visibleHudText(screen.view.get()), QStringLiteral("正在转发"));

    // The next delayed hide counts from its own call.
    hud->hide(false, 0.1);
    QTRY_VERIFY_WITH_TIMEOUT(!hud->isVisible(), 1000);
    QCOMPARE(hidden.count(), 1);
}

// A hud made by showHUDAddedTo is deleted after its delayed hide, and HUDForView stops finding it.
// hideHUDForView returns false when the view has no hud, and true when it has hidden and removed
// one.
void ProgressHudTest::removedAfterDelayedHide()
{
    HudScreen screen;
    QPointer<ProgressHud> hud = ProgressHud::showHUDAddedTo(screen.view.get(), true);
    hud->setLabelText(QStringLiteral("正在加载二维码"));
    QCOMPARE(ProgressHud::HUDForView(screen.view.get()), hud.data());
    hud->setLabelText(QStringLiteral("加载失败"));
    hud->hide(true, 0.05);
    // QPointer turns null when the hud is deleted, so polling it shows the deletion itself, not
    // just a hidden state.
    QTRY_VERIFY_WITH_TIMEOUT(hud.isNull(), 1000);
    QCOMPARE(ProgressHud::HUDForView(screen.view.get()), nullptr);

    // hideHUDForView finds the newest overlay of the view and removes it too.
    QVERIFY(!ProgressHud::hideHUDForView(screen.view.get(), false));
    hud = ProgressHud::showHUDAddedTo(screen.view.get(), false);
    QVERIFY(ProgressHud::hideHUDForView(screen.view.get(), false));
    // Polled, because the deletion may come after hideHUDForView has returned.
    QTRY_VERIFY(hud.isNull());
}

// Taps sent through the window reach the button only while the hud is hidden. Both an indicator
// mode and the text-only mode must absorb them.
void ProgressHudTest::blocksTouchesOnlyWhileShown()
{
    HudScreen screen;
    // Waits until the window is exposed; before that, clicks sent to the window handle may not be
    // delivered.
    QVERIFY(QTest::qWaitForWindowExposed(screen.view.get()));
    QSignalSpy clicked(screen.button, &QPushButton::clicked);
    auto *hud = new ProgressHud(screen.view.get());

    screen.tapButtonThroughWindow();
    QCOMPARE(clicked.count(), 1); // a hidden overlay is not in the way

    // The text-only mode draws no indicator, yet it must still cover and block the whole view like
    // the spinner does.
    for (ProgressHud::Mode mode : {ProgressHud::Mode::Indeterminate, ProgressHud::Mode::Text}) {
        hud->setMode(mode);
        hud->setLabelText(QStringLiteral("正在登录中"));
        hud->show(false);
        screen.tapButtonThroughWindow();
        // Also away from the panel, where the overlay draws nothing.
        QTest::mouseClick(screen.view->windowHandle(), Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(clicked.count(), 1);
        // hide(false) hides at once without a fade, so the next iteration and the final tap meet
        // no leftover overlay.
        hud->hide(false);
    }

    screen.tapButtonThroughWindow();
    QCOMPARE(clicked.count(), 2);
}

// shownAgain exercises a second show after setHidesOnTap; the expected result is that the show
// resets the tap setting.
void ProgressHudTest::tapHidesOnlyAMessageThatAsks_data()
{
    QTest::addColumn<bool>("asks");
    QTest::addColumn<bool>("shownAgain"); // shown again (a spinner, say) after it asked
    QTest::newRow("a message that asks") << true << false;
    QTest::newRow("a plain message") << false << false;
    QTest::newRow("shown again after it asked") << true << true;
}

// A tap hides a message that asks for it at once, away from its panel too, and reaches nothing
// below; a message that does not ask, or a later showing, stays for its delay.
void ProgressHudTest::tapHidesOnlyAMessageThatAsks()
{
    // hides = asks && !shownAgain, which is true only for the first row. The 30 s delay means
    // nothing but a tap can hide the hud during the test.
    QFETCH(bool, asks);
    QFETCH(bool, shownAgain);
    HudScreen screen;
    QVERIFY(QTest::qWaitForWindowExposed(screen.view.get()));
    QSignalSpy clicked(screen.button, &QPushButton::clicked);
    auto *hud = new ProgressHud(screen.view.get());
    hud->setMode(ProgressHud::Mode::Text);
    hud->setLabelText(QStringLiteral("已提交资料变更"));
    hud->show(false);
    hud->setHidesOnTap(asks);
    if (shownAgain)
        hud->show(false);
    hud->hide(true, 30.0);

    QTest::mouseClick(screen.view->windowHandle(), Qt::LeftButton, {}, QPoint(20, 20));
    const bool hides = asks && !shownAgain;
    QCOMPARE(hud->isShowing(), !hides);
    if (hides)
        QTRY_VERIFY(!hud->isVisible());
    // Even when the tap hides the hud, it must not pass through to the button below.
    QCOMPARE(clicked.count(), 0);
}

// Qt makes a child widget visible when its parent is shown unless the child was explicitly hidden.
// This case checks that a hud created before its view shows still stays hidden.
void ProgressHudTest::staysHiddenWhenViewShows()
{
    QWidget view;
    view.resize(400, 400);
    auto *hud = new ProgressHud(&view);
    hud->setLabelText(QStringLiteral("正在查询"));
    view.show();
    QVERIFY(!hud->isVisible());
    QVERIFY(UiTest::visibleHudText(&view).isNull());
}

// The hud is sized for a 200×200 view, then must follow the view to 768×1024. After that it checks
// that setYOffset moves the panel's center down.
void ProgressHudTest::followsViewSize()
{
    QWidget view;
    view.resize(200, 200);
    auto *hud = new ProgressHud(&view);
    view.show();
    hud->show(false);
    view.resize(768, 1024);
    QCOMPARE(hud->geometry(), QRect(0, 0, 768, 1024));

    // A hint placed low in the view, as the collection form does.
    hud->setMode(ProgressHud::Mode::Text);
    hud->setLabelText(QStringLiteral("左右滑动试试~~~"));
    // With height 1024 the offset is 512 − 100 = 412. The centered panel's y is 511 (QRect center
    // rounds down) plus 412, which is 923. That is within 1 of the expected 924 = 1024 − 100, and
    // the tolerance absorbs this rounding.
    hud->setYOffset(view.height() / 2 - 100);
    QVERIFY(qAbs(hud->panelGeometry().center().y() - (view.height() - 100)) <= 1);
}

// The generated .moc included after this line supplies meta-object code for ProgressHudTest, whose
// Q_OBJECT class is declared in this .cpp.
FIELDPAD_TEST_MAIN(ProgressHudTest)
#include "tst_progresshud.moc"
