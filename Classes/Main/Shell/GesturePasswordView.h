#pragma once

#include "TentacleView.h"

#include <QList>
#include <QWidget>

class GesturePasswordButton;
class QLabel;
class QPushButton;

// What the grid's two buttons ask of the screen that shows it.
class GesturePasswordDelegate
{
public:
    virtual ~GesturePasswordDelegate() = default;
    virtual void forget() = 0;
    virtual void change() = 0;
};

// The whole gesture screen area: the shaded background, the nine circles with the tracking view
// over them, the status line, a picture frame and the "forgot" and "change" buttons. Everything
// is placed from the view's own size.
class GesturePasswordView : public QWidget, public TouchBeginDelegate
{
    Q_OBJECT

public:
    static constexpr int CircleCount = 9;
    static constexpr int CircleSize = 70;

    explicit GesturePasswordView(const QRect &frame, QWidget *parent = nullptr);

    QList<GesturePasswordButton *> buttonArray() const { return m_buttonArray; }
    TentacleView *tentacleView() const { return m_tentacleView; }
    QLabel *state() const { return m_state; }
    QLabel *imgView() const { return m_imgView; }
    QPushButton *forgetButton() const { return m_forgetButton; }
    QPushButton *changeButton() const { return m_changeButton; }

    // Not owned: the screen that shows the grid.
    GesturePasswordDelegate *gesturePasswordDelegate() const { return m_gesturePasswordDelegate; }
    void setGesturePasswordDelegate(GesturePasswordDelegate *delegate) { m_gesturePasswordDelegate = delegate; }

    // A new drawing has begun: the last message no longer applies.
    void gestureTouchBegin() override;

    // The status line's text in the given colour.
    void setStateText(const QString &text, const QColor &colour);

public Q_SLOTS:
    void forget();
    void change();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Places every part from the view's size; the circles keep their drawing.
    void layoutFromFrame();

    QWidget *m_circleArea;
    QList<GesturePasswordButton *> m_buttonArray;
    TentacleView *m_tentacleView;
    QLabel *m_state;
    QLabel *m_imgView;
    QPushButton *m_forgetButton;
    QPushButton *m_changeButton;
    GesturePasswordDelegate *m_gesturePasswordDelegate = nullptr;
};
