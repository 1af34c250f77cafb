/*
 * Converts the journal to and from the dictionary the store keeps. Only fields that carry
 * something are written, so an empty journal stores as an empty map.
 */
#include "UploadJournal.h"

#include "RecordFields.h"

namespace {

const QString TextInDoubt = QStringLiteral("textInDoubt");
const QString TextAccepted = QStringLiteral("textAccepted");
const QString UploadedPhotos = QStringLiteral("uploadedPhotos");
const QString UploadReturnInfo = QStringLiteral("uploadReturnInfo");

} // namespace

QVariantMap UploadJournal::toDictionary() const
{
    QVariantMap out;
    if (textInDoubt)
        out.insert(TextInDoubt, true);
    if (textAccepted)
        out.insert(TextAccepted, true);
    if (!uploadedPhotos.isEmpty())
        out.insert(UploadedPhotos, uploadedPhotos);
    if (!uploadReturnInfo.isEmpty())
        out.insert(UploadReturnInfo, uploadReturnInfo);
    return out;
}

UploadJournal UploadJournal::fromDictionary(const QVariant &dictionary)
{
    UploadJournal journal;
    QVariantMap map;
    // Anything that is not a map reads as an empty journal.
    if (!RecordFields::asMap(dictionary, &map))
        return journal;
    const QVariant inDoubt = map.value(TextInDoubt);
    // Only a real bool true counts; a string "true" or a number leaves the flag false.
    journal.textInDoubt = inDoubt.typeId() == QMetaType::Bool && inDoubt.toBool();
    const QVariant accepted = map.value(TextAccepted);
    journal.textAccepted = accepted.typeId() == QMetaType::Bool && accepted.toBool();
    for (const QVariant &name : map.value(UploadedPhotos).toList())
        if (name.typeId() == QMetaType::QString)
            journal.uploadedPhotos << name.toString();
    // The server's entries are taken as stored, without checking their fields.
    journal.uploadReturnInfo = map.value(UploadReturnInfo).toList();
    return journal;
}
