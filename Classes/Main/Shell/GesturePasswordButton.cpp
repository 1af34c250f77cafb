/*
 * Draws one circle of the gesture grid from two flags; each setter repaints only when its flag
 * really changes, and paintEvent chooses between a plain white ring and a tinted, outlined ring
 * with a centre dot.
 */
#include "GesturePasswordButton.h"

#include <QPainter>

GesturePasswordButton::GesturePasswordButton(const QRect &frame, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("gesturePasswordButton"));
    setGeometry(frame);
    // The tracking view above the circles takes every touch; the circles never do.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void GesturePasswordButton::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void GesturePasswordButton::setSuccess(bool success)
{
    if (m_success == success)
        return;
    m_success = success;
    update();
}

void GesturePasswordButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal w = width();
    const qreal h = height();
    // Inset 2 and shrunk by 3 so the 2-pixel pen stays inside the widget: for a 64-wide circle the
    // ring spans 2 to 63.
    const QRectF ring(2, 2, w - 3, h - 3);

    if (!m_selected) {
        painter.setPen(QPen(Qt::white, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(ring);
        return;
    }

    const QColor colour = m_success ? AcceptedBlue : RefusedRed;
    // The accepted wash is a slightly different blue from AcceptedBlue; the refused one reuses the
    // red; both at 30% opacity.
    QColor wash = m_success ? QColor(30, 175, 235) : RefusedRed;
    wash.setAlphaF(0.3f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(wash);
    painter.drawEllipse(ring);

    painter.setPen(QPen(colour, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(ring);

    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // A dot a quarter of the size starting at three eighths, nudged one pixel right: for w 64 it
    // spans x 25 to 41.
    painter.drawEllipse(QRectF(3 * w / 8 + 1, 3 * h / 8, w / 4, h / 4));
}
