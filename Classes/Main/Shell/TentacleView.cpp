/*
 * Turns one finger, or the left mouse button, into a pattern drawing over the grid of circles.
 * event() and the mouse handlers feed touchesBegan, touchesMoved and touchesEnded in that order,
 * and m_tracking makes moves and lifts count only after a press. touchesBegan empties the index
 * list and key set, touchesMoved appends each newly entered circle once, and touchesEnded hands
 * digits() to the verify or reset delegate and colours the entered circles with the answer.
 * paintEvent reads the same index list and m_success to draw the line.
 */
#include "TentacleView.h"

#include "GesturePasswordButton.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTouchEvent>

TentacleView::TentacleView(const QRect &frame, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tentacleView"));
    setGeometry(frame);
    setAttribute(Qt::WA_AcceptTouchEvents);
}

// With the nine circles each index is one digit: entering circles 0, 4 and 8 gives "048", and no
// entered circle gives an empty string.
QString TentacleView::digits() const
{
    QString text;
    for (int index : m_touchesArray)
        text += QString::number(index);
    return text;
}

// Once the index list is empty, paintEvent draws nothing. m_success and m_tracking keep their
// values.
void TentacleView::enterArgin()
{
    m_touchesArray.clear();
    m_touchedArray.clear();
    for (GesturePasswordButton *button : std::as_const(m_buttonArray)) {
        button->setSelected(false);
        button->setSuccess(true);
        button->update();
    }
    update();
}

void TentacleView::touchesBegan(QPointF position)
{
    m_tracking = true;
    m_touchesArray.clear();
    m_touchedArray.clear();
    // The begin delegate is told before the circles are reset.
    if (m_touchBeginDelegate)
        m_touchBeginDelegate->gestureTouchBegin();
    // The line is drawn in the accepted colour again while the new drawing is in progress.
    m_success = true;
    for (GesturePasswordButton *button : std::as_const(m_buttonArray)) {
        button->setSuccess(true);
        button->setSelected(false);
        button->update();
    }
    // The circle under the finger is entered by the first movement, not by the touch itself.
    m_lineEndPoint = position;
    update();
}

void TentacleView::touchesMoved(QPointF position)
{
    if (!m_tracking)
        return;
    // Circles are tested in index order, and the first frame that contains the point ends the
    // search, so one move enters at most one circle.
    for (int i = 0; i < m_buttonArray.size(); ++i) {
        GesturePasswordButton *button = m_buttonArray.at(i);
        if (!QRectF(button->geometry()).contains(position))
            continue;
        const QString key = QStringLiteral("num%1").arg(i);
        // The key set keeps each circle once: a path 0 → 4 → 0 leaves the digits "04".
        if (!m_touchedArray.contains(key)) {
            m_touchedArray.insert(key);
            button->setSelected(true);
            button->update();
            m_touchesArray.append(i);
        }
        break;
    }
    // The loose end of the line follows the finger even between circles.
    m_lineEndPoint = position;
    update();
}

void TentacleView::touchesEnded()
{
    if (!m_tracking)
        return;
    m_tracking = false;
    // The digits are read before the delegate runs, because the delegate may change screens.
    const QString drawn = digits();
    // The delegate may change screens; the answer is applied only while this view still exists.
    const QPointer<TentacleView> self(this);
    bool accepted = false;
    // Any style other than TentacleStyleVerify goes to the reset delegate. When the matching
    // delegate is unset, accepted stays false and the drawing shows as refused.
    if (m_style == TentacleStyleVerify) {
        if (m_rerificationDelegate)
            accepted = m_rerificationDelegate->verification(drawn);
    } else if (m_resetDelegate) {
        accepted = m_resetDelegate->resetPassword(drawn);
    }
    if (!self)
        return;
    m_success = accepted;
    // Only the entered circles take the answer's colour; the others keep the success state
    // touchesBegan gave them.
    for (int index : std::as_const(m_touchesArray)) {
        GesturePasswordButton *button = m_buttonArray.value(index);
        if (button) {
            button->setSuccess(accepted);
            button->update();
        }
    }
    update();
}

void TentacleView::touchesCancelled()
{
    // Nothing is judged and the drawing stays as it is until the next touch.
    m_tracking = false;
    m_touchId = -1;
}

bool TentacleView::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd: {
        auto *touch = static_cast<QTouchEvent *>(event);
        const QList<QEventPoint> &points = touch->points();
        // A touch event without points is consumed and changes nothing.
        if (points.isEmpty())
            return true;
        if (event->type() == QEvent::TouchBegin) {
            // The id of the first point is remembered, and later updates follow only that finger.
            m_touchId = points.first().id();
            touchesBegan(points.first().position());
            return true;
        }
        // Only the finger that began the drawing is followed.
        const QEventPoint *followed = nullptr;
        for (const QEventPoint &point : points)
            if (point.id() == m_touchId)
                followed = &point;
        if (!followed)
            return true;
        // A TouchEnd ends the drawing even when the followed point itself is not reported as
        // released.
        if (followed->state() == QEventPoint::Released || event->type() == QEvent::TouchEnd) {
            touchesEnded();
            m_touchId = -1;
        } else if (followed->state() == QEventPoint::Updated) {
            touchesMoved(followed->position());
        }
        return true;
    }
    case QEvent::TouchCancel:
        touchesCancelled();
        return true;
    default:
        return QWidget::event(event);
    }
}

void TentacleView::mousePressEvent(QMouseEvent *event)
{
    // Other buttons neither start a drawing nor clear the current one.
    if (event->button() != Qt::LeftButton)
        return;
    touchesBegan(event->position());
}

void TentacleView::mouseMoveEvent(QMouseEvent *event)
{
    // Moves without the left button held, such as hovering, are ignored.
    if (event->buttons() & Qt::LeftButton)
        touchesMoved(event->position());
}

void TentacleView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        touchesEnded();
}

void TentacleView::paintEvent(QPaintEvent *)
{
    // With no circle entered, nothing is painted, not even the line to the finger.
    if (m_touchesArray.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor colour = m_success ? GesturePasswordButton::AcceptedBlue : GesturePasswordButton::RefusedRed;
    colour.setAlphaF(0.7f);
    painter.setPen(QPen(colour, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));

    // The circles' centres are taken in the order they were entered, so the polyline retraces the
    // drawing.
    QPolygonF path;
    for (int index : std::as_const(m_touchesArray))
        if (GesturePasswordButton *button = m_buttonArray.value(index))
            path << QRectF(button->geometry()).center();
    // A refused drawing ends at its last circle.
    if (m_success)
        path << m_lineEndPoint;
    painter.drawPolyline(path);
}
