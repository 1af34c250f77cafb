/*
 * Builds the two upload kinds: the temporary one starts from the work order's and changes only its
 * name and log name, so both share the uploading and registration-failure texts.
 */
#include "TaskUploadKinds.h"

namespace TaskUploadKinds {

UploadKind task()
{
    UploadKind kind;
    kind.name = TaskName;
    kind.logName = QStringLiteral("a work order's");
    kind.uploadingText = QStringLiteral("正在上传图片");
    kind.registrationFailureText = QStringLiteral("同步出错");
    return kind;
}

UploadKind temporaryTask()
{
    UploadKind kind = task();
    kind.name = TemporaryTaskName;
    kind.logName = QStringLiteral("a temporary work order's");
    return kind;
}

} // namespace TaskUploadKinds
