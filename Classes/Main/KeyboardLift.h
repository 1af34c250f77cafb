#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>

class QPropertyAnimation;
class QWidget;

// Keeps the field being edited above the on-screen keyboard by moving the whole screen up: when
// the keyboard has appeared, the screen rises by how far the field's bottom reaches below the
// keyboard's top (whole points, only from 1 point on), in a 0.3 s animation; when editing ends it
// goes back to y 0. Where Qt reports an on-screen keyboard (QInputMethod::keyboardRectangle) this
// follows it by itself; tests and platforms without one call keyboardDidShow().
class KeyboardLift : public QObject
{
    Q_OBJECT

public:
    explicit KeyboardLift(QWidget *view);

    // The field's editing moves the screen; focus in begins editing, focus out ends it.
    void watch(QWidget *field);

    // Whether keyboard reports are followed (a screen may follow them only while it shows).
    void setObserving(bool observing);
    bool isObserving() const { return m_observing; }

    // The frame, in the screen's coordinates, of the field that began editing last.
    QRect editedFieldFrame() const { return m_fieldFrame; }
    qreal keyboardHeight() const { return m_keyboardHeight; }

    static constexpr int DurationMs = 300;

public Q_SLOTS:
    // The keyboard has appeared; its final frame is this high.
    void keyboardDidShow(qreal height);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void beganEditing(QWidget *field);
    void endedEditing();

    QWidget *m_view;
    QRect m_fieldFrame;
    qreal m_keyboardHeight = 0;
    bool m_observing = false;
    QMetaObject::Connection m_keyboardConnection;
    QPointer<QPropertyAnimation> m_lift;
};
