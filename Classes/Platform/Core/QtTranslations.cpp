/*
 * Installs Qt's Simplified Chinese qtbase catalogue from Qt's translations folder on the running
 * application. It succeeds at most once per process. A failed load or install logs a warning,
 * deletes the translator and returns false, so a later call tries again.
 */
#include "QtTranslations.h"

#include "Log.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace QtTranslations {

bool install()
{
    // Set only after a success, so failures are retried.
    static bool installed = false;
    if (installed)
        return true;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Owned by the application, so that it lives exactly as long as the texts it translates.
    auto *translator = new QTranslator(QCoreApplication::instance());
    // With prefix "_", QTranslator looks for qtbase_zh_CN.qm in the folder.
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                          folder)
        || !QCoreApplication::installTranslator(translator)) {
        qCWarning(lcApp).noquote() << "Qt's Chinese texts (qtbase_zh_CN.qm) are not in" << folder
                                   << "- its dialogs stay English (Debian package qt6-translations-l10n)";
        delete translator;
        return false;
    }
    installed = true;
    return true;
}

} // namespace QtTranslations
