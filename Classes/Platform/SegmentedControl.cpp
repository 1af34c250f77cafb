/*
 * Draws a rounded row of equal-width segments and turns a press and release on the same segment
 * into a selection. m_pressed carries the pressed segment from press to release for the light
 * highlight. m_selected changes silently through setSelectedSegmentIndex and with valueChanged
 * only when a tap selects another segment.
 */
#include "SegmentedControl.h"

#include "Theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

SegmentedControl::SegmentedControl(const QStringList &titles, QWidget *parent) : QWidget(parent), m_titles(titles)
{
    setCursor(Qt::PointingHandCursor);
    QFont f = font();
    f.setPixelSize(15);
    setFont(f);
    // With titles the first segment starts selected; with none the index stays -1.
    if (!m_titles.isEmpty())
        m_selected = 0;
}

void SegmentedControl::setTitleForSegment(const QString &title, int index)
{
    if (index < 0 || index >= m_titles.size())
        return;
    m_titles[index] = title;
    update();
}

void SegmentedControl::setSelectedSegmentIndex(int index)
{
    // -1 is accepted and clears the selection; out-of-range and unchanged indexes are ignored, and
    // no signal is sent either way.
    if (index < -1 || index >= m_titles.size() || index == m_selected)
        return;
    m_selected = index;
    update();
}

QRect SegmentedControl::segmentRect(int index) const
{
    const int n = numberOfSegments();
    if (index < 0 || index >= n)
        return {};
    // Integer division spreads the remainder, so segments meet with no gap or overlap: width 100
    // and 3 segments give x 0 to 33, 33 to 66 and 66 to 100, widths 33, 33 and 34.
    const int left = width() * index / n;
    const int right = width() * (index + 1) / n;
    return QRect(left, 0, right - left, height());
}

int SegmentedControl::segmentAt(const QPoint &pos) const
{
    // -1 when the point is in no segment, which is always the case with zero segments.
    for (int i = 0; i < numberOfSegments(); ++i)
        if (segmentRect(i).contains(pos))
            return i;
    return -1;
}

void SegmentedControl::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor tint = Theme::ActionBlue;
    // Inset by half a pixel so the 1-pixel outline falls on pixel centres inside the widget.
    const QRectF outline = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(outline, 4, 4);
    p.fillPath(shape, Qt::white);
    p.save();
    // Clipped to the rounded shape so the fills of the end segments follow the corners.
    p.setClipPath(shape);
    for (int i = 0; i < numberOfSegments(); ++i) {
        const QRect area = segmentRect(i);
        const bool selected = i == m_selected;
        if (selected)
            p.fillRect(area, tint);
        else if (i == m_pressed)
            p.fillRect(area, QColor(tint.red(), tint.green(), tint.blue(), 40));
        p.setPen(selected ? QColor(Qt::white) : tint);
        p.drawText(area, Qt::AlignCenter, m_titles.at(i));
        // A divider sits on the left edge of every segment but the first.
        if (i > 0) {
            p.setPen(QPen(tint, 1));
            p.drawLine(QPointF(area.left() + 0.5, 0), QPointF(area.left() + 0.5, height()));
        }
    }
    p.restore();
    // The outline is drawn after the clip is restored, over all fills, so nothing covers it.
    p.setPen(QPen(tint, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
}

void SegmentedControl::mousePressEvent(QMouseEvent *event)
{
    m_pressed = segmentAt(event->position().toPoint());
    update();
    event->accept();
}

void SegmentedControl::mouseReleaseEvent(QMouseEvent *event)
{
    // Taken and cleared first, so the press highlight goes whatever the release turns out to be.
    const int pressed = m_pressed;
    m_pressed = -1;
    update();
    event->accept();
    // A tap: released on the segment it began on.
    if (pressed < 0 || segmentAt(event->position().toPoint()) != pressed || pressed == m_selected)
        return;
    // Set directly rather than through the setter; this is the only place valueChanged is sent.
    m_selected = pressed;
    Q_EMIT valueChanged(pressed);
}
