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

struct VendorId
{
    QString path;
    QString id;
    bool stored = false;
};

VendorId &vendorId()
{
    static VendorId state;
    return state;
}

// Says so once per identifier, not at every retry.
bool storeVendorId(VendorId &state, bool retry)
{
    QString error;
    state.stored = AtomicFile::write(state.path, state.id.toLatin1() + '\n', &error);
    if (!state.stored && !retry)
        qCWarning(lcStore).noquote() << "device: cannot store the vendor id (kept for this run, tried again later):"
                                     << error;
    return state.stored;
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
    VendorId &state = vendorId();
    const QString path = vendorIdFile();
    if (path == state.path && !state.id.isEmpty()) {
        // A full disk at the first try must not mean a new identifier at the next start: the
        // same one is written as soon as there is room.
        if (!state.stored && storeVendorId(state, true))
            qCInfo(lcStore).noquote() << "device: the vendor id is stored now";
        return state.id;
    }

    state = VendorId {path, readVendorId(path), true};
    if (state.id.isEmpty()) {
        state.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        storeVendorId(state, false);
    }
    return state.id;
}

bool Device::vendorIdStored()
{
    identifierForVendor();
    return vendorId().stored;
}

QString Device::appName()
{
    return QStringLiteral(FIELDPAD_APP_NAME);
}

QString Device::appVersion()
{
    return QStringLiteral(FIELDPAD_APP_VERSION);
}
