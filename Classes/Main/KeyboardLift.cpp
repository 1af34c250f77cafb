/*
 * Lifts a screen so that the watched field being edited stays above the on-screen keyboard.
 * Focus-in on a watched field records the field's frame. A keyboard report then animates the
 * screen's pos upward by the overlap. Focus-out stops any lift and snaps the screen back to y 0.
 */
#include "KeyboardLift.h"

#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QPropertyAnimation>
#include <QWidget>

#include <cmath>

KeyboardLift::KeyboardLift(QWidget *view) : QObject(view), m_view(view)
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
    // Setting the same value twice does nothing, so the keyboard signal is never connected twice.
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
        // A hiding keyboard reports an empty rectangle, which is ignored here; focus-out is what
        // brings the screen back.
        if (!keyboard.isEmpty())
            keyboardDidShow(keyboard.height());
    });
}

void KeyboardLift::keyboardDidShow(qreal height)
{
    if (!m_observing)
        return;
    m_keyboardHeight = height;
    const qreal keyboardTop = m_view->height() - height;
    // Example: the screen is 600 high and the keyboard 260, so the keyboard's top is at 340; a
    // field at y 300 that is 44 high ends at 344, giving an overlap of 4, so the screen moves to y
    // -4.
    const qreal overlap = std::trunc(m_fieldFrame.y() + m_fieldFrame.height() - keyboardTop);
    if (overlap < 1)
        return;
    // Stopping the running lift deletes it, so only one animation drives pos at a time; the new
    // one starts from wherever the screen is now.
    if (m_lift)
        m_lift->stop();
    auto *lift = new QPropertyAnimation(m_view, "pos", this);
    lift->setObjectName(QStringLiteral("ResizeForKeyboard"));
    lift->setDuration(DurationMs);
    lift->setStartValue(m_view->pos());
    lift->setEndValue(QPoint(m_view->x(), -int(overlap)));
    m_lift = lift;
    lift->start(QAbstractAnimation::DeleteWhenStopped);
}

void KeyboardLift::beganEditing(QWidget *field)
{
    m_fieldFrame = QRect(field->mapTo(m_view, QPoint(0, 0)), field->size());
    // Moving from one field to the next leaves the keyboard up without a new report.
    const QInputMethod *inputMethod = QGuiApplication::inputMethod();
    if (inputMethod->isVisible() && !inputMethod->keyboardRectangle().isEmpty())
        keyboardDidShow(inputMethod->keyboardRectangle().height());
}

void KeyboardLift::endedEditing()
{
    if (m_lift)
        m_lift->stop();
    m_view->move(m_view->x(), 0);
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
