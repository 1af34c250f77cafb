/*
 * Encodes text with libqrencode, paints the resulting module matrix onto a white grayscale image
 * and returns it as PNG bytes.
 */
#include "QrPicture.h"

#include "Png.h"

#include <QImage>
#include <qrencode.h>

namespace QrPicture {

QByteArray png(const QString &text, int moduleSize)
{
    const QByteArray utf8 = text.toUtf8();
    // Version 0 lets the library pick the smallest version that holds the data; a null result
    // means encoding did not succeed.
    QRcode *code = QRcode_encodeData(int(utf8.size()), reinterpret_cast<const unsigned char *>(utf8.constData()), 0,
                                     QR_ECLEVEL_M);
    if (!code)
        return {};
    constexpr int quiet = 4;
    // A 21-module code with moduleSize 8 gives an image (21 + 2·4)·8 = 232 pixels square.
    const int side = (code->width + 2 * quiet) * moduleSize;
    QImage image(side, side, QImage::Format_Grayscale8);
    image.fill(255);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            // Bit 0 of each module byte says whether it is dark.
            if (!(code->data[y * code->width + x] & 1))
                continue;
            for (int dy = 0; dy < moduleSize; ++dy) {
                // Grayscale8 has one byte per pixel, so a pixel's column is its index in the scan
                // line.
                uchar *line = image.scanLine((y + quiet) * moduleSize + dy);
                for (int dx = 0; dx < moduleSize; ++dx)
                    line[(x + quiet) * moduleSize + dx] = 0;
            }
        }
    }
    QRcode_free(code);
    return pngBytes(image);
}

} // namespace QrPicture
