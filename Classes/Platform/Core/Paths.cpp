/*
 * Builds the app's folder paths from one home folder, which is worked out again on each call. A
 * test override comes first, then FIELDPAD_HOME, then the platform location. Every folder below
 * home is created when asked for.
 */
#include "Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString &overrideHome()
{
    static QString path;
    return path;
}

QString ensured(const QString &path)
{
    // The result of mkpath is ignored: the path is returned even if it could not be made.
    QDir().mkpath(path);
    return path;
}

} // namespace

namespace Paths {

QString home()
{
    if (!overrideHome().isEmpty())
        return overrideHome();
    const QString env = qEnvironmentVariable("FIELDPAD_HOME");
    if (!env.isEmpty())
        return QDir::cleanPath(QDir(env).absolutePath());
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString documents()
{
    return ensured(home() + QStringLiteral("/Documents"));
}

QString library()
{
    return ensured(home() + QStringLiteral("/Library"));
}

QString preferences()
{
    return ensured(library() + QStringLiteral("/Preferences"));
}

QString caches()
{
    return ensured(library() + QStringLiteral("/Caches"));
}

QString documentName(const QString &name)
{
    // Both separators count: a name made on another system may carry either.
    QString base = name;
    base.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // For example, "..\\photos\\a.jpg" becomes "a.jpg", while "dir/" leaves an empty last section
    // and so gives an empty name.
    base = base.section(QLatin1Char('/'), -1);
    if (base.isEmpty() || base == QLatin1String(".") || base == QLatin1String(".."))
        return {};
    return base;
}

QString documentFile(const QString &name)
{
    const QString base = documentName(name);
    // documents() runs mkpath on each call, which callers of documentName avoid by taking the
    // folder once.
    return base.isEmpty() ? QString() : documents() + QLatin1Char('/') + base;
}

void setHomeForTesting(const QString &path)
{
    overrideHome() = path;
}

} // namespace Paths
