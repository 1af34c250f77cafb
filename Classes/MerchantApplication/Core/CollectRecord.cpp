/*
 * Turns what the form's sections show into the collected application dictionary, and a stored
 * dictionary back into what they show. collect starts from the opened dictionary and rebuilds or
 * overlays "merInfo" according to the flag. It adds the application and photo records for the
 * sections present, then gathers the missing keys section by section and sets the status from
 * them. shown goes the other way: for each field of a section it reads the field's record and key
 * and renders them as the control expects, converting a returned application's dates from
 * milliseconds.
 */
#include "CollectRecord.h"

#include "AnswerEnvelope.h"
#include "Formats.h"

namespace CollectRecord {

namespace {

// These record names must match the record member of the CollectFields rows, which keys() and
// shown() look up by.
const QString MerInfoKey = QStringLiteral("merInfo");
const QString MerApplyKey = QStringLiteral("merApply");
const QString MerPhotoListKey = QStringLiteral("merPhotoList");

// The record with the values a section shows in place of its own; every other field stays as it
// was.
MerInfo withShown(const MerInfo &record, const QVariantMap &shown)
{
    // Round trip through the dictionary: each shown value replaces the record's entry under the
    // same key, a shown key the record lacks is added, and every other entry is carried over
    // before the record is parsed again.
    QVariantMap fields = record.toDictionary();
    for (auto it = shown.cbegin(); it != shown.cend(); ++it)
        fields.insert(it.key(), it.value());
    return MerInfo::fromDictionary(fields);
}

QString dayOfReturned(const QString &shown, const QVariant &stored)
{
    // The back end sends a day as milliseconds since 1970, as a number or its text; nothing
    // (an empty text) is its first day. A text that is no number is shown as it is.
    if (stored.typeId() == QMetaType::QString) {
        const QString text = stored.toString().trimmed();
        if (text.isEmpty())
            return Formats::dayFromMilliseconds(qlonglong(0));
        bool ok = false;
        const double number = text.toDouble(&ok);
        return ok ? Formats::dayFromMilliseconds(number) : shown;
    }
    // For a value that is not text, Formats::dayFromMilliseconds decides; when it gives an empty
    // day, the text as shown stays.
    const QString day = Formats::dayFromMilliseconds(stored);
    return day.isEmpty() ? shown : day;
}

} // namespace

// Only keys that CollectFields::keys lists for "merInfo" are copied from shown, so any other entry
// of shown is ignored.
MerInfo collectedMerInfo(const QVariantMap &shown, const MerInfo::Collector &user, const QString &recordId,
                         const QDateTime &savedAt)
{
    QVariantMap values;
    // The three serial numbers start empty; collect overlays a terminal section's values
    // afterwards, which replaces them.
    values.insert(QStringLiteral("terminalSN"), QStringLiteral(""));
    values.insert(QStringLiteral("depositSN"), QStringLiteral(""));
    values.insert(QStringLiteral("terminalServiceSN"), QStringLiteral(""));
    for (const QString &name : CollectFields::keys(MerInfoKey)) {
        const auto it = shown.constFind(name);
        if (it != shown.cend())
            values.insert(name, it.value());
    }
    // These are inserted after the shown values, so each fixed and user value wins over a shown
    // key of the same name.
    values.insert(QStringLiteral("cCorname"), QStringLiteral(""));
    values.insert(QStringLiteral("cCorCerDuedate"), CollectFields::FarExpiry);
    values.insert(QStringLiteral("userId"), user.userId);
    values.insert(QStringLiteral("branchManagerId"), user.branchUserId);
    values.insert(QStringLiteral("recordTime"), Formats::slashedTime(savedAt));
    values.insert(QStringLiteral("userGroupId"), QStringLiteral(""));
    values.insert(QStringLiteral("branchUserGroupId"), user.branchGroupId);
    values.insert(QStringLiteral("branchOrgCode"), user.orgId);
    values.insert(QStringLiteral("merType"), QStringLiteral("0"));
    values.insert(QStringLiteral("recordId"), recordId);
    values.insert(QStringLiteral("templetVersion"), QStringLiteral("4"));
    return MerInfo::fromDictionary(values);
}

Collected collect(const Values &values, const MerInfo::Collector &user, const QDateTime &savedAt)
{
    Collected out;
    out.merCollectDict = values.merCollectDict;
    // A dictionary without "merInfo" parses from an empty map, which is the starting record of a
    // new application.
    const MerInfo opened = MerInfo::fromDictionary(values.merCollectDict.value(MerInfoKey));

    MerInfo merInfo = opened;
    // Returned overlays the shown values on the opened record, keeping its unshown fields; New and
    // Edit rebuild the record, keeping nothing of the opened one but what collectedMerInfo writes.
    if (values.base)
        merInfo = values.flag == OperatingFlag::Returned ? withShown(opened, *values.base)
                                                         : collectedMerInfo(*values.base, user, values.recordId, savedAt);
    // Applied after the base step so the terminal's serial numbers replace the empty ones; without
    // a base section it overlays the opened record.
    if (values.terminal)
        merInfo = withShown(merInfo, *values.terminal);
    // Written even without a base section, so the opened "merInfo" is stored again in its parsed
    // form.
    out.merCollectDict.insert(MerInfoKey, merInfo.toDictionary());
    if (values.apply)
        out.merCollectDict.insert(MerApplyKey, MerApply::fromDictionary(*values.apply).toDictionary());
    if (values.merPhotoList)
        out.merCollectDict.insert(MerPhotoListKey, *values.merPhotoList);

    // In the form's order: the sections as the table has them, each its fields in order.
    if (values.base)
        out.missing << CollectFields::missing(CollectSection::Base, *values.base);
    if (values.apply)
        out.missing << CollectFields::missing(CollectSection::Apply, *values.apply);
    if (values.merPhotoList)
        for (const CollectFields::Field &photos : CollectFields::of(CollectSection::Photo))
            if (CollectFields::isMissing(photos, *values.merPhotoList))
                out.missing << photos.missingKey();
    if (values.terminal)
        out.missing << CollectFields::missing(CollectSection::Terminal, *values.terminal);
    // A single missing key makes the application Incomplete; with none it is Untreated.
    out.status = out.missing.isEmpty() ? TreatyStatus::Untreated : TreatyStatus::Incomplete;
    return out;
}

TreatyInfo treatyInfo(const QString &recordId, const Collected &collected, const QDateTime &savedAt)
{
    return TreatyInfo::collected(recordId, collected.merCollectDict, collected.status, savedAt);
}

QVariantMap shown(CollectSection section, const QVariantMap &merCollectDict, OperatingFlag flag)
{
    QVariantMap shown;
    for (const CollectFields::Field &field : CollectFields::of(section)) {
        // The photographs have no text to show; the photo section reads them through photoList.
        if (field.kind == CollectFields::Kind::Photos)
            continue;
        // A record absent from the dictionary reads as an empty map, so each of its fields reads
        // as an absent value.
        const QVariantMap record = merCollectDict.value(field.record).toMap();
        const QVariant value = record.value(field.key);
        switch (field.kind) {
        case CollectFields::Kind::Choice:
            // An unset choice gets no entry, which is how Required::Shown recognises a value its
            // section never set.
            if (RecordFields::isSet(value))
                shown.insert(field.key, AnswerEnvelope::textOf(value));
            break;
        case CollectFields::Kind::Date: {
            const QString text = AnswerEnvelope::textOf(value);
            shown.insert(field.key, flag == OperatingFlag::Returned ? dayOfReturned(text, value) : text);
            break;
        }
        // A region shows its code under codeKey, then falls through to put its name under key like
        // a text field.
        case CollectFields::Kind::Region:
            shown.insert(field.codeKey, AnswerEnvelope::textOf(record.value(field.codeKey)));
            [[fallthrough]];
        case CollectFields::Kind::Text:
        case CollectFields::Kind::Remark:
        case CollectFields::Kind::Photos:
            shown.insert(field.key, AnswerEnvelope::textOf(value));
            break;
        }
    }
    return shown;
}

QVariantList photoList(const QVariantMap &merCollectDict)
{
    // An absent "merPhotoList" converts to an empty list.
    return merCollectDict.value(MerPhotoListKey).toList();
}

} // namespace CollectRecord
