#pragma once

#include <QPixmap>
#include <QString>

// Images bundled with the app, by name: "down_dark0" and "down_dark0.png" name the same image.
// An unknown name gives a null pixmap (and is logged once).
namespace Image {
QPixmap named(const QString &name);
}
