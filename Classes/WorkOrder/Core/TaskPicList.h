#pragma once

#include <QString>
#include <QVariantList>
#include <QVariantMap>

// The perform screen's photograph entries ("taskpicfeedbackinfos"): one per document type that
// has photographs, in the order of each type's first photograph,
//   {"branchDocumentTypeId", "documentTypeId", "documentTypeName", "serviceIP", "submerId",
//    "taskpicinfos": [{"filePath", "fileSize": "1.5M", "fileType": "1", "fileTypeName": "图片"}, ...]}
namespace TaskPicList {

// Records a photograph taken for documentType: in the entry of its type (the first whose
// "documentTypeId" reads the same), else in a new entry at the end.
void addPhoto(QVariantList &list, const QVariantMap &documentType, const QString &fileName, const QString &serviceIP,
              const QVariant &submerId);
// Drops the photograph's record; its entry stays, with the type's other photographs. False when
// no entry held it.
bool removePhoto(QVariantList &list, const QString &fileName);
// Whether a record names the file.
bool contains(const QVariantList &list, const QString &fileName);
// The entries as they are sent: an entry whose photographs were all removed is left out.
QVariantList sendable(const QVariantList &list);

} // namespace TaskPicList
