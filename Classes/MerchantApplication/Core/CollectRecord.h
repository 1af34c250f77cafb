#pragma once

#include "CollectTemplate.h"
#include "MerApply.h"
#include "MerBaseValues.h"
#include "MerInfo.h"
#include "MerTerminalValues.h"
#include "TreatyInfo.h"
#include "TreatyStatus.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

// The collection form's application as values: what the sections hand over when the user
// finishes ("完成采集" / "协议上传") becomes the collected dictionary with its status, and a
// reopened application's dictionary becomes the sections' values again. No widget is involved:
// the form reads its sections' values() and writes their setValues().
namespace CollectRecord {

// What the form holds at the moment of saving. A section the template does not have is none.
struct Values
{
    OperatingFlag flag = OperatingFlag::New;
    QString recordId;
    // The application as it was opened (flags 1 and 2: the handed-over "submitDict"); empty for a
    // new one. Entries the template's sections do not write stay as they are.
    QVariantMap merCollectDict;
    std::optional<MerBaseValues> base;
    std::optional<MerApply> apply;
    std::optional<MerTerminalValues> terminal;
    // The application's photographs, with a photo section.
    std::optional<QVariantList> merPhotoList;
};

struct Collected
{
    // "merInfo", "merApply" and "merPhotoList" as Values::merCollectDict updated by the sections.
    QVariantMap merCollectDict;
    TreatyStatus status = TreatyStatus::Untreated;
    // What made the application incomplete, as "<record>.<field>" ("merInfo.fProvinceID",
    // "merApply.MMCBig", "merPhotoList"); empty when it is complete.
    QStringList missing;
};

// The collected dictionary of the form's values:
//  - "merInfo": with a base section, flags 0 and 1 build a new MerInfo from the section, the
//    user and the fixed values (MerInfo::collected; its "userId" is user's, read when saving);
//    flag 2 keeps every field of the returned record that the form does not show (the legal
//    representative, the position, the record's own user, manager, organisation and times, the
//    groups, the merchant type, the template version) and takes only the shown ones from the
//    section. Without a base section the opened application's "merInfo" is kept (an empty one
//    for a new application). A terminal section then sets the three serial numbers.
//  - "merApply": the application section's record, with that section.
//  - "merPhotoList": the photographs, with a photo section.
// The status is Incomplete (2) when a present section lacks a required value (missing()).
Collected collect(const Values &values, const MerInfo::Collector &user, const QDateTime &savedAt);

// The required values a present section lacks:
//  - base: "merName", "fProvinceID", "fCityID", "fDistrictID", "fAddress", "fDoorNum", "people",
//    "peoplePhone", each missing when it is empty or absent (a region list that never loaded
//    leaves its code absent: the application is not complete without its region);
//  - application: "name", "num", "equipmentTypeId", "MMCSmall", "MerCess", "MerCessOther" missing
//    when they are the empty text (an absent one, never set by the section, is not), "MMCBig" and
//    "MerType" also when absent;
//  - terminal: "terminalSN", "depositSN", "terminalServiceSN" when they are the empty text;
//  - photographs: none taken.
QStringList missingInBase(const MerInfo &info);
QStringList missingInApply(const MerApply &apply);
QStringList missingInTerminal(const MerInfo &info);

// A required value as the form shows it: the key missing() names it by, its section, the name of
// its control and the caption the user reads, and for the base section the page it is on.
struct RequiredField
{
    QString key;
    CollectSection section = CollectSection::Base;
    QString control;
    QString label;
    int page = 0;
};
// Every required value, section by section, each section's in the order it shows them.
const QList<RequiredField> &requiredFields();
// The required value a missing() key names; none for a key that is none.
std::optional<RequiredField> requiredField(const QString &key);
// The captions of the missing values, in the order the form shows them ("商户名称、联系人").
QString missingLabels(const QStringList &missing);

// The application to store for flags 0 and 1: the collected dictionary under recordId, with
// its status, merchant name and contact, stamped with the time of saving.
TreatyInfo treatyInfo(const QString &recordId, const Collected &collected, const QDateTime &savedAt);

// ---- refill: a reopened application's dictionary as the sections' values

// The base section's values of the application's "merInfo". The three expiry dates of a
// returned application (flag 2) are the back end's milliseconds since 1970 (a number or its
// text; an empty text is 0) and show as "yyyy/MM/dd" on this device's clock; a stored one's
// (flag 1) show as stored. Numbers the back end sent show as their decimal text.
MerBaseValues baseValues(const QVariantMap &merCollectDict, OperatingFlag flag);
// The application section's values: its "merApply" record; an empty record (every field
// emptied) when the application has none.
MerApply applyValues(const QVariantMap &merCollectDict);
// The terminal section's values: the serial numbers of the application's "merInfo".
MerTerminalValues terminalValues(const QVariantMap &merCollectDict);
// The application's photographs ("merPhotoList"); none when it has no list.
QVariantList photoList(const QVariantMap &merCollectDict);

} // namespace CollectRecord
