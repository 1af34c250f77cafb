#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

class QAbstractItemView;

// What a list's row painter (its item delegate) paints for one row, caught as it is painted: each piece of text and
// each image with where it went, in the view's viewport. Rows painted rather than built of widgets can be checked
// column by column this way: a column left empty or showing another field's text is seen, whatever the delegate's own
// helpers say.
namespace PaintedRow {

struct Text
{
    QRectF where;
    QString text;
};

struct Image
{
    QRectF where;
    QImage image;
};

struct Painting
{
    QList<Text> texts;
    QList<Image> images;

    // The text painted inside area (by the centre of each piece), in painting order.
    QString textIn(const QRect &area) const;
    // The images painted inside area (by their centres).
    QList<QImage> imagesIn(const QRect &area) const;
};

// The row painted through the view's delegate with the option the view gives it.
Painting paint(QAbstractItemView *view, int row);

} // namespace PaintedRow
