#pragma once

#include <QObject>
#include <QRect>
#include <QRectF>

#include <functional>

class QPropertyAnimation;
class QWidget;

// Keeps the field being edited above the on-screen keyboard by moving what holds it up: when the
// keyboard has appeared, it rises by how far the field's bottom reaches below the keyboard's top
// (whole points, only from 1 point on), in a 0.3 s animation; when editing ends it goes back to
// where it rests at once. Where Qt reports an on-screen keyboard (QInputMethod::keyboardRectangle)
// this follows it by itself; tests and platforms without one call keyboardDidShow().
//
//     m_keyboard = new KeyboardLift(this);     // a screen: the whole screen rises
//     m_keyboard->watch(m_nameField);          // each field whose editing lifts it
//     // viewWillAppear / viewWillDisappear: m_keyboard->setObserving(true / false)
class KeyboardLift : public QObject
{
    Q_OBJECT

public:
    static constexpr int DurationMs = 300;

    // The whole view rises; it rests at y 0 and fills the area the keyboard comes up over.
    explicit KeyboardLift(QWidget *view);
    // A panel inside area rises over a keyboard that covers area's bottom; it rests at the frame
    // restFrame gives (in area's coordinates, exact: a centred panel may sit on half points).
    KeyboardLift(QWidget *area, QWidget *panel, std::function<QRectF()> restFrame);

    // The field's editing moves the screen; focus in begins editing, focus out ends it.
    void watch(QWidget *field);

    // Whether keyboard reports are followed (a screen may follow them only while it shows).
    void setObserving(bool observing);
    bool isObserving() const { return m_observing; }

    // The frame of the field that began editing last, in the coordinates of what rises.
    QRect editedFieldFrame() const { return m_fieldFrame; }
    qreal keyboardHeight() const { return m_keyboardHeight; }
    // Where what rises is, or is moving to: its resting frame lifted by the current lift.
    QRectF liftedFrame() const;

public Q_SLOTS:
    // The keyboard has appeared; its final frame is this high.
    void keyboardDidShow(qreal height);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void beganEditing(QWidget *field);
    void endedEditing();
    // Stops and deletes the lift's animation at once.
    void dropAnimation();

    QWidget *m_area;
    QWidget *m_moved;
    std::function<QRectF()> m_restFrame;
    QRect m_fieldFrame;
    qreal m_keyboardHeight = 0;
    int m_lift = 0;
    bool m_observing = false;
    QMetaObject::Connection m_keyboardConnection;
    // The lift's animation, from its start until the lift ends or another replaces it (a finished
    // one stays until then): owned here, never left for a later deletion.
    QPropertyAnimation *m_animation = nullptr;
};
