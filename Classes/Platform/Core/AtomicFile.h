#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QFileDevice>
#include <QString>

#include <functional>

// Whole-file writes that never leave a cut-off file: the bytes go to a temporary file that
// replaces the old one only when every byte is on disk. A crash or a full disk leaves the old
// file as it was.
namespace AtomicFile {

// False (with the reason in errorText) when the file could not be written completely. A file that
// does not exist yet is created with newFilePermissions when given (before any byte is in it),
// else as the umask says; an existing file keeps its own.
bool write(const QString &path, const QByteArray &data, QString *errorText = nullptr,
           QFileDevice::Permissions newFilePermissions = {});
// The same for a file made of pieces, written one after the other: a large file that is mostly
// what was read before is written without first copying it into one block of fresh memory.
bool write(const QString &path, const QList<QByteArrayView> &pieces, QString *errorText = nullptr,
           QFileDevice::Permissions newFilePermissions = {});

// The same, atomic against a crash of the process but without waiting for the disk: for a small
// file whose loss in a power cut costs nothing but tidying up (it then reads as missing, empty or
// damaged, never as another text), written where that wait would double the cost of the write
// it goes with.
bool writeUnsynced(const QString &path, const QByteArray &data, QString *errorText = nullptr,
                   QFileDevice::Permissions newFilePermissions = {});

// For fault trials: while set, a write whose path the filter accepts fails at the replacement of
// the old file (as a full disk or a failing rename would), leaving the old one as it was. An
// empty filter ends it.
void setReplacementFailureForTesting(std::function<bool(const QString &path)> fails);

// Renames a file that could not be read or parsed to "<name>.corrupt-<yyyyMMddHHmmss>" (with
// "-2", "-3" ... appended when that name is taken) so that it can be looked at later instead of
// being overwritten. Returns the new path, or an empty string when the rename failed.
QString keepAside(const QString &path, QString *errorText = nullptr);

// Removes what writes cut off by a crash or a power loss leave behind in folder: the temporary
// file beside the file it was to replace ("<name>.<six letters>", next to an existing "<name>"),
// when it was last changed longer than maxAgeSecs ago. Nothing else is touched, and nothing in
// sub-folders. Returns how many were removed.
int removeStaleTemporaries(const QString &folder, qint64 maxAgeSecs = 3600);

} // namespace AtomicFile
