#pragma once

#include "RecordFields.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

// One document photograph of an application. 13 fields under these exact names; see
// RecordFields.h for the dictionary form. The photograph itself is the file "filePath" in
// Documents (its name made by PhotoFileName); the record only names it.
struct MerPhoto
{
    QVariant recordId; // the application's id
    QVariant typeId; // the document type's "documentTypeId"
    QVariant typeName; // its "documentTypeName"
    QVariant branchTypeId; // its "branchDocumentTypeId"
    QVariant filePath; // the file's name in Documents
    QVariant orgTypeId; // the user's "orgId"
    QVariant userId; // the user's "userId"
    QVariant serviceIP; // the user's "serverUrl"
    QVariant fileSize; // fixed "0"
    QVariant fileType; // fixed "1"
    QVariant fileTypeName; // fixed "图片"
    QVariant infoType; // fixed "1"
    QVariant infoTypeName; // fixed "商户档案"

    static const QList<RecordField<MerPhoto>> &fields();

    QVariantMap toDictionary() const { return RecordFields::toDictionary(*this); }
    static MerPhoto fromDictionary(const QVariant &dictionary)
    {
        return RecordFields::fromDictionary<MerPhoto>(dictionary);
    }

    // A new record: the five fixed values, nothing else.
    static MerPhoto fresh();

    // The signed-in user's values a photograph carries.
    struct Owner
    {
        QString orgId;
        QString userId;
        // The extranet upload address, whichever network the upload later goes over: the back
        // end keeps it with the picture as it always has.
        QString serverUrl;
    };

    // The record of a photograph just taken for documentType (a dictionary with "documentTypeId",
    // "documentTypeName" and "branchDocumentTypeId", whose values are taken as they are) and
    // stored as fileName.
    static MerPhoto taken(const QString &recordId, const QVariantMap &documentType, const Owner &owner,
                          const QString &fileName);
};
