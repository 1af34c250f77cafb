/*
 * Turns status codes into list texts and derives a stored status from an upload journal's stage;
 * that one rule is how 3 and 4 get written.
 */
#include "TreatyStatus.h"

QString treatyStatusText(int code)
{
    // A code outside the enum matches no case and falls through to the empty text.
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

bool treatyTextDelivered(std::optional<qint64> code)
{
    return code == qint64(TreatyStatus::PhotosNotUploaded) || code == qint64(TreatyStatus::PhotosNotSynced);
}

std::optional<qint64> treatyStatusWithJournal(SubmissionRecord::Stage stage, std::optional<qint64> current)
{
    using Stage = SubmissionRecord::Stage;
    switch (stage) {
    case Stage::None:
    case Stage::Posting:
        // For example, stage Posting with current 3 gives 0, while current 2 stays 2.
        return treatyTextDelivered(current) ? qint64(TreatyStatus::Untreated) : current;
    case Stage::Accepted:
        // With stage Accepted, a 4 stays 4 and anything else, even an empty current, becomes 3.
        return current == qint64(TreatyStatus::PhotosNotSynced) ? current : qint64(TreatyStatus::PhotosNotUploaded);
    case Stage::Uploaded:
    case Stage::Registered:
        break;
    }
    return qint64(TreatyStatus::PhotosNotSynced);
}
