/*
 * Loads the camera module library on first demand and keeps the outcome in one function-local
 * state shared by every static member. instance() tries the load once. It stores either the module
 * or the reason it failed, and later calls return that cached answer, null included. loadError()
 * and missingCameraReason() read the same state. setPathForTesting() clears it, so the next
 * instance() loads again from the new path.
 */
#include "CameraModule.h"

#include "Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace {

struct ModuleState
{
    bool tried = false;
    CameraModule *module = nullptr;
    QString error;
    QString pathOverride;
};

ModuleState &state()
{
    static ModuleState s;
    return s;
}

CameraModule *load(const QString &path, QString *error)
{
    QLibrary library(path);
    // Its widgets may outlive any one use: the module is never unloaded.
    library.setLoadHints(QLibrary::PreventUnloadHint);
    if (!library.load()) {
        *error = QStringLiteral("the camera module did not load (%1)").arg(library.errorString());
        return nullptr;
    }
    const auto entry = reinterpret_cast<FieldpadCameraModuleEntry>(library.resolve(FIELDPAD_CAMERA_MODULE_ENTRY));
    if (!entry) {
        *error = QStringLiteral("%1 is no camera module").arg(library.fileName());
        return nullptr;
    }
    // The entry answers null for any interface version but its own, so a mismatched build ends up
    // here rather than failing later in a virtual call.
    CameraModule *module = entry(CameraModule::InterfaceVersion);
    if (!module)
        *error = QStringLiteral("the camera module %1 was built for another version of the app").arg(library.fileName());
    return module;
}

} // namespace

QString CameraModule::defaultPath()
{
    // QLibrary adds the platform's prefix and suffix (libfieldpad_camera.so).
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("fieldpad_camera"));
}

CameraModule *CameraModule::instance()
{
    ModuleState &s = state();
    // A failed load is not retried: tried stays set, so later calls return null at once until
    // setPathForTesting() resets the state.
    if (s.tried)
        return s.module;
    s.tried = true;
    s.error.clear();
    s.module = load(s.pathOverride.isEmpty() ? defaultPath() : s.pathOverride, &s.error);
    // Those who wanted a camera say what they do without one.
    qCInfo(lcApp).noquote() << (s.module ? QStringLiteral("camera module loaded") : s.error);
    return s.module;
}

QString CameraModule::loadError()
{
    return state().error;
}

QString CameraModule::missingCameraReason()
{
    CameraModule *module = instance();
    if (!module)
        return loadError();
    // An empty string means a camera is usable now. A load failure reports the load's own reason,
    // which load() always fills in when it returns null.
    return module->hasCamera() ? QString() : QStringLiteral("no camera is attached");
}

void CameraModule::setPathForTesting(const QString &path)
{
    ModuleState &s = state();
    s.pathOverride = path;
    s.tried = false;
    s.module = nullptr;
    s.error.clear();
}
