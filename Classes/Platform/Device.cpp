#include "Device.h"

#include "AtomicFile.h"
#include "BuildConfig.h"
#include "Log.h"
#include "Paths.h"

#include <QFile>
#include <QSysInfo>
#include <QUuid>

namespace {

QString vendorIdFile()
{
    return Paths::library() + QStringLiteral("/vendor-id");
}

QString readVendorId(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return {};
    if (file.open(QIODevice::ReadOnly)) {
        const QString text = QString::fromLatin1(file.read(64)).trimmed();
        file.close();
        if (!QUuid::fromString(text).isNull())
            return text;
    }
    // Not ours any more: keep it for a look later rather than overwriting it.
    QString error;
    const QString aside = AtomicFile::keepAside(path, &error);
    qCWarning(lcStore).noquote() << "device: unreadable vendor id in" << path << "kept as"
                                 << (aside.isEmpty() ? error : aside);
    return {};
}

} // namespace

QString Device::systemVersion()
{
    return QSysInfo::productVersion();
}

QString Device::systemName()
{
    return QSysInfo::productType();
}

QString Device::identifierForVendor()
{
    // Remembered per file, because tests move the home between cases.
    static QString cachedPath;
    static QString cachedId;
    const QString path = vendorIdFile();
    if (path == cachedPath && !cachedId.isEmpty())
        return cachedId;

    QString id = readVendorId(path);
    if (id.isEmpty()) {
        id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        const QByteArray line = id.toLatin1() + '\n';
        QString error;
        if (!AtomicFile::write(path, line, &error))
            // The id still holds for this run; the next start tries again.
            qCWarning(lcStore).noquote() << "device: cannot store the vendor id:" << error;
    }
    cachedPath = path;
    cachedId = id;
    return id;
}

QString Device::appName()
{
    return QStringLiteral(FIELDPAD_APP_NAME);
}

QString Device::appVersion()
{
    return QStringLiteral(FIELDPAD_APP_VERSION);
}
