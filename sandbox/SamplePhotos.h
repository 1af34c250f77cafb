#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// A few photographs for the demo's photo library, painted rather than shipped: a shop front, a
// cash desk with its card terminal, a sales slip and a street, the things a field visit
// photographs. Shapes only, no text: painting text needs a GUI application and the sandbox is not
// one.
namespace SamplePhotos {

// The file names, in painting order ("门店.jpg", ...).
QStringList names();
// One photograph as JPEG bytes; empty for an unknown name or when it cannot be encoded.
QByteArray jpeg(const QString &name);
// Writes into folder (made when missing) each photograph that is not there yet; a picture the
// user put there under one of these names is left alone. Returns the paths written; on a failure
// *errorText says what and the rest are still tried.
QStringList writeMissing(const QString &folder, QString *errorText = nullptr);

} // namespace SamplePhotos
