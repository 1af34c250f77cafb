#include "TouchScroll.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QBasicTimer>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPointer>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QScroller>
#include <QScrollerProperties>
#include <QSet>
#include <QTimerEvent>

#include <cmath>
#include <memory>

namespace {

bool canScroll(const QScrollBar *bar)
{
    return bar && bar->maximum() > bar->minimum();
}

// The one filter of the app: every mouse event passes it, and the few that fall inside a
// scrolling viewport drive that viewport's scroller. One pointer drags at a time.
class DragFeed final : public QObject
{
public:
    static DragFeed *instance()
    {
        // A child of the application, so a later application (tests make one per program, but
        // who knows) gets a filter of its own.
        static QPointer<DragFeed> feed;
        if (!feed) {
            feed = new DragFeed(qApp);
            qApp->installEventFilter(feed);
        }
        return feed;
    }

    void add(QWidget *viewport)
    {
        if (m_viewports.contains(viewport))
            return;
        m_viewports.insert(viewport);
        connect(viewport, &QObject::destroyed, this, [this](QObject *gone) { m_viewports.remove(gone); });
        // Made now and a child of the viewport: it goes with it, and whoever watches its state
        // can connect to it before the first touch.
        QScroller::scroller(viewport);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseMove
            && type != QEvent::MouseButtonRelease)
            return false;
        if (m_delivering || !watched->isWidgetType())
            return false;
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (m_drag.active && !m_drag.viewport)
            reset(); // the area went away under the finger
        switch (type) {
        case QEvent::MouseButtonPress:
            return press(static_cast<QWidget *>(watched), mouse);
        case QEvent::MouseButtonDblClick:
            return doubleClick(mouse);
        case QEvent::MouseMove:
            return move(mouse);
        default:
            return release(mouse);
        }
    }

    void timerEvent(QTimerEvent *event) override
    {
        if (event->timerId() != m_drag.delay.timerId())
            return QObject::timerEvent(event);
        // The finger rests: the control under it is pressed, as on the tablet after a moment.
        deliverHeldPress();
    }

private:
    explicit DragFeed(QObject *parent) : QObject(parent) { m_clock.start(); }

    struct Drag
    {
        bool active = false;
        QPointer<QWidget> viewport;
        // The widget the press was meant for; it gets the press late, or never if it drags.
        QPointer<QWidget> target;
        std::unique_ptr<QMouseEvent> heldPress;
        bool pressDelivered = false;
        bool dragging = false;
        QPointF lastPosition;
        QPointF pressPosition;
        qint64 pressTime = 0;
        QBasicTimer delay;
    };

    // The innermost viewport around widget that has something to scroll: a list inside a page
    // scrolls itself, a list that fits leaves the drag to the page.
    QWidget *scrollingViewport(QWidget *widget) const
    {
        for (QWidget *w = widget; w; w = w->parentWidget()) {
            if (m_viewports.contains(w)) {
                auto *area = qobject_cast<QAbstractScrollArea *>(w->parentWidget());
                if (area && (canScroll(area->verticalScrollBar()) || canScroll(area->horizontalScrollBar())))
                    return w;
            }
            if (w->isWindow())
                break;
        }
        return nullptr;
    }

    // The innermost viewport from `from` outwards that scrolls along that axis.
    QWidget *scrollingAlong(QWidget *from, bool horizontal) const
    {
        for (QWidget *w = from; w; w = w->parentWidget()) {
            if (m_viewports.contains(w)) {
                auto *area = qobject_cast<QAbstractScrollArea *>(w->parentWidget());
                if (area && canScroll(horizontal ? area->horizontalScrollBar() : area->verticalScrollBar()))
                    return w;
            }
            if (w->isWindow())
                break;
        }
        return nullptr;
    }

    // A page that scrolls up and down inside a pager that turns sideways: the press went to the
    // page, but once the finger has clearly gone sideways the drag is the pager's (and the other
    // way round), as if the press had been the pager's from the start.
    void handOver(const QPointF &globalPosition)
    {
        const QPointF delta = globalPosition - m_drag.pressPosition;
        if (delta.manhattanLength() < QApplication::startDragDistance())
            return;
        const bool horizontal = std::abs(delta.x()) > std::abs(delta.y());
        QWidget *along = scrollingAlong(m_drag.viewport, horizontal);
        if (!along || along == m_drag.viewport)
            return;
        scroller()->stop();
        m_drag.viewport = along;
        scroller()->handleInput(QScroller::InputPress, along->mapFromGlobal(m_drag.pressPosition), m_drag.pressTime);
    }

    void reset()
    {
        m_drag.delay.stop();
        m_drag.heldPress.reset();
        m_drag.active = m_drag.pressDelivered = m_drag.dragging = false;
        m_drag.viewport = nullptr;
        m_drag.target = nullptr;
    }

    QScroller *scroller() const { return QScroller::scroller(m_drag.viewport); }

    void feed(QScroller::Input input, const QMouseEvent *mouse)
    {
        m_drag.lastPosition = mouse->globalPosition();
        scroller()->handleInput(input, m_drag.viewport->mapFromGlobal(m_drag.lastPosition), m_clock.elapsed());
    }

