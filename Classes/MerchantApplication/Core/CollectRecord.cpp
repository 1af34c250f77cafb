#include "CollectRecord.h"

#include "AnswerEnvelope.h"
#include "Formats.h"

namespace CollectRecord {

namespace {

const QString MerInfoKey = QStringLiteral("merInfo");
const QString MerApplyKey = QStringLiteral("merApply");
const QString MerPhotoListKey = QStringLiteral("merPhotoList");

bool isEmptyText(const QVariant &value)
{
    return value.typeId() == QMetaType::QString && value.toString().isEmpty();
}

// The record with the texts a section shows in place of its own values; every other field stays
// as it was.
MerInfo withShown(const MerInfo &record, const QVariantMap &shown)
{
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
    const QString day = Formats::dayFromMilliseconds(stored);
    return day.isEmpty() ? shown : day;
}

} // namespace

QStringList missingInBase(const MerInfo &info)
{
    QStringList missing;
    const QVariantMap fields = info.toDictionary();
    for (const char *name :
         {"merName", "fProvinceID", "fCityID", "fDistrictID", "fAddress", "fDoorNum", "people", "peoplePhone"}) {
        const QVariant value = fields.value(QLatin1String(name));
        if (!RecordFields::isSet(value) || AnswerEnvelope::textOf(value).isEmpty())
            missing << MerInfoKey + QLatin1Char('.') + QLatin1String(name);
    }
    return missing;
}

QStringList missingInApply(const MerApply &apply)
{
    QStringList missing;
    const QVariantMap fields = apply.toDictionary();
    for (const char *name : {"name", "num", "equipmentTypeId", "MMCBig", "MMCSmall", "MerType", "MerCess", "MerCessOther"}) {
        const QVariant value = fields.value(QLatin1String(name));
        // The category and the merchant type must have been chosen; the others count only when
        // the section set them empty.
        const bool chosen = qstrcmp(name, "MMCBig") == 0 || qstrcmp(name, "MerType") == 0;
        if (isEmptyText(value) || (chosen && !RecordFields::isSet(value)))
            missing << MerApplyKey + QLatin1Char('.') + QLatin1String(name);
    }
    return missing;
}

QStringList missingInTerminal(const MerInfo &info)
{
    QStringList missing;
    const QVariantMap fields = info.toDictionary();
    for (const char *name : {"depositSN", "terminalSN", "terminalServiceSN"})
        if (isEmptyText(fields.value(QLatin1String(name))))
            missing << MerInfoKey + QLatin1Char('.') + QLatin1String(name);
    return missing;
}

Collected collect(const Values &values, const MerInfo::Collector &user, const QDateTime &savedAt)
{
    Collected out;
    out.merCollectDict = values.merCollectDict;
    const MerInfo opened = MerInfo::fromDictionary(values.merCollectDict.value(MerInfoKey));

    MerInfo merInfo = opened;
    if (values.base) {
        merInfo = values.flag == OperatingFlag::Returned
                      ? withShown(opened, values.base->toControlTexts())
                      : MerInfo::collected(values.base->toControlTexts(), user, values.recordId, savedAt);
        out.missing << missingInBase(merInfo);
    }
    if (values.terminal) {
        merInfo = withShown(merInfo, values.terminal->toControlTexts());
        out.missing << missingInTerminal(merInfo);
    }
    out.merCollectDict.insert(MerInfoKey, merInfo.toDictionary());

    if (values.apply) {
        out.merCollectDict.insert(MerApplyKey, values.apply->toDictionary());
        out.missing << missingInApply(*values.apply);
    }
    if (values.merPhotoList) {
        out.merCollectDict.insert(MerPhotoListKey, *values.merPhotoList);
        if (values.merPhotoList->isEmpty())
            out.missing << MerPhotoListKey;
    }
    out.status = out.missing.isEmpty() ? TreatyStatus::Untreated : TreatyStatus::Incomplete;
    return out;
}

const QList<RequiredField> &requiredFields()
{
    using S = CollectSection;
    static const QList<RequiredField> fields {
        {"merInfo.merName", S::Base, "merNameField", "商户名称", 0},
        {"merInfo.fProvinceID", S::Base, "provinceField", "所在省份", 0},
        {"merInfo.fCityID", S::Base, "cityField", "所在城市", 0},
        {"merInfo.fDistrictID", S::Base, "areaField", "所在区县", 0},
        {"merInfo.fAddress", S::Base, "roadField", "街道", 0},
        {"merInfo.fDoorNum", S::Base, "doorNumField", "门牌号", 0},
        {"merInfo.people", S::Base, "peopleField", "联系人", 1},
        {"merInfo.peoplePhone", S::Base, "peoplePhoneField", "联系电话", 1},
        {"merApply.name", S::Apply, "nameField", "申请人"},
        {"merApply.num", S::Apply, "numField", "申请台数"},
        {"merApply.equipmentTypeId", S::Apply, "equipmentTypeIdField", "机具类型"},
        {"merApply.MMCBig", S::Apply, "mmcBigField", "行业大类"},
        {"merApply.MMCSmall", S::Apply, "mmcSmallField", "行业小类"},
        {"merApply.MerType", S::Apply, "merTypeField", "商户类型"},
        {"merApply.MerCess", S::Apply, "merCessField", "商户费率"},
        {"merApply.MerCessOther", S::Apply, "merCessOtherField", "其他费率"},
        {"merPhotoList", S::Photo, "", "照片"},
        {"merInfo.terminalSN", S::Terminal, "terminalSNField", "终端序列号"},
        {"merInfo.depositSN", S::Terminal, "depositSNField", "押金单号"},
        {"merInfo.terminalServiceSN", S::Terminal, "terminalServiceSNField", "服务协议号"},
    };
    return fields;
}

std::optional<RequiredField> requiredField(const QString &key)
{
    for (const RequiredField &field : requiredFields())
        if (field.key == key)
            return field;
    return std::nullopt;
}

QString missingLabels(const QStringList &missing)
{
    QStringList labels;
    for (const RequiredField &field : requiredFields())
        if (missing.contains(field.key))
            labels << field.label;
    return labels.join(QStringLiteral("、"));
}

TreatyInfo treatyInfo(const QString &recordId, const Collected &collected, const QDateTime &savedAt)
{
    return TreatyInfo::collected(recordId, collected.merCollectDict, collected.status, savedAt);
}

MerBaseValues baseValues(const QVariantMap &merCollectDict, OperatingFlag flag)
{
    const MerInfo info = MerInfo::fromDictionary(merCollectDict.value(MerInfoKey));
    MerBaseValues values = MerBaseValues::fromMerInfo(info);
    if (flag == OperatingFlag::Returned) {
        values.cRegisterExpiration = dayOfReturned(values.cRegisterExpiration, info.cRegisterExpiration);
        values.cTaxCerDuedate = dayOfReturned(values.cTaxCerDuedate, info.cTaxCerDuedate);
        values.cOrgNumDuedate = dayOfReturned(values.cOrgNumDuedate, info.cOrgNumDuedate);
    }
    return values;
}

MerApply applyValues(const QVariantMap &merCollectDict)
{
    return MerApply::fromDictionary(merCollectDict.value(MerApplyKey));
}

MerTerminalValues terminalValues(const QVariantMap &merCollectDict)
{
    return MerTerminalValues::fromMerInfo(MerInfo::fromDictionary(merCollectDict.value(MerInfoKey)));
}

QVariantList photoList(const QVariantMap &merCollectDict)
{
    return merCollectDict.value(MerPhotoListKey).toList();
}

} // namespace CollectRecord
