#pragma once

#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

class QPainter;
class QRectF;

// Images bundled with the app, by name: "down_dark0" and "down_dark0.png" name the same image.
// An unknown name gives a null pixmap (and is logged once).
namespace Image {
QPixmap named(const QString &name);

// The largest size with the aspect of size that fits inside bounds (never larger than size, so
// a small picture is not blown up). Empty when either is empty.
QSize fittedSize(const QSize &size, const QSize &bounds);

// Reads a picture file decoded straight at a size that fits inside bounds (device pixels), in
// its upright orientation. A 12-megapixel camera photo never exists at full size in memory: the
// decoder scales while it reads. Null when the file is missing or not a picture. Safe to call
// from any thread.
QImage readScaled(const QString &path, const QSize &bounds);

// An image already in memory, made to fit inside bounds (device pixels); a smaller one is kept.
QImage scaledToFit(const QImage &image, const QSize &bounds);

// Paints image as large as it fits in area, centred, keeping its aspect (its device pixel ratio
// taken into account).
void drawFitted(QPainter &painter, const QRectF &area, const QImage &image);
} // namespace Image
