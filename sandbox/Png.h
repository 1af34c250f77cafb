#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>

// A picture the sandbox serves, as PNG bytes; empty when it cannot be encoded.
inline QByteArray pngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return {};
    return bytes;
}
