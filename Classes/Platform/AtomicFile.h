#pragma once

#include <QByteArray>
#include <QString>

// Whole-file writes that never leave a cut-off file: the bytes go to a temporary file that
// replaces the old one only when every byte is on disk. A crash or a full disk leaves the old
// file as it was.
namespace AtomicFile {

// False (with the reason in errorText) when the file could not be written completely.
bool write(const QString &path, const QByteArray &data, QString *errorText = nullptr);

} // namespace AtomicFile
