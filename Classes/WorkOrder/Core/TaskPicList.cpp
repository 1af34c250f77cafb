/*
 * Keeps the photograph entries as a list of maps, one per document type, and edits them in place
 * by copying each entry out of its QVariant, changing the copy and writing it back. addPhoto
 * appends to the first entry of the same type or opens a new one at the end. removePhoto takes the
 * file out of every entry but leaves emptied entries in place. Only sendable drops those emptied
 * entries, when the list is sent.
 */
#include "TaskPicList.h"

#include "TaskInfo.h"

namespace TaskPicList {

namespace {

const QString TypeId = QStringLiteral("documentTypeId");
const QString Pictures = QStringLiteral("taskpicinfos");
const QString FilePath = QStringLiteral("filePath");

// Every record carries the same size, type and type name; only the file path differs from one
// photograph to the next.
QVariantMap record(const QString &fileName)
{
    return {{FilePath, fileName},
            {QStringLiteral("fileSize"), QStringLiteral("1.5M")},
            {QStringLiteral("fileType"), QStringLiteral("1")},
            {QStringLiteral("fileTypeName"), QStringLiteral("图片")}};
}

} // namespace

void addPhoto(QVariantList &list, const QVariantMap &documentType, const QString &fileName, const QString &serviceIP,
              const QVariant &submerId)
{
    // Ids are compared as TaskInfo::text renders them, and the loop returns at the first match, so
    // a second entry of the same type never grows.
    const QString typeId = TaskInfo::text(documentType, TypeId);
    for (QVariant &value : list) {
        // toMap() yields a copy: without the write-back into value below, the added photograph
        // would be lost.
        QVariantMap entry = value.toMap();
        if (TaskInfo::text(entry, TypeId) != typeId)
            continue;
        QVariantList pictures = entry.value(Pictures).toList();
        pictures << record(fileName);
        entry.insert(Pictures, pictures);
        value = entry;
        return;
    }
    // A new entry takes its three type fields from documentType and serviceIP and submerId from
    // the caller, and starts with just this photograph.
    list << QVariantMap {
        {QStringLiteral("branchDocumentTypeId"), documentType.value(QStringLiteral("branchDocumentTypeId"))},
        {TypeId, documentType.value(TypeId)},
        {QStringLiteral("documentTypeName"), documentType.value(QStringLiteral("documentTypeName"))},
        {QStringLiteral("serviceIP"), serviceIP},
        {QStringLiteral("submerId"), submerId},
        {Pictures, QVariantList {record(fileName)}}};
}

bool removePhoto(QVariantList &list, const QString &fileName)
{
    bool removed = false;
    for (QVariant &value : list) {
        QVariantMap entry = value.toMap();
        QVariantList pictures = entry.value(Pictures).toList();
        const qsizetype before = pictures.size();
        // Drops every record of that path in this entry, duplicates included; the loop carries on,
        // so a file listed under two types leaves both.
        pictures.removeIf([&](const QVariant &p) { return p.toMap().value(FilePath).toString() == fileName; });
        // An entry without the file is not rewritten.
        if (pictures.size() == before)
            continue;
        entry.insert(Pictures, pictures);
        value = entry;
        removed = true;
    }
    return removed;
}

bool contains(const QVariantList &list, const QString &fileName)
{
    for (const QVariant &value : list)
        for (const QVariant &p : value.toMap().value(Pictures).toList())
            if (p.toMap().value(FilePath).toString() == fileName)
                return true;
    return false;
}

QVariantList sendable(const QVariantList &list)
{
    QVariantList out;
    // An entry whose "taskpicinfos" is missing or empty is left out.
    for (const QVariant &value : list)
        if (!value.toMap().value(Pictures).toList().isEmpty())
            out << value;
    return out;
}

} // namespace TaskPicList
