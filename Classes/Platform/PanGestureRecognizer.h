#pragma once

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QWidget>

// A drag recogniser attached to a view: it sees drags that start anywhere in the view, its
// children included, as the tablet's pan recogniser does. A press that moves 10 points or more
// becomes a pan: the control under the finger is told the touch went elsewhere (a tile under a
// drag is not tapped), and the pan reports its translation and velocity until it is released.
//
//     auto *pan = new PanGestureRecognizer(mainView);
//     connect(pan, &PanGestureRecognizer::action, this, &Screen::handlePan);
//
// Touches reach Qt widgets as mouse events (synthesised from touch), so presses, moves and
// releases of the left button are what it follows. Velocities come from the events' own
// timestamps, so they are those of the finger, not of the event loop.
class PanGestureRecognizer : public QObject
{
    Q_OBJECT

public:
    enum class State { Possible, Began, Changed, Ended, Cancelled };
    Q_ENUM(State)

    static constexpr qreal Hysteresis = 10.0;
    // Velocity is measured over the last moves within this time.
    static constexpr int VelocityWindowMs = 100;

    explicit PanGestureRecognizer(QWidget *view);
    ~PanGestureRecognizer() override;

    QWidget *view() const { return m_view; }
    State state() const { return m_state; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    // The movement of the finger since the pan began, or since the last setTranslation, in points
    // (the same in the view as on the screen, also while the view itself moves).
    QPointF translationInView() const { return m_translation; }
    void setTranslation(const QPointF &translation) { m_translation = translation; }
    // Points per second, positive to the right and down.
    QPointF velocityInView() const { return m_velocity; }

Q_SIGNALS:
    // Every change of a recognised pan: began, each move, and its end or cancellation.
    void action(PanGestureRecognizer *recognizer);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Sample
    {
        quint64 time;
        QPointF position;
    };
    bool belongsToView(QObject *object) const;
    void addSample(quint64 time, const QPointF &position);
    QPointF measureVelocity() const;
    void cancelTouchIn(QWidget *widget);
    void finish(State state);
    void reset();

    QPointer<QWidget> m_view;
    State m_state = State::Possible;
    bool m_enabled = true;
    bool m_pressed = false;
    bool m_cancellingTouch = false;
    QPointer<QWidget> m_pressedWidget;
    QPointF m_pressPosition;
    QPointF m_lastPosition;
    QPointF m_translation;
    QPointF m_velocity;
    QList<Sample> m_samples;
};
