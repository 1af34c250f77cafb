#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>

// A picture the sandbox serves or writes, as bytes of the given format ("PNG", "JPEG"; quality
// -1 for the format's default); empty when it cannot be encoded.
inline QByteArray imageBytes(const QImage &image, const char *format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format, quality))
        return {};
    return bytes;
}

inline QByteArray pngBytes(const QImage &image)
{
    return imageBytes(image, "PNG");
}
