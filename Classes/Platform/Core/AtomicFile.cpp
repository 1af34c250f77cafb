#include "AtomicFile.h"

#include "Formats.h"
#include "Log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>

namespace AtomicFile {

namespace {

std::function<bool(const QString &)> &replacementFailure()
{
    static std::function<bool(const QString &)> fails;
    return fails;
}

} // namespace

void setReplacementFailureForTesting(std::function<bool(const QString &path)> fails)
{
    replacementFailure() = std::move(fails);
}

bool write(const QString &path, const QByteArray &data, QString *errorText, QFileDevice::Permissions newFilePermissions)
{
    return write(path, QList<QByteArrayView> {data}, errorText, newFilePermissions);
}

bool write(const QString &path, const QList<QByteArrayView> &pieces, QString *errorText,
           QFileDevice::Permissions newFilePermissions)
{
    auto fail = [&](const QString &reason) {
        if (errorText)
            *errorText = QStringLiteral("cannot write %1: %2").arg(path, reason);
        return false;
    };
    QSaveFile file(path);
    // Unbuffered, so that a failing write shows here: QSaveFile does not notice when only the
    // final flush inside commit() comes up short, and would put a truncated file in place.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(file.errorString());
    if (newFilePermissions && !QFileInfo::exists(path) && !file.setPermissions(newFilePermissions)) {
        file.cancelWriting();
        file.commit();
        return fail(QStringLiteral("cannot set its permissions"));
    }
    // A full disk (or a file size limit) can show up as a short write with no error set.
    const auto put = [&file](QByteArrayView bytes) {
        return bytes.isEmpty() || file.write(bytes.data(), bytes.size()) == bytes.size();
    };
    // Small pieces next to each other go in one call, gathered in a small buffer: a call for
    // each costs more than their copy.
    constexpr qsizetype Gathered = 256 * 1024;
    QByteArray gathered;
    bool written = true;
    for (const QByteArrayView piece : pieces) {
        if (piece.size() >= Gathered / 4) {
            written = put(gathered) && put(piece);
            gathered.clear();
        } else {
            if (gathered.size() + piece.size() > Gathered) {
                written = put(gathered);
                gathered.clear();
            }
            if (gathered.capacity() < Gathered)
                gathered.reserve(Gathered);
            gathered.append(piece);
        }
        if (!written)
            break;
    }
    if (!written || !put(gathered)) {
        const QString reason = file.errorString();
        file.cancelWriting();
        file.commit(); // removes the temporary file
        return fail(QStringLiteral("incomplete write (%1)").arg(reason));
    }
    if (replacementFailure() && replacementFailure()(path)) {
        file.cancelWriting();
        file.commit();
        return fail(QStringLiteral("the file could not be replaced (fault trial)"));
    }
    if (!file.commit())
        return fail(file.errorString());
    if (errorText)
        errorText->clear();
    return true;
}

bool writeUnsynced(const QString &path, const QByteArray &data, QString *errorText,
                   QFileDevice::Permissions newFilePermissions)
{
    auto fail = [&](const QString &reason) {
        if (errorText)
            *errorText = QStringLiteral("cannot write %1: %2").arg(path, reason);
        return false;
    };
    // Beside the file, named as QSaveFile names its own, so that removeStaleTemporaries() finds it
    // after a crash. Made owner-only; removed again unless it replaces the file.
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    if (!file.open())
        return fail(file.errorString());
    const QFileDevice::Permissions permissions = QFileInfo::exists(path) ? QFile::permissions(path) : newFilePermissions;
    if (permissions && !file.setPermissions(permissions))
        return fail(QStringLiteral("cannot set its permissions"));
    // A full disk can show up as a short write, or only when the buffer is flushed.
    if (file.write(data) != data.size() || !file.flush() || file.error() != QFileDevice::NoError)
        return fail(QStringLiteral("incomplete write (%1)").arg(file.errorString()));
    if (replacementFailure() && replacementFailure()(path))
        return fail(QStringLiteral("the file could not be replaced (fault trial)"));
    // The system's rename, which replaces the file atomically: QFile's refuses a name that is
    // taken, so a file written once could never be written again.
    const QString temporary = file.fileName();
    file.close();
    if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0)
        return fail(qt_error_string(errno));
    file.setAutoRemove(false);
    if (errorText)
        errorText->clear();
    return true;
}

QString keepAside(const QString &path, QString *errorText)
{
    const QString base
        = path + QStringLiteral(".corrupt-") + QDateTime::currentDateTime().toString(Formats::Stamp);
    QString target = base;
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = base + QLatin1Char('-') + QString::number(n);
    QFile file(path);
    if (!file.rename(target)) {
        if (errorText)
            *errorText = QStringLiteral("cannot rename %1: %2").arg(path, file.errorString());
        return {};
    }
    if (errorText)
        errorText->clear();
    return target;
}

int removeStaleTemporaries(const QString &folder, qint64 maxAgeSecs)
{
    // QSaveFile's temporary name: the final name, a dot and six random letters.
    static const QRegularExpression temporary(QStringLiteral("^(.+)\\.[A-Za-z]{6}$"));
    const QDir dir(folder);
    const QDateTime cutoff = QDateTime::currentDateTimeUtc().addSecs(-maxAgeSecs);
    int removed = 0;
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo &info : files) {
        const QRegularExpressionMatch match = temporary.match(info.fileName());
        if (!match.hasMatch() || info.lastModified().toUTC() >= cutoff)
            continue;
        // Only beside the file it was to replace: anything else may be somebody's own file.
        const QFileInfo final(dir.filePath(match.captured(1)));
        if (!final.isFile() || final.isSymLink())
            continue;
        if (QFile::remove(info.filePath())) {
            ++removed;
            qCInfo(lcStore).noquote() << "removed the temporary file of an interrupted write:" << info.filePath();
        } else {
            qCWarning(lcStore).noquote() << "cannot remove the temporary file" << info.filePath();
        }
    }
    return removed;
}

} // namespace AtomicFile
