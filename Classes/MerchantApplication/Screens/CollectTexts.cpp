/*
 * Maps store errors and incomplete-form outcomes to the Chinese messages the collection form
 * shows.
 */
#include "CollectTexts.h"

#include "CollectFields.h"

namespace CollectTexts {

// What the user reads when the application could not be stored; the form keeps it all.
QString storeFailure(StoreError error)
{
    // NoRecordId and None fall through to the generic failure text, as does any value the switch
    // does not name.
    switch (error) {
    case StoreError::WriteFailed:
        return QStringLiteral("保存失败，请检查存储空间后重试");
    case StoreError::Unreadable:
        return QStringLiteral("无法读取本机的进件记录，未保存");
    case StoreError::CorruptKeptAside:
        return QStringLiteral("本机进件记录已损坏并另行保存，请再次点击保存");
    case StoreError::RecordInUpload:
        return QStringLiteral("该进件正在上传，暂不能修改");
    case StoreError::NotFound:
        return QStringLiteral("未找到要修改的进件，可能已被删除或已上传");
    case StoreError::PhotographMissing:
        return QStringLiteral("有照片文件已丢失，请重新拍摄后保存");
    case StoreError::AlreadyStored:
        return QStringLiteral("该进件已保存");
    case StoreError::NoRecordId:
    case StoreError::None:
        break;
    }
    return QStringLiteral("保存失败");
}

QString savedIncomplete(const QStringList &missing, const QStringList &photoTypes)
{
    // When no caption comes back for the missing keys, the short saved-incomplete text is shown
    // without a list.
    const QString labels = CollectFields::captions(missing, photoTypes);
    return labels.isEmpty() ? QStringLiteral("已保存，信息不完整")
                            : QStringLiteral("已保存，信息不完整。未填写：%1").arg(labels);
}

QString cannotSend(const QString &label)
{
    // An empty label gives the general message; otherwise the named field is quoted in the text.
    return label.isEmpty() ? QStringLiteral("信息不完整，不能上传")
                           : QStringLiteral("“%1”未填写，信息不完整，不能上传").arg(label);
}

} // namespace CollectTexts