    bool press(QWidget *widget, QMouseEvent *mouse)
    {
        if (m_drag.active) {
            // A press inside the drag (another button) is left alone; a left press with no
            // release before it means the release went elsewhere (a window came up): start over.
            if (mouse->button() != Qt::LeftButton || mouse->buttons() != Qt::LeftButton)
                return m_drag.dragging;
            if (scroller()->state() == QScroller::Pressed || scroller()->state() == QScroller::Dragging)
                scroller()->stop();
            reset();
        }
        if (mouse->button() != Qt::LeftButton || mouse->buttons() != Qt::LeftButton)
            return false;
        QWidget *viewport = scrollingViewport(widget);
        if (!viewport)
            return false;
        m_drag.active = true;
        m_drag.viewport = viewport;
        m_drag.target = widget;
        m_drag.pressPosition = mouse->globalPosition();
        m_drag.pressTime = m_clock.elapsed();
        feed(QScroller::InputPress, mouse);
        switch (scroller()->state()) {
        case QScroller::Pressed: {
            m_drag.heldPress.reset(static_cast<QMouseEvent *>(mouse->clone()));
            const qreal delay
                = scroller()->scrollerProperties().scrollMetric(QScrollerProperties::MousePressEventDelay).toReal();
            m_drag.delay.start(qMax(0, qRound(delay * 1000)), this);
            return true;
        }
        case QScroller::Dragging:
            // The touch caught a gliding area: it goes on under the finger and presses nothing.
            m_drag.dragging = true;
            return true;
        default:
            // A slow glide stops and the press is an ordinary one (the scroller lets it through).
            reset();
            return false;
        }
    }

    bool doubleClick(QMouseEvent *mouse)
    {
        if (!m_drag.active || mouse->button() != Qt::LeftButton)
            return false;
        if (m_drag.dragging)
            return true;
        // The second press of a double tap comes with it: the control gets that press first.
        deliverHeldPress();
        return false;
    }

    bool move(QMouseEvent *mouse)
    {
        if (!m_drag.active)
            return false;
        if (!(mouse->buttons() & Qt::LeftButton)) {
            // The release went elsewhere; this move is nobody's drag.
            if (scroller()->state() == QScroller::Pressed || scroller()->state() == QScroller::Dragging)
                scroller()->stop();
            reset();
            return false;
        }
        if (!m_drag.dragging && scroller()->state() == QScroller::Pressed)
            handOver(mouse->globalPosition());
        // A move the control ignored travels on to its parents: the same move, seen again.
        if (mouse->globalPosition() != m_drag.lastPosition)
            feed(QScroller::InputMove, mouse);
        if (!m_drag.dragging && scroller()->state() == QScroller::Dragging) {
            m_drag.dragging = true;
            m_drag.delay.stop();
            if (m_drag.heldPress)
                m_drag.heldPress.reset(); // the control never learns of the touch
            else if (m_drag.pressDelivered)
                cancelPress();
        }
        // The control sees moves only once it has had the press, and none of a drag.
        return m_drag.dragging || m_drag.heldPress;
    }

    bool release(QMouseEvent *mouse)
    {
        if (!m_drag.active || mouse->button() != Qt::LeftButton)
            return false;
        feed(QScroller::InputRelease, mouse);
        const bool dragged = m_drag.dragging;
        // A tap: the control gets its press now, and the release goes on to it after.
        if (!dragged)
            deliverHeldPress();
        reset();
        return dragged;
    }

    void deliverHeldPress()
    {
        m_drag.delay.stop();
        const std::unique_ptr<QMouseEvent> press = std::move(m_drag.heldPress);
        if (!press || !m_drag.target)
            return;
        m_drag.pressDelivered = true;
        // The press was the system's, so Qt has focused the field under it already; this one is
        // handed on by hand and gives no focus of its own.
        const QScopedValueRollback<bool> delivering(m_delivering, true);
        QCoreApplication::sendEvent(m_drag.target, press.get());
    }

    // A control that was pressed before the drag began is released far outside itself: a button
    // leaves its pressed look and does not act, a list row is not chosen.
    void cancelPress()
    {
        QWidget *target = m_drag.target;
        if (!target)
            return;
        const QPointF away(-1.0e6, -1.0e6);
        QMouseEvent release(QEvent::MouseButtonRelease, away, target->mapToGlobal(away), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        const QScopedValueRollback<bool> delivering(m_delivering, true);
        QCoreApplication::sendEvent(target, &release);
    }

    QSet<const QObject *> m_viewports;
    Drag m_drag;
    bool m_delivering = false;
    // Input times for the scroller's velocity, on a clock of our own as Qt's flick recogniser
    // does: the events' own timestamps are not all on one clock (tests make theirs up).
    QElapsedTimer m_clock;
};

} // namespace

namespace TouchScroll {

void enable(QAbstractScrollArea *area)
{
    if (area)
        DragFeed::instance()->add(area->viewport());
}

} // namespace TouchScroll
