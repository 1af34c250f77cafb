/*
 * Opens the library once, on construction, and looks up symbols on demand. Only the first reason
 * the library cannot be used is kept, so a failed open hides any later failed lookup.
 */
#include "LateLibrary.h"

LateLibrary::LateLibrary(const QString &name, int majorVersion) : m_name(name), m_file(name, majorVersion)
{
    // Pointers into it are kept for the rest of the run.
    m_file.setLoadHints(QLibrary::PreventUnloadHint);
    if (!m_file.load())
        m_problem = QStringLiteral("lib%1 is not available: %2").arg(m_name, m_file.errorString());
}

QFunctionPointer LateLibrary::address(const char *symbol)
{
    // The failed open has already recorded the problem, so each later lookup only yields null.
    if (!m_file.isLoaded())
        return nullptr;
    const QFunctionPointer found = m_file.resolve(symbol);
    if (!found && m_problem.isEmpty())
        m_problem = QStringLiteral("lib%1 %2 lacks %3").arg(m_name, m_file.fileName(), QString::fromLatin1(symbol));
    return found;
}
