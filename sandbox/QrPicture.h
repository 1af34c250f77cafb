#pragma once

#include <QByteArray>
#include <QString>

// The picture service's QR codes.
namespace QrPicture {

// text (UTF-8, byte mode, error correction M) as a black-on-white PNG with a quiet zone of four
// modules; each module moduleSize pixels wide. Empty when the text does not fit in a QR code.
QByteArray png(const QString &text, int moduleSize = 8);

} // namespace QrPicture
