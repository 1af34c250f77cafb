#include "Image.h"

#include "Log.h"

#include <QFileInfo>
#include <QPixmapCache>
#include <QSet>

namespace Image {

QPixmap named(const QString &name)
{
    if (name.isEmpty())
        return {};
    const QString file = QFileInfo(name).suffix().isEmpty() ? name + QStringLiteral(".png") : name;
    const QString path = QStringLiteral(":/images/") + file;
    QPixmap pixmap;
    if (QPixmapCache::find(path, &pixmap))
        return pixmap;
    if (!pixmap.load(path)) {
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

} // namespace Image
