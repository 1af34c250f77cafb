/*
 * Describes the material-change submission: its kind name and the wording its log lines use.
 */
#include "MerchantUploadKinds.h"

namespace MerchantUploadKinds {

UploadKind materialChange()
{
    UploadKind kind;
    kind.name = MaterialChangeName;
    kind.logName = QStringLiteral("a material change's");
    return kind;
}

} // namespace MerchantUploadKinds
