#include "PanGestureRecognizer.h"

#include <QApplication>
#include <QMouseEvent>

PanGestureRecognizer::PanGestureRecognizer(QWidget *view) : QObject(view), m_view(view)
{
    // Presses on the view's children never reach the view itself while a child takes them, so
    // the recogniser listens to everything and keeps what happens inside its view.
    qApp->installEventFilter(this);
}

PanGestureRecognizer::~PanGestureRecognizer()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

void PanGestureRecognizer::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    if (!enabled) {
        if (m_state == State::Began || m_state == State::Changed)
            finish(State::Cancelled);
        reset();
    }
}

bool PanGestureRecognizer::belongsToView(QObject *object) const
{
    auto *widget = qobject_cast<QWidget *>(object);
    return m_view && widget && (widget == m_view || m_view->isAncestorOf(widget));
}

void PanGestureRecognizer::addSample(quint64 time, const QPointF &position)
{
    // A mouse event the child ignores travels on to its parents: the same event, seen again.
    if (!m_samples.isEmpty() && m_samples.last().time == time && m_samples.last().position == position)
        return;
    m_samples.append({time, position});
    while (m_samples.size() > 1 && time - m_samples.first().time > quint64(VelocityWindowMs))
        m_samples.removeFirst();
}

QPointF PanGestureRecognizer::measureVelocity() const
{
    if (m_samples.size() < 2)
        return {};
    const Sample &first = m_samples.first();
    const Sample &last = m_samples.last();
    if (last.time <= first.time)
        return {};
    return (last.position - first.position) * (1000.0 / qreal(last.time - first.time));
}

void PanGestureRecognizer::cancelTouchIn(QWidget *widget)
{
    if (!widget || widget == m_view)
        return;
    // A release far outside the control: buttons end their pressed state without acting.
    m_cancellingTouch = true;
    const QPointF away(-1.0e6, -1.0e6);
    QMouseEvent release(QEvent::MouseButtonRelease, away, widget->mapToGlobal(away), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
    m_cancellingTouch = false;
}

void PanGestureRecognizer::finish(State state)
{
    m_state = state;
    Q_EMIT action(this);
}

void PanGestureRecognizer::reset()
{
    m_state = State::Possible;
    m_pressed = false;
    m_pressedWidget = nullptr;
    m_samples.clear();
    m_translation = {};
}

bool PanGestureRecognizer::eventFilter(QObject *watched, QEvent *event)
{
    if (m_cancellingTouch || !m_enabled || !m_view)
        return false;
    const QEvent::Type type = event->type();
    if (type == QEvent::Hide && watched == m_view && m_pressed) {
        if (m_state == State::Began || m_state == State::Changed)
            finish(State::Cancelled);
        reset();
        return false;
    }
    // A second quick touch arrives as a double click: it starts a drag all the same.
    const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
    if (!press && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    const bool tracking = m_state == State::Began || m_state == State::Changed;

    if (press) {
        if (mouse->button() != Qt::LeftButton || m_pressed || !belongsToView(watched))
            return false;
        m_pressed = true;
        m_pressedWidget = static_cast<QWidget *>(watched);
        // Positions are taken on the screen, not in the view: the view may be what the drag moves
        // (the home screen's content), and in its own coordinates a still finger would seem to
        // move the other way, enough to turn a slow release into a flick.
        m_pressPosition = mouse->globalPosition();
        m_lastPosition = m_pressPosition;
        m_samples.clear();
        addSample(mouse->timestamp(), m_pressPosition);
        return false;
    }
    if (!m_pressed)
        return false;

    const QPointF position = mouse->globalPosition();
    if (type == QEvent::MouseMove) {
        if (!(mouse->buttons() & Qt::LeftButton))
            return false;
        addSample(mouse->timestamp(), position);
        if (!tracking) {
            const QPointF moved = position - m_pressPosition;
            if (qMax(qAbs(moved.x()), qAbs(moved.y())) < Hysteresis)
                return false;
            cancelTouchIn(m_pressedWidget);
            m_translation = moved;
            m_lastPosition = position;
            m_velocity = measureVelocity();
            finish(State::Began);
            return true;
        }
        if (position == m_lastPosition)
            return true; // the same move again, on its way to a parent
        m_translation += position - m_lastPosition;
        m_lastPosition = position;
        m_velocity = measureVelocity();
        finish(State::Changed);
        return true;
    }

    // Release.
    if (mouse->button() != Qt::LeftButton)
        return false;
    if (!tracking) {
        reset();
        return false; // a tap: the control under the finger acts on it
    }
    addSample(mouse->timestamp(), position);
    m_translation += position - m_lastPosition;
    m_lastPosition = position;
    m_velocity = measureVelocity();
    finish(State::Ended);
    reset();
    return true;
}
