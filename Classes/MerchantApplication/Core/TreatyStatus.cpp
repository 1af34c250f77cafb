#include "TreatyStatus.h"

QString treatyStatusText(int code)
{
    switch (TreatyStatus(code)) {
    case TreatyStatus::Untreated:
        return QStringLiteral("未处理");
    case TreatyStatus::Failed:
        return QStringLiteral("处理失败");
    case TreatyStatus::Incomplete:
        return QStringLiteral("信息不完整");
    case TreatyStatus::PhotosNotUploaded:
        return QStringLiteral("图片未上传");
    case TreatyStatus::PhotosNotSynced:
        return QStringLiteral("图片未同步");
    }
    return {};
}
