#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

// The photographs a screen has taken for a submission, one entry per document type (in the order
// of each type's first photograph), as the back end reads them in "taskpicfeedbackinfos":
//
//   {"branchDocumentTypeId", "documentTypeId", "documentTypeName", <the caller's fields>,
//    "taskpicinfos": [{"filePath", "fileSize": "1.5M", "fileType": "1", "fileTypeName": "图片"}, ...]}
//
// and the file names in the order taken, which is the upload's order. The caller's fields are what
// its entries carry besides the document type: "serviceIP" and "submerId" on the perform screen,
// "serviceIP" and the info type on the temporary work order.
class PhotoSet
{
public:
    // Records a photograph taken for documentType: in the entry of its type (the first whose
    // "documentTypeId" reads the same as text), else in a new entry at the end made of the
    // document type's three keys and fields.
    void add(const QString &fileName, const QVariantMap &documentType, const QVariantMap &fields = {});
    // Drops the photograph's record and name; its entry stays, with the type's other photographs.
    // False when the set did not hold it.
    bool remove(const QString &fileName);
    // Whether a record or the list of names holds the file.
    bool contains(const QString &fileName) const;
    // Puts fields into the entries that lack them (an answer that came after its photograph).
    void fillMissing(const QVariantMap &fields);
    void clear();

    bool isEmpty() const { return m_fileNames.isEmpty(); }
    QStringList fileNames() const { return m_fileNames; }
    // Every entry, also one whose photographs were all removed.
    QVariantList entries() const { return m_entries; }
    // What is sent: the entries that still hold a photograph.
    QVariantList sent() const { return sendable(m_entries); }

    // Entries without photographs are not sent: a type whose photographs were all removed again
    // has nothing to say.
    static QVariantList sendable(const QVariantList &entries);
    // A photograph's record in an entry's "taskpicinfos".
    static QVariantMap record(const QString &fileName);

private:
    QVariantList m_entries;
    QStringList m_fileNames;
};
