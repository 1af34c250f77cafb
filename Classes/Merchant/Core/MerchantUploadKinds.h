#pragma once

#include "UploadKind.h"

#include <QString>

// The merchant search's submissions: a change of a merchant's material, a text without
// photographs that keeps a file journal all the same (a text out at a kill is in doubt).
namespace MerchantUploadKinds {

inline const QString MaterialChangeName = QStringLiteral("materialChange");

UploadKind materialChange();

} // namespace MerchantUploadKinds
