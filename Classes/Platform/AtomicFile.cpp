#include "AtomicFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace AtomicFile {

bool write(const QString &path, const QByteArray &data, QString *errorText)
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
    // A full disk (or a file size limit) can show up as a short write with no error set.
    if (file.write(data) != data.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        file.commit(); // removes the temporary file
        return fail(QStringLiteral("incomplete write (%1)").arg(reason));
    }
    if (!file.commit())
        return fail(file.errorString());
    if (errorText)
        errorText->clear();
    return true;
}

QString keepAside(const QString &path, QString *errorText)
{
    const QString base
        = path + QStringLiteral(".corrupt-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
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

} // namespace AtomicFile
