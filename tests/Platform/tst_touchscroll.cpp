// Drag scrolling of lists and pages: a drag scrolls the innermost area that has something to
// scroll and presses nothing; a tap still reaches the control under it; a control held long
// enough is pressed and, when the finger then drags, let go without acting. Areas made and
// deleted leave nothing behind in Qt's gesture machinery.
#include "TestMain.h"
#include "TouchScroll.h"

#include <QGestureRecognizer>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <QScrollerProperties>
#include <QSignalSpy>
#include <QStringListModel>

namespace {

// A page of buttons in a scroll area, optionally with a list at its top; both scroll by drag.
struct ScrollFixture
{
    explicit ScrollFixture(int listRows = 0)
    {
        host.resize(400, 600);
        page = new QScrollArea(&host);
        page->setGeometry(0, 0, 400, 600);
        page->setWidgetResizable(false);
        content = new QWidget;
        content->resize(400, 2000);
        int top = 0;
        if (listRows > 0) {
            list = new QListView(content);
            list->setGeometry(0, 0, 400, 300);
            list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
            QStringList rows;
            for (int i = 0; i < listRows; ++i)
                rows << QStringLiteral("第%1行").arg(i + 1);
            list->setModel(new QStringListModel(rows, list));
            TouchScroll::enable(list);
            top = 300;
        }
        field = new QLineEdit(content);
        field->setGeometry(10, top + 10, 380, 40);
        for (int y = top + 60; y + 40 <= 2000; y += 50) {
            auto *button = new QPushButton(QStringLiteral("第%1项").arg(buttons.size() + 1), content);
            button->setGeometry(10, y, 380, 40);
            buttons << button;
        }
        page->setWidget(content);
        TouchScroll::enable(page);
        host.show();
    }

    QWindow *window() const { return host.windowHandle(); }
    QPoint inWindow(const QWidget *widget, QPoint pos) const { return widget->mapTo(&host, pos); }
    QPushButton *buttonAt(QPoint posInWindow) const
    {
        return qobject_cast<QPushButton *>(host.childAt(posInWindow));
    }

    QWidget host;
    QScrollArea *page = nullptr;
    QWidget *content = nullptr;
    QListView *list = nullptr;
    QLineEdit *field = nullptr;
    QList<QPushButton *> buttons;
};

// A finger's drag through the window, as the platform delivers it: press, moves a frame apart,
// and the release left to the caller. The first move follows the press at once and goes past the
// drag distance, so that the drag never waits on the clock (a held press is handed on after a
// moment).
void dragUp(QWindow *window, QPoint from, int distance)
{
    QTest::mousePress(window, Qt::LeftButton, {}, from);
    QTest::mouseMove(window, from - QPoint(0, 40));
    for (int moved = 60; moved <= distance; moved += 20) {
        QTest::qWait(16); // paces the finger like a screen's frames; what it moves is waited for by the caller
        QTest::mouseMove(window, from - QPoint(0, moved));
    }
}

void stopGliding(QWidget *viewport)
{
    QScroller::scroller(viewport)->stop();
}

// Registers a throwaway recogniser and returns the gesture type Qt gave it: Qt numbers custom
// gesture types one after another, so two probes tell how many recognisers came in between.
Qt::GestureType probeGestureType()
{
    struct Probe : QGestureRecognizer
    {
        Result recognize(QGesture *, QObject *, QEvent *) override { return Ignore; }
    };
    const Qt::GestureType type = QGestureRecognizer::registerRecognizer(new Probe);
    QGestureRecognizer::unregisterRecognizer(type);
    return type;
}

} // namespace

