/*
 * Shared drawing helpers: a border whose pen width follows the device pixel ratio, a half-opaque
 * backdrop, and a font built from a pixel size.
 */
#include "Theme.h"

#include "Image.h"

#include <QPainter>
#include <QPen>
#include <QWidget>

namespace Theme {

void paintHairlineBorder(QPainter &painter, const QWidget *widget, const QColor &color)
{
    // Worked: a ratio of 2 gives 0.5, 1 gives 1.0, and 3 gives 0.33, which is raised to 0.5.
    const qreal width = qMax(0.5, 1.0 / widget->devicePixelRatioF());
    painter.save();
    painter.setPen(QPen(color, width));
    painter.setBrush(Qt::NoBrush);
    // Inset by half the pen width so the whole stroke stays inside the widget.
    painter.drawRect(QRectF(widget->rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2));
    painter.restore();
}

void paintDimmedBackdrop(QPainter &painter, const QRect &area)
{
    painter.save();
    painter.setOpacity(0.5);
    // A null pixmap falls back to black, still at half opacity.
    const QPixmap backdrop = Image::named(QStringLiteral("backimg.png"));
    if (backdrop.isNull())
        painter.fillRect(area, Qt::black);
    else
        painter.drawPixmap(area, backdrop);
    painter.restore();
}

QFont systemFont(int pixelSize, bool bold)
{
    QFont font;
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

} // namespace Theme
