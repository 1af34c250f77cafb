/*
 * Records a signature as strokes, each a list of points with a palette colour index and a width
 * index. Touch moves, or a drag with a real left mouse button, add points to the current stroke,
 * and the end of a touch or a release closes it into the stroke list. Undo moves the last stroke
 * onto an undone list and redo moves it back. newCreate and clear empty everything and restore the
 * default colour and width. Each paint draws the finished strokes and then the current one.
 */
#include "merchantSignView.h"

#include "Log.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTouchEvent>

// Index 3, like any index not listed, gives black.
QColor merchantSignView::paletteColor(int index)
{
    switch (index) {
    case 0:
        return QColor(0, 255, 0);
    case 1:
        return QColor(0, 0, 255);
    case 2:
        return QColor(255, 0, 0);
    case 4:
        return QColor(255, 255, 255);
    default:
        return QColor(0, 0, 0);
    }
}

qreal merchantSignView::lineWidth(int index)
{
    static constexpr qreal widths[WidthCount] = {2, 10, 20, 30};
    // An index outside the table falls back to the default width's entry, so index 7 draws as wide
    // as DefaultWidth.
    return index >= 0 && index < WidthCount ? widths[index] : widths[DefaultWidth];
}

merchantSignView::merchantSignView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("merSignView"));
    setAttribute(Qt::WA_AcceptTouchEvents);
    newCreate();
}

void merchantSignView::newCreate()
{
    m_strokes.clear();
    m_undone.clear();
    m_current.clear();
    m_color = DefaultColor;
    m_width = DefaultWidth;
    update();
}

void merchantSignView::setLineColor(int color)
{
    // An out-of-range index is logged and the old colour stays. The colour is stored with a stroke
    // only when that stroke closes, so a change in the middle of a stroke recolours all of it.
    if (color < 0 || color >= ColorCount) {
        qCWarning(lcApp) << "signature pad: no colour" << color;
        return;
    }
    m_color = color;
}

void merchantSignView::setlineWidth(int width)
{
    if (width < 0 || width >= WidthCount) {
        qCWarning(lcApp) << "signature pad: no width" << width;
        return;
    }
    m_width = width;
}

void merchantSignView::addPA(const QPointF &point)
{
    m_current.append(point);
}

void merchantSignView::addLA()
{
    // A touch that never moved closes an empty stroke. It draws nothing but still takes one undo.
    m_strokes.append(Stroke {m_current, m_color, m_width});
    m_current.clear();
}

void merchantSignView::revocation()
{
    // Undo and redo with nothing to move still repaint.
    if (!m_strokes.isEmpty())
        m_undone.append(m_strokes.takeLast());
    update();
}

void merchantSignView::refrom()
{
    if (!m_undone.isEmpty())
        m_strokes.append(m_undone.takeLast());
    update();
}

void merchantSignView::clear()
{
    newCreate();
}

void merchantSignView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    auto draw = [&painter](const QList<QPointF> &points, int color, int width) {
        if (points.isEmpty())
            return;
        QPainterPath path(points.first());
        for (qsizetype i = 1; i < points.size(); ++i)
            path.lineTo(points.at(i));
        painter.setPen(QPen(paletteColor(color), lineWidth(width), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(path);
    };
    // Finished strokes are drawn in order, and the open stroke last, so it lies on top.
    for (const Stroke &stroke : std::as_const(m_strokes))
        draw(stroke.points, stroke.color, stroke.width);
    draw(m_current, m_color, m_width);
}

bool merchantSignView::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
        // Nothing is recorded until the finger moves.
        event->accept();
        return true;
    case QEvent::TouchUpdate: {
        // One finger draws: the first of those that moved.
        const auto *touch = static_cast<QTouchEvent *>(event);
        // Fingers that only rest are skipped. The break keeps it to one point per event.
        for (const QEventPoint &point : touch->points()) {
            if (point.state() == QEventPoint::Updated) {
                addPA(point.position());
                update();
                break;
            }
        }
        event->accept();
        return true;
    }
    case QEvent::TouchEnd:
        touchEnded(false);
        event->accept();
        return true;
    // A cancel closes the stroke just as an end does; only the log text differs.
    case QEvent::TouchCancel:
        touchEnded(true);
        event->accept();
        return true;
    default:
        return QWidget::event(event);
    }
}

void merchantSignView::touchEnded(bool cancelled)
{
    Log::system(cancelled ? QStringLiteral("touches Canelled") : QStringLiteral("touches end"));
    addLA();
    update();
}

// The mouse draws like a finger; presses that Qt makes up from touches are left to the touch
// events above.
void merchantSignView::mousePressEvent(QMouseEvent *event)
{
    // Presses that Qt makes up from touches would add every point twice, so they are passed to the
    // base class.
    if (event->source() != Qt::MouseEventNotSynthesized || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_mouseDown = true;
    event->accept();
}

void merchantSignView::mouseMoveEvent(QMouseEvent *event)
{
    // A move with no press of our own draws nothing.
    if (!m_mouseDown || event->source() != Qt::MouseEventNotSynthesized) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    addPA(event->position());
    update();
    event->accept();
}

void merchantSignView::mouseReleaseEvent(QMouseEvent *event)
{
    // m_mouseDown is set only by a real left press, so a release closes only the strokes those
    // presses began.
    if (!m_mouseDown || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_mouseDown = false;
    touchEnded(false);
    event->accept();
}
