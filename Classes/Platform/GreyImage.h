#pragma once

#include "GreyFrame.h"

#include <QImage>

#include <cstring>

// A picture as the barcode reader reads it. Inline, because the camera module (a library of its
// own) makes its frames with it too.
namespace GreyImage {

inline GreyFrame frame(const QImage &image)
{
    GreyFrame frame;
    if (image.isNull())
        return frame;
    const QImage grey = image.format() == QImage::Format_Grayscale8 ? image
                                                                     : image.convertToFormat(QImage::Format_Grayscale8);
    frame.width = grey.width();
    frame.height = grey.height();
    // QImage pads its rows to four bytes; zbar wants them packed.
    frame.bytes.resize(qsizetype(frame.width) * frame.height);
    for (int y = 0; y < frame.height; ++y)
        std::memcpy(frame.bytes.data() + qsizetype(y) * frame.width, grey.constScanLine(y), size_t(frame.width));
    return frame;
}

} // namespace GreyImage
