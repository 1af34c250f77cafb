/*
 * Builds the photo records of a merchant application. fresh fills the fields common to every
 * photo. taken starts from it and adds the document type's three fields, converted through
 * fromDictionary, plus the owner's organisation, user and server address.
 */
#include "MerPhoto.h"

const QList<RecordField<MerPhoto>> &MerPhoto::fields()
{
    static const QList<RecordField<MerPhoto>> table {
        {QLatin1String("recordId"), &MerPhoto::recordId},
        {QLatin1String("typeId"), &MerPhoto::typeId},
        {QLatin1String("typeName"), &MerPhoto::typeName},
        {QLatin1String("branchTypeId"), &MerPhoto::branchTypeId},
        {QLatin1String("filePath"), &MerPhoto::filePath},
        {QLatin1String("orgTypeId"), &MerPhoto::orgTypeId},
        {QLatin1String("userId"), &MerPhoto::userId},
        {QLatin1String("serviceIP"), &MerPhoto::serviceIP},
        {QLatin1String("fileSize"), &MerPhoto::fileSize},
        {QLatin1String("fileType"), &MerPhoto::fileType},
        {QLatin1String("fileTypeName"), &MerPhoto::fileTypeName},
        {QLatin1String("infoType"), &MerPhoto::infoType},
        {QLatin1String("infoTypeName"), &MerPhoto::infoTypeName},
    };
    return table;
}

MerPhoto MerPhoto::fresh()
{
    MerPhoto photo;
    // The size starts as "0", and both the file type and the info type pair the code "1" with a
    // fixed name.
    photo.fileSize = QStringLiteral("0");
    photo.fileType = QStringLiteral("1");
    photo.fileTypeName = QStringLiteral("图片");
    photo.infoType = QStringLiteral("1");
    photo.infoTypeName = QStringLiteral("商户档案");
    return photo;
}

MerPhoto MerPhoto::taken(const QString &recordId, const QVariantMap &documentType, const Owner &owner,
                         const QString &fileName)
{
    // Starting from fresh keeps its size and type defaults, which taken never overwrites.
    MerPhoto photo = fresh();
    photo.recordId = recordId;
    // An entry the document type lacks, or holds as null, stays absent.
    const MerPhoto type = fromDictionary(QVariantMap {
        {QStringLiteral("typeId"), documentType.value(QStringLiteral("documentTypeId"))},
        {QStringLiteral("typeName"), documentType.value(QStringLiteral("documentTypeName"))},
        {QStringLiteral("branchTypeId"), documentType.value(QStringLiteral("branchDocumentTypeId"))},
    });
    // Only the three type fields are copied from the converted record; the rest of it is ignored.
    photo.typeId = type.typeId;
    photo.typeName = type.typeName;
    photo.branchTypeId = type.branchTypeId;
    // filePath holds the file name as passed, and serviceIP takes the owner's serverUrl.
    photo.filePath = fileName;
    photo.orgTypeId = owner.orgId;
    photo.userId = owner.userId;
    photo.serviceIP = owner.serverUrl;
    return photo;
}
