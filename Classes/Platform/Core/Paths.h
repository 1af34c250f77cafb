#pragma once

#include <QString>

// Where the app keeps its files. Everything lives under one home folder: $FIELDPAD_HOME when
// set (tests, demos), otherwise the platform's per-user application-data folder.
namespace Paths {

QString home();
// The Documents folder: photographs, signatures and the stores of the subsystems.
QString documents();
// Library/ for the app's own bookkeeping (user defaults, device identifier).
QString library();
QString preferences();
// Library/Caches: what can be fetched again (map tiles); may be emptied at any time.
QString caches();

// Resolves a file name that came from the server or the user inside Documents. Only the base
// name is kept, so "../x" or "/etc/passwd" can never reach outside the folder. Empty when no
// usable name remains.
QString documentFile(const QString &name);
// The base name documentFile keeps, without touching the disk (empty when none is usable): for
// resolving many names at once in a folder taken from documents() once.
QString documentName(const QString &name);

// Tests point the app at a fresh home between cases.
void setHomeForTesting(const QString &path);

} // namespace Paths
