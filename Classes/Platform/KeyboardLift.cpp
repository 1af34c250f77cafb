#include "KeyboardLift.h"

#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QPropertyAnimation>
#include <QWidget>

#include <cmath>

KeyboardLift::KeyboardLift(QWidget *view)
    : KeyboardLift(view, view, [view] { return QRectF(QPointF(view->x(), 0), QSizeF(view->size())); })
{
}

KeyboardLift::KeyboardLift(QWidget *area, QWidget *panel, std::function<QRectF()> restFrame)
    : QObject(area), m_area(area), m_moved(panel), m_restFrame(std::move(restFrame))
{
    setObserving(true);
}

void KeyboardLift::watch(QWidget *field)
{
    if (field)
        field->installEventFilter(this);
}

void KeyboardLift::setObserving(bool observing)
{
    if (observing == m_observing)
        return;
    m_observing = observing;
    if (!observing) {
        disconnect(m_keyboardConnection);
        return;
    }
    QInputMethod *inputMethod = QGuiApplication::inputMethod();
    m_keyboardConnection = connect(inputMethod, &QInputMethod::keyboardRectangleChanged, this, [this, inputMethod] {
        const QRectF keyboard = inputMethod->keyboardRectangle();
        if (!keyboard.isEmpty())
            keyboardDidShow(keyboard.height());
    });
}

QRectF KeyboardLift::liftedFrame() const
{
    return m_restFrame().translated(0, -m_lift);
}

void KeyboardLift::keyboardDidShow(qreal height)
{
    if (!m_observing)
        return;
    m_keyboardHeight = height;
    const qreal keyboardTop = m_area->height() - height;
    const qreal fieldBottom = m_restFrame().y() + m_fieldFrame.y() + m_fieldFrame.height();
    const qreal overlap = std::trunc(fieldBottom - keyboardTop);
    if (overlap < 1)
        return;
    m_lift = int(overlap);
    dropAnimation();
    auto *animation = new QPropertyAnimation(m_moved, "pos", this);
    animation->setObjectName(QStringLiteral("ResizeForKeyboard"));
    animation->setDuration(DurationMs);
    animation->setStartValue(m_moved->pos());
    animation->setEndValue(liftedFrame().toRect().topLeft());
    m_animation = animation;
    animation->start();
}

void KeyboardLift::dropAnimation()
{
    // Deleted here and now, never later by the event loop: once the lift is over or replaced no
    // animation of it is left, however busy the loop is. Never called from the animation's own
    // signals, so deleting it cannot pull it from under itself.
    delete m_animation;
    m_animation = nullptr;
}

void KeyboardLift::beganEditing(QWidget *field)
{
    m_fieldFrame = QRect(field->mapTo(m_moved, QPoint(0, 0)), field->size());
    // Moving from one field to the next leaves the keyboard up without a new report.
    const QInputMethod *inputMethod = QGuiApplication::inputMethod();
    if (inputMethod->isVisible() && !inputMethod->keyboardRectangle().isEmpty())
        keyboardDidShow(inputMethod->keyboardRectangle().height());
}

void KeyboardLift::endedEditing()
{
    dropAnimation();
    m_lift = 0;
    m_moved->move(m_restFrame().toRect().topLeft());
}

bool KeyboardLift::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        beganEditing(static_cast<QWidget *>(watched));
    } else if (event->type() == QEvent::FocusOut) {
        // Another window or a pop-up taking the focus for a moment does not end editing.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            endedEditing();
    }
    return QObject::eventFilter(watched, event);
}
