#pragma once

#include "UploadKind.h"

#include <QString>

// The work orders' uploads: the perform screen's submission ("task") and the temporary work
// order's ("taskTemp"). Their photographs and the merchant's signature go as the work orders'
// registration reads them; each submission keeps a file journal named after its kind.
namespace TaskUploadKinds {

inline const QString TaskName = QStringLiteral("task");
inline const QString TemporaryTaskName = QStringLiteral("taskTemp");

UploadKind task();
UploadKind temporaryTask();

} // namespace TaskUploadKinds
