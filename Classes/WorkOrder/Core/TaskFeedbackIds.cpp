/*
 * Hands out one lasting feedback id per work order. It reads the whole id dictionary from the
 * Documents file and returns the id stored for the task. Otherwise it makes a new UUID, writes the
 * entire dictionary back and only then returns the id. Every failure leaves id empty and puts the
 * user's message in problem instead.
 */
#include "TaskFeedbackIds.h"

#include "AtomicFile.h"
#include "Formats.h"
#include "Log.h"
#include "Paths.h"
#include "PropertyList.h"

#include <QVariantMap>

namespace TaskFeedbackIds {

QString filePath()
{
    return Paths::documentFile(FileName);
}

Result feedbackId(const QString &taskId)
{
    Result result;
    if (taskId.isEmpty()) {
        result.problem = QStringLiteral("工单信息不完整，无法提交");
        return result;
    }
    const QString path = filePath();
    const PropertyList::ReadResult read = PropertyList::read(path);
    QVariantMap ids;
    // Any status other than Ok, Corrupt or IoError starts from an empty dictionary, so the first
    // id written creates the file.
    if (read.status == PropertyList::Status::Ok && read.value.typeId() == QMetaType::QVariantMap) {
        ids = read.value.toMap();
    } else if (read.status == PropertyList::Status::Corrupt
               || (read.status == PropertyList::Status::Ok && read.value.typeId() != QMetaType::QVariantMap)) {
        QString error;
        // keptAsidePath stays empty when the move fails, and the log then carries the move's error
        // text instead of a path.
        result.keptAsidePath = AtomicFile::keepAside(path, &error);
        qCWarning(lcStore).noquote() << FileName << "cannot be read as a dictionary:" << read.errorText
                                     << (result.keptAsidePath.isEmpty()
                                             ? QStringLiteral("and stays: ") + error
                                             : QStringLiteral("kept aside as ") + result.keptAsidePath);
        result.problem = QStringLiteral("工单反馈记录文件已损坏并已另存，本次未提交，请再次提交");
        return result;
    } else if (read.status == PropertyList::Status::IoError) {
        qCWarning(lcStore).noquote() << FileName << "cannot be read:" << read.errorText;
        result.problem = QStringLiteral("工单反馈记录文件无法读取，本次未提交");
        return result;
    }

    // A value that is not text reads as empty, so it is replaced by a fresh id when the dictionary
    // is written.
    const QString stored = ids.value(taskId).toString();
    if (!stored.isEmpty()) {
        result.id = stored;
        return result;
    }
    const QString id = Formats::newUuid();
    ids.insert(taskId, id);
    QString error;
    if (!PropertyList::write(path, ids, &error)) {
        // Not kept, so the next attempt would send another id: nothing goes out.
        qCWarning(lcStore).noquote() << FileName << "not written:" << error;
        result.problem = QStringLiteral("工单反馈记录无法保存，本次未提交，请检查存储空间");
        return result;
    }
    result.id = id;
    return result;
}

} // namespace TaskFeedbackIds
