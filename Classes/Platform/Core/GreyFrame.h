#pragma once

#include <QByteArray>

// One picture as the barcode reader looks at it: 8-bit grey, one byte a pixel, the rows packed
// one after the other (zbar's "Y800"). Camera frames and still images both become one.
struct GreyFrame
{
    int width = 0;
    int height = 0;
    QByteArray bytes; // width * height bytes

    bool isValid() const { return width > 0 && height > 0 && bytes.size() == qsizetype(width) * height; }
};
