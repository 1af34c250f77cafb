#pragma once

#include "CollectFields.h"
#include "CollectTemplate.h"
#include "MerApply.h"
#include "MerInfo.h"
#include "TreatyInfo.h"
#include "TreatyStatus.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

// The collection form's application as values: what the sections show when the user finishes
// ("完成采集" / "协议上传") becomes the collected dictionary with its status, and a reopened
// application's dictionary becomes what the sections show again. No widget is involved: a
// section's values are a dictionary under its fields' keys (CollectFields), which the form reads
// from its values() and writes with its setValues().
namespace CollectRecord {

// What the form holds at the moment of saving. A section the template does not have is none.
struct Values
{
    OperatingFlag flag = OperatingFlag::New;
    QString recordId;
    // The application as it was opened (flags 1 and 2: the handed-over "submitDict"); empty for a
    // new one. Entries the template's sections do not write stay as they are.
    QVariantMap merCollectDict;
    std::optional<QVariantMap> base;
    std::optional<QVariantMap> apply;
    std::optional<QVariantMap> terminal;
    // The application's photographs, with a photo section.
    std::optional<QVariantList> merPhotoList;
};

struct Collected
{
    // "merInfo", "merApply" and "merPhotoList" as Values::merCollectDict updated by the sections.
    QVariantMap merCollectDict;
    TreatyStatus status = TreatyStatus::Untreated;
    // What made the application incomplete, by the fields' missing keys ("merInfo.fProvinceID",
    // "merApply.MMCBig", "merPhotoList"), in the form's order; empty when it is complete.
    QStringList missing;
};

// The collected dictionary of the form's values:
//  - "merInfo": with a base section, flags 0 and 1 build a new MerInfo (collectedMerInfo); flag 2
//    keeps every field of the returned record that the form does not show (the legal
//    representative, the position, the record's own user, manager, organisation and times, the
//    groups, the merchant type, the template version) and takes only the shown ones from the
//    section. Without a base section the opened application's "merInfo" is kept (an empty one
//    for a new application). A terminal section then sets the three serial numbers.
//  - "merApply": the application section's record, with that section.
//  - "merPhotoList": the photographs, with a photo section.
// The status is Incomplete (2) when a present section lacks a required value (CollectFields).
Collected collect(const Values &values, const MerInfo::Collector &user, const QDateTime &savedAt);

// MerInfo as the collection form saves a new or stored application: the values of the form's
// MerInfo fields that shown holds (never the identity-card number or the position, whatever it is
// handed), the serial numbers "" until a terminal section gives its own, the user's values
// ("userId" is the one signed in when saving), and the fixed ones: "cCorname" "",
// "cCorCerDuedate" "2049/12/31", "userGroupId" "", "merType" "0", "templetVersion" "4",
// "recordTime" the time of saving ("yyyy/MM/dd HH:mm:ss").
MerInfo collectedMerInfo(const QVariantMap &shown, const MerInfo::Collector &user, const QString &recordId,
                         const QDateTime &savedAt);

// The application to store for flags 0 and 1: the collected dictionary under recordId, with
// its status, merchant name and contact, stamped with the time of saving.
TreatyInfo treatyInfo(const QString &recordId, const Collected &collected, const QDateTime &savedAt);

// ---- refill: a reopened application's dictionary as the sections show it

// What a section shows of the application: a text control its record's value as text (an absent
// one empty; a number the back end sent as its decimal text), a choice its value as recorded
// (absent while the record has none). The three expiry dates of a returned application (flag 2)
// are the back end's milliseconds since 1970 (a number or its text; an empty text is 0) and show
// as "yyyy/MM/dd" on this device's clock; a stored one's (flag 1) show as stored.
QVariantMap shown(CollectSection section, const QVariantMap &merCollectDict, OperatingFlag flag);
// The application's photographs ("merPhotoList"); none when it has no list.
QVariantList photoList(const QVariantMap &merCollectDict);

} // namespace CollectRecord