class TestTouchScroll : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dragScrollsTheInnermostScrollingArea_data()
    {
        QTest::addColumn<int>("listRows");
        QTest::addColumn<bool>("listScrolls");
        QTest::newRow("page of buttons") << 0 << false;
        QTest::newRow("long list inside the page") << 50 << true;
        // A list whose rows all fit has nothing to scroll: the drag moves the page around it.
        QTest::newRow("short list inside the page") << 3 << false;
    }

    void dragScrollsTheInnermostScrollingArea()
    {
        QFETCH(int, listRows);
        QFETCH(bool, listScrolls);
        ScrollFixture f(listRows);
        QVERIFY(QTest::qWaitForWindowExposed(&f.host));
        QScrollBar *pageBar = f.page->verticalScrollBar();
        QScrollBar *listBar = f.list ? f.list->verticalScrollBar() : nullptr;
        const QPoint from = f.list ? f.inWindow(f.list->viewport(), {200, 250}) : QPoint(200, 520);
        QPushButton *underFinger = f.buttonAt(from);
        QVERIFY(f.list || underFinger);
        QSignalSpy pressed(underFinger ? underFinger : f.buttons.first(), &QAbstractButton::pressed);
        QSignalSpy clicked(underFinger ? underFinger : f.buttons.first(), &QAbstractButton::clicked);
        QWidget *scrolled = listScrolls ? f.list->viewport() : f.page->viewport();
        QList<QScroller::State> states;
        connect(QScroller::scroller(scrolled), &QScroller::stateChanged, this,
                [&states](QScroller::State state) { states << state; });

        dragUp(f.window(), from, 200);
        QTRY_VERIFY((listScrolls ? listBar : pageBar)->value() >= 100);
        QTest::mouseRelease(f.window(), Qt::LeftButton, {}, from - QPoint(0, 200));
        stopGliding(scrolled);

        QVERIFY((listScrolls ? listBar : pageBar)->value() >= 100);
        if (listScrolls)
            QCOMPARE(pageBar->value(), 0);
        else if (listBar)
            QCOMPARE(listBar->value(), 0);
        // Whoever watches the scroller learns that the touch dragged.
        QVERIFY(states.size() >= 2);
        QCOMPARE(states.mid(0, 2), (QList<QScroller::State>{QScroller::Pressed, QScroller::Dragging}));
        // The control under the finger knew nothing of it.
        QCOMPARE(pressed.size(), 0);
        QCOMPARE(clicked.size(), 0);
        if (f.list)
            QVERIFY(!f.list->selectionModel()->hasSelection());
    }

    // Pages that scroll up and down inside a pager that scrolls sideways: a drag moves whichever
    // of the two scrolls the way the finger goes, wherever it starts.
    void dragMovesTheAreaThatScrollsThatWay_data()
    {
        QTest::addColumn<QPoint>("step");
        QTest::addColumn<bool>("pagerMoves");
        QTest::newRow("sideways: the pager") << QPoint(-20, 0) << true;
        QTest::newRow("upwards: the page") << QPoint(0, -20) << false;
    }

    void dragMovesTheAreaThatScrollsThatWay()
    {
        QFETCH(QPoint, step);
        QFETCH(bool, pagerMoves);
        QWidget host;
        host.resize(400, 600);
        auto *pager = new QScrollArea(&host);
        pager->setGeometry(0, 0, 400, 600);
        pager->setFrameShape(QFrame::NoFrame);
        pager->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        pager->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto *pages = new QWidget;
        pages->resize(800, 600);
        QList<QScrollArea *> pageAreas;
        for (int i = 0; i < 2; ++i) {
            auto *page = new QScrollArea(pages);
            page->setGeometry(i * 400, 0, 400, 600);
            page->setFrameShape(QFrame::NoFrame);
            page->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            page->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            auto *content = new QWidget;
            content->resize(400, 2000);
            page->setWidget(content);
            TouchScroll::enable(page);
            pageAreas << page;
        }
        pager->setWidget(pages);
        TouchScroll::enable(pager);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QScrollBar *pagerBar = pager->horizontalScrollBar();
        QScrollBar *pageBar = pageAreas.first()->verticalScrollBar();

        const QPoint from(300, 400);
        QTest::mousePress(host.windowHandle(), Qt::LeftButton, {}, from);
        for (int i = 1; i <= 10; ++i) {
            QTest::qWait(16); // paces the finger like a screen's frames; what it moves is waited for below
            QTest::mouseMove(host.windowHandle(), from + step * i);
        }
        QTRY_VERIFY((pagerMoves ? pagerBar : pageBar)->value() >= 100);
        QTest::mouseRelease(host.windowHandle(), Qt::LeftButton, {}, from + step * 10);
        QScroller::scroller(pager->viewport())->stop();
        QScroller::scroller(pageAreas.first()->viewport())->stop();
        QCOMPARE((pagerMoves ? pageBar : pagerBar)->value(), 0);
    }

    // A tap reaches the control under it, through the window as the platform delivers it and
    // sent to the widget as the app's test helpers do; a field tapped takes the focus.
    void tapReachesTheControl_data()
    {
        QTest::addColumn<bool>("throughWindow");
        QTest::addColumn<int>("listRows");
        QTest::newRow("through the window") << true << 0;
        QTest::newRow("to the widget") << false << 0;
        QTest::newRow("list row, through the window") << true << 50;
        QTest::newRow("list row, to the widget") << false << 50;
    }

    void tapReachesTheControl()
    {
        QFETCH(bool, throughWindow);
        QFETCH(int, listRows);
        ScrollFixture f(listRows);
        QVERIFY(QTest::qWaitForWindowExposed(&f.host));
        const auto tap = [&](QWidget *widget, QPoint pos) {
            if (throughWindow)
                QTest::mouseClick(f.window(), Qt::LeftButton, {}, f.inWindow(widget, pos));
            else
                QTest::mouseClick(widget, Qt::LeftButton, {}, pos);
        };

        QPushButton *button = f.buttons.at(3);
        QSignalSpy clicked(button, &QAbstractButton::clicked);
        tap(button, button->rect().center());
        QCOMPARE(clicked.size(), 1);
        QVERIFY(!button->isDown());

        tap(f.field, f.field->rect().center());
        QVERIFY(f.field->hasFocus());

        if (f.list) {
            QSignalSpy rowClicked(f.list, &QAbstractItemView::clicked);
            tap(f.list->viewport(), f.list->visualRect(f.list->model()->index(2, 0)).center());
            QCOMPARE(rowClicked.size(), 1);
            QCOMPARE(rowClicked.first().first().toModelIndex().row(), 2);
        }
        QCOMPARE(f.page->verticalScrollBar()->value(), 0);
    }

    // A finger that rests on a control presses it after a moment (a button shows that it is
    // held); when it then drags, the page scrolls and the button is let go without acting.
    void heldControlLetGoWhenTheFingerDrags()
    {
        ScrollFixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.host));
        const QPoint from(200, 520);
        QPushButton *button = f.buttonAt(from);
        QVERIFY(button);
        QSignalSpy pressed(button, &QAbstractButton::pressed);
        QSignalSpy clicked(button, &QAbstractButton::clicked);

        QTest::mousePress(f.window(), Qt::LeftButton, {}, from);
        QCOMPARE(pressed.size(), 0); // not yet: this may still become a drag
        QTRY_COMPARE(pressed.size(), 1);
        QVERIFY(button->isDown());
        for (int moved = 20; moved <= 200; moved += 20) {
            QTest::qWait(16); // paces the finger like a screen's frames; what it moves is waited for below
            QTest::mouseMove(f.window(), from - QPoint(0, moved));
        }
        QTRY_VERIFY(f.page->verticalScrollBar()->value() >= 100);
        QVERIFY(!button->isDown());
        QTest::mouseRelease(f.window(), Qt::LeftButton, {}, from - QPoint(0, 200));
        stopGliding(f.page->viewport());
        QCOMPARE(clicked.size(), 0);
        QCOMPARE(pressed.size(), 1);
    }

    // Where there is nothing to scroll, a press is not held back: the control is pressed at once.
    void areaThatFitsPassesPressesAtOnce()
    {
        QWidget host;
        host.resize(400, 600);
        auto *area = new QScrollArea(&host);
        area->setGeometry(0, 0, 400, 600);
        auto *button = new QPushButton(QStringLiteral("确定"));
        button->resize(200, 40);
        area->setWidget(button);
        TouchScroll::enable(area);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QSignalSpy pressed(button, &QAbstractButton::pressed);
        QTest::mousePress(host.windowHandle(), Qt::LeftButton, {}, button->mapTo(&host, button->rect().center()));
        QCOMPARE(pressed.size(), 1);
        QTest::mouseRelease(host.windowHandle(), Qt::LeftButton, {}, button->mapTo(&host, button->rect().center()));
    }

    // Screens come and go all day: their scroll areas must leave nothing behind. Qt's own
    // QScroller::grabGesture registers a gesture recogniser per area that Qt keeps until the end.
    void areasLeaveNothingBehind()
    {
        QWidget host;
        host.resize(400, 600);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        const Qt::GestureType before = probeGestureType();
        QPointer<QScroller> lastScroller;
        for (int i = 0; i < 200; ++i) {
            auto *area = new QScrollArea(&host);
            auto *content = new QWidget;
            content->resize(400, 2000);
            area->setWidget(content);
            TouchScroll::enable(area);
            lastScroller = QScroller::scroller(area->viewport());
            delete area;
        }
        QVERIFY(lastScroller.isNull()); // the scroller went with its area
        const Qt::GestureType after = probeGestureType();
        QCOMPARE(int(after) - int(before), 1); // the second probe, and nothing else
    }
};

FIELDPAD_TEST_MAIN(TestTouchScroll)
#include "tst_touchscroll.moc"
