/*
 * Lays out the gesture screen: a 3-by-3 grid of circle widgets inside a fixed 320-pixel square, a
 * tracking view exactly over that square, a status line above it and two text buttons below. The
 * tracking view gets the circle list and tells this view when a touch begins, which empties the
 * status line; the forget and change buttons are forwarded to the gesture delegate when one is
 * set. Geometry is recomputed from the current size in the constructor and on every resize.
 */
#include "GesturePasswordView.h"

#include "GesturePasswordButton.h"
#include "ShownText.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>

namespace {

// A flat, transparent text button that never takes keyboard focus; when pressed, its text dims to
// a semi-transparent white.
QPushButton *makeTextButton(const QString &name, const QString &title, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(QStringLiteral("QPushButton { color: white; background: transparent; border: none; "
                                         "font-size: 14px; }"
                                         "QPushButton:pressed { color: rgba(255, 255, 255, 150); }"));
    return button;
}

} // namespace

GesturePasswordView::GesturePasswordView(const QRect &frame, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("gesturePasswordView"));

    m_circleArea = new QWidget(this);
    m_circleArea->setObjectName(QStringLiteral("circleArea"));
    // Each circle's tag is its index, 0 to CircleCount minus 1, in row order.
    for (int i = 0; i < CircleCount; ++i) {
        auto *button = new GesturePasswordButton(QRect(), m_circleArea);
        button->setTag(i);
        m_buttonArray.append(button);
    }

    // Above the circles and exactly over them, so the finger and the circles share coordinates.
    m_tentacleView = new TentacleView(QRect(), this);
    m_tentacleView->setButtonArray(m_buttonArray);
    // A touch beginning on the tracking view calls gestureTouchBegin, which empties the status
    // line.
    m_tentacleView->setTouchBeginDelegate(this);

    m_state = new QLabel(this);
    m_state->setObjectName(QStringLiteral("state"));
    m_state->setAlignment(Qt::AlignCenter);
    // Plain text, so a refusal from the back end is never read as rich text.
    m_state->setTextFormat(Qt::PlainText);
    QFont stateFont = m_state->font();
    stateFont.setPixelSize(14);
    m_state->setFont(stateFont);

    m_imgView = new QLabel(this);
    m_imgView->setObjectName(QStringLiteral("imgView"));
    m_imgView->setStyleSheet(QStringLiteral("QLabel { background: white; border: 3px solid grey; "
                                            "border-radius: 35px; }"));

    // The buttons lie over the bottom edge of the tracking view and must stay above it.
    m_forgetButton = makeTextButton(QStringLiteral("forgetButton"), QStringLiteral("忘记手势密码"), this);
    m_changeButton = makeTextButton(QStringLiteral("changeButton"), QStringLiteral("修改手势密码"), this);
    connect(m_forgetButton, &QPushButton::pressed, this, &GesturePasswordView::forget);
    connect(m_changeButton, &QPushButton::pressed, this, &GesturePasswordView::change);

    // The layout is applied here explicitly, as setGeometry alone does not call this class's
    // layout before the view is shown.
    setGeometry(frame);
    layoutFromFrame();
}

void GesturePasswordView::layoutFromFrame()
{
    const int w = width();
    const int h = height();
    // A 320-pixel square centred horizontally, its top 80 pixels above the middle: on 768 by 1024
    // it spans x 224 to 544 and y 432 to 752.
    const QRect area(w / 2 - 160, h / 2 - 80, 320, 320);
    m_circleArea->setGeometry(area);
    for (int i = 0; i < m_buttonArray.size(); ++i) {
        const int row = i / 3;
        const int column = i % 3;
        // Circles sit 106 pixels apart, 17 pixels in from the left: index 5 is row 1, column 2, so
        // it lands at (229, 106) in the square.
        m_buttonArray.at(i)->setGeometry(106 * column + 17, 106 * row, CircleSize, CircleSize);
    }
    // The tracking view takes the same rectangle as the circle area, so a circle's geometry is
    // directly in the tracking view's coordinates.
    m_tentacleView->setGeometry(area);
    // The status line's 30-pixel band ends 10 pixels above the circle square.
    m_state->setGeometry(w / 2 - 140, h / 2 - 120, 280, 30);
    // Measured from half the width: on a portrait screen that puts the frame above the status line;
    // every mode hides it.
    m_imgView->setGeometry(w / 2 - 35, w / 2 - 80, 70, 70);
    m_forgetButton->setGeometry(w / 2 - 150, h / 2 + 220, 120, 30);
    m_changeButton->setGeometry(w / 2 + 30, h / 2 + 220, 120, 30);
    m_tentacleView->update();
}

void GesturePasswordView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutFromFrame();
}

void GesturePasswordView::gestureTouchBegin()
{
    m_state->setText(QString());
}

void GesturePasswordView::setStateText(const QString &text, const QColor &colour)
{
    QPalette p = m_state->palette();
    p.setColor(QPalette::WindowText, colour);
    m_state->setPalette(p);
    // The line may carry the back end's refusal, which can be any length.
    m_state->setText(ShownText::shortened(text));
}

// Both buttons do nothing unless a delegate was set, which only verify mode does.
void GesturePasswordView::forget()
{
    if (m_gesturePasswordDelegate)
        m_gesturePasswordDelegate->forget();
}

void GesturePasswordView::change()
{
    if (m_gesturePasswordDelegate)
        m_gesturePasswordDelegate->change();
}

// The background fades vertically from a grey-green at the top to a dark blue at the bottom.
void GesturePasswordView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QLinearGradient shade(0, 0, 0, height());
    shade.setColorAt(0, QColor(134, 157, 147));
    shade.setColorAt(1, QColor(3, 3, 37));
    shade.setSpread(QGradient::PadSpread);
    painter.fillRect(rect(), shade);
}
