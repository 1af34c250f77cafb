/*
 * Provides picture helpers. named loads bundled pictures through the pixmap cache, and fittedSize
 * computes a shrink-only fit. readScaled uses that fit to decode a file straight at a smaller
 * size, and scaledToFit uses it to shrink an image in memory. drawFitted paints an image centred
 * and scaled, up or down, into a rectangle.
 */
#include "Image.h"

#include "Log.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPixmapCache>
#include <QRectF>
#include <QSet>

namespace Image {

QPixmap named(const QString &name)
{
    if (name.isEmpty())
        return {};
    // A name without a suffix is taken as a PNG, and the cache key is the full resource path.
    const QString file = QFileInfo(name).suffix().isEmpty() ? name + QStringLiteral(".png") : name;
    const QString path = QStringLiteral(":/images/") + file;
    QPixmap pixmap;
    if (QPixmapCache::find(path, &pixmap))
        return pixmap;
    if (!pixmap.load(path)) {
        // Each missing name is warned about only once per run.
        static QSet<QString> reported;
        if (!reported.contains(name)) {
            reported.insert(name);
            qCWarning(lcApp).noquote() << "no image named" << name;
        }
        return {};
    }
    QPixmapCache::insert(path, pixmap);
    return pixmap;
}

QSize fittedSize(const QSize &size, const QSize &bounds)
{
    if (size.isEmpty() || bounds.isEmpty())
        return {};
    if (size.width() <= bounds.width() && size.height() <= bounds.height())
        return size;
    // Never enlarges, and a shrunk side is kept at least one pixel: 5000 × 2 into 100 × 100 gives
    // 100 × 0, which is expanded to 100 × 1.
    return size.scaled(bounds, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

QImage readScaled(const QString &path, const QSize &bounds)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (!stored.isValid() || bounds.isEmpty())
        return {};
    // Orientation is applied after decoding, so the scaled size is asked for in the stored
    // orientation: a camera photo taken upright is stored on its side.
    const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    const QSize upright = turned ? stored.transposed() : stored;
    const QSize target = fittedSize(upright, bounds);
    // Example: a 4000 × 3000 photo flagged to turn by 90 degrees, with bounds of 1000 × 1000, is
    // 3000 × 4000 upright and fits as 750 × 1000, so it is decoded at 1000 × 750 and turned
    // afterwards.
    reader.setScaledSize(turned ? target.transposed() : target);
    QImage image = reader.read();
    if (image.isNull())
        qCWarning(lcStore).noquote() << "cannot read picture" << path << reader.errorString();
    return image;
}

QImage scaledToFit(const QImage &image, const QSize &bounds)
{
    const QSize target = fittedSize(image.size(), bounds);
    if (target.isEmpty())
        return {};
    if (target == image.size())
        return image;
    return image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void drawFitted(QPainter &painter, const QRectF &area, const QImage &image)
{
    if (image.isNull() || area.isEmpty())
        return;
    // Unlike fittedSize this also scales up, and the image keeps its ratio and is centred in the
    // area.
    const QSizeF size = QSizeF(image.size()).scaled(area.size(), Qt::KeepAspectRatio);
    const QRectF target(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2,
                        size.width(), size.height());
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image);
    painter.restore();
}

} // namespace Image
