/*
 * Keeps a submission's photographs as a list of entries, one map per document type, each with a
 * "taskpicinfos" list of records, alongside a plain list of file names in the order taken. add
 * appends the name and puts a record into the matching entry, or into a new one. remove drops the
 * photograph from both lists. Each entry is edited by copying its map out of the QVariant,
 * changing it and storing it back. sent filters out entries left without photographs.
 */
#include "PhotoSet.h"

#include "AnswerEnvelope.h"

namespace {

const QString kTypeId = QStringLiteral("documentTypeId");
const QString kPictures = QStringLiteral("taskpicinfos");
const QString kFilePath = QStringLiteral("filePath");

QString typeIdOf(const QVariantMap &map)
{
    return AnswerEnvelope::textOf(map.value(kTypeId));
}

} // namespace

QVariantMap PhotoSet::record(const QString &fileName)
{
    // Every record carries the same fixed size and type values; only the file path differs.
    return {{kFilePath, fileName},
            {QStringLiteral("fileSize"), QStringLiteral("1.5M")},
            {QStringLiteral("fileType"), QStringLiteral("1")},
            {QStringLiteral("fileTypeName"), QStringLiteral("图片")}};
}

void PhotoSet::add(const QString &fileName, const QVariantMap &documentType, const QVariantMap &fields)
{
    // The name is appended even when already present, so adding the same file twice gives two
    // names and two records.
    m_fileNames << fileName;
    const QString typeId = typeIdOf(documentType);
    for (QVariant &value : m_entries) {
        QVariantMap entry = value.toMap();
        if (typeIdOf(entry) != typeId)
            continue;
        QVariantList pictures = entry.value(kPictures).toList();
        pictures << record(fileName);
        entry.insert(kPictures, pictures);
        // The map is a copy; without writing it back the new record would be lost.
        value = entry;
        return;
    }
    QVariantMap entry;
    // Only those of the three keys that the document type has are copied.
    for (const char *key : {"branchDocumentTypeId", "documentTypeId", "documentTypeName"}) {
        const QString name = QLatin1String(key);
        if (documentType.contains(name))
            entry.insert(name, documentType.value(name));
    }
    // The caller's fields go in after the type's keys, so a field with the same key overrides it.
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        entry.insert(it.key(), it.value());
    entry.insert(kPictures, QVariantList {record(fileName)});
    m_entries << entry;
}

bool PhotoSet::remove(const QString &fileName)
{
    // True if either the names or any record held the file.
    bool removed = m_fileNames.removeAll(fileName) > 0;
    for (QVariant &value : m_entries) {
        QVariantMap entry = value.toMap();
        QVariantList pictures = entry.value(kPictures).toList();
        // removeIf returns the count removed; entries without the file stay untouched, and an
        // entry emptied here is kept.
        if (pictures.removeIf([&](const QVariant &p) { return p.toMap().value(kFilePath).toString() == fileName; })
            == 0)
            continue;
        entry.insert(kPictures, pictures);
        value = entry;
        removed = true;
    }
    return removed;
}

bool PhotoSet::contains(const QString &fileName) const
{
    if (m_fileNames.contains(fileName))
        return true;
    for (const QVariant &value : m_entries)
        for (const QVariant &p : value.toMap().value(kPictures).toList())
            if (p.toMap().value(kFilePath).toString() == fileName)
                return true;
    return false;
}

void PhotoSet::fillMissing(const QVariantMap &fields)
{
    for (QVariant &value : m_entries) {
        QVariantMap entry = value.toMap();
        for (auto it = fields.cbegin(); it != fields.cend(); ++it)
            if (!entry.contains(it.key()))
                entry.insert(it.key(), it.value());
        value = entry;
    }
}

void PhotoSet::clear()
{
    m_entries.clear();
    m_fileNames.clear();
}

QVariantList PhotoSet::sendable(const QVariantList &entries)
{
    QVariantList out;
    for (const QVariant &value : entries)
        if (!value.toMap().value(kPictures).toList().isEmpty())
            out << value;
    return out;
}
