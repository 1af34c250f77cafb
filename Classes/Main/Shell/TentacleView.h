#pragma once

#include <QList>
#include <QPointF>
#include <QSet>
#include <QString>
#include <QWidget>

class GesturePasswordButton;

// Who judges a finished drawing: the digits of the entered circles in the order entered.
class VerificationDelegate
{
public:
    virtual ~VerificationDelegate() = default;
    // True when the drawing matches the stored pattern.
    virtual bool verification(const QString &digits) = 0;
};

class ResetDelegate
{
public:
    virtual ~ResetDelegate() = default;
    // True when the drawing is accepted as (one of the drawings of) a new pattern.
    virtual bool resetPassword(const QString &digits) = 0;
};

class TouchBeginDelegate
{
public:
    virtual ~TouchBeginDelegate() = default;
    virtual void gestureTouchBegin() = 0;
};

// Where a finished drawing goes.
enum TentacleStyle {
    TentacleStyleVerify = 1, // verification:
    TentacleStyleReset = 2, // resetPassword: (any style but 1)
};

// The transparent view over the nine circles: follows one finger (or the mouse), enters the
// circles it passes through, draws the lines between them and hands the digit string to its
// delegate when the finger lifts. The drawing stays, in the colour of the answer, until the next
// touch begins or enterArgin() clears it.
class TentacleView : public QWidget
{
    Q_OBJECT

public:
    explicit TentacleView(const QRect &frame, QWidget *parent = nullptr);

    // The nine circles, in index order; their frames share this view's coordinates.
    QList<GesturePasswordButton *> buttonArray() const { return m_buttonArray; }
    void setButtonArray(const QList<GesturePasswordButton *> &buttons) { m_buttonArray = buttons; }

    // The delegates are not owned; they outlive the grid (the screen that owns it).
    VerificationDelegate *rerificationDelegate() const { return m_rerificationDelegate; }
    void setRerificationDelegate(VerificationDelegate *delegate) { m_rerificationDelegate = delegate; }
    ResetDelegate *resetDelegate() const { return m_resetDelegate; }
    void setResetDelegate(ResetDelegate *delegate) { m_resetDelegate = delegate; }
    TouchBeginDelegate *touchBeginDelegate() const { return m_touchBeginDelegate; }
    void setTouchBeginDelegate(TouchBeginDelegate *delegate) { m_touchBeginDelegate = delegate; }

    int style() const { return m_style; }
    void setStyle(int style) { m_style = style; }

    // Clears the drawing: no circle entered, every circle back to white.
    void enterArgin();

    // The drawing so far: the digits of the entered circles, in the order entered.
    QString digits() const;
    // The answer to the last drawing.
    bool success() const { return m_success; }
    QPointF lineEndPoint() const { return m_lineEndPoint; }

    // The touch handlers, in this view's coordinates. Mouse and touch events arrive here.
    void touchesBegan(QPointF position);
    void touchesMoved(QPointF position);
    void touchesEnded();
    // The system took the touch away: the drawing ends without an answer.
    void touchesCancelled();

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QList<GesturePasswordButton *> m_buttonArray;
    // touchesArray: the entered circles' indices in the order entered (their centres are read
    // from the circles when drawing). touchedArray: the keys "num%d" of the entered circles.
    QList<int> m_touchesArray;
    QSet<QString> m_touchedArray;
    QPointF m_lineEndPoint;
    bool m_success = true;
    int m_style = TentacleStyleVerify;
    // A drawing is in progress (between touch-down and touch-up).
    bool m_tracking = false;
    // The touch point followed while several fingers are down.
    int m_touchId = -1;

    VerificationDelegate *m_rerificationDelegate = nullptr;
    ResetDelegate *m_resetDelegate = nullptr;
    TouchBeginDelegate *m_touchBeginDelegate = nullptr;
};
