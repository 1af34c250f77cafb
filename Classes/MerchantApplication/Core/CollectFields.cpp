/*
 * Describes every field of the merchant collection form in one static table and answers questions
 * from it: which fields a section or record has, which field a control or missing key names, which
 * values are missing, what a new application starts with, and the captions for what is missing.
 * Validation and messages are tied together by the missing key. missing() builds these keys from a
 * section's values, and captions() or byMissingKey() turn them back into fields. So every side
 * must build keys through Field::missingKey().
 */
#include "CollectFields.h"

#include "AnswerEnvelope.h"
#include "RecordFields.h"

namespace CollectFields {

namespace {

using S = CollectSection;
using K = Kind;
using R = Required;

// The records the fields' values belong to. missingKey() prefixes a field's key with its record,
// and keys() collects one record's keys whatever the section, so the terminal fields are listed
// under merInfo too.
const QString MerInfoRecord = QStringLiteral("merInfo");
const QString MerApplyRecord = QStringLiteral("merApply");
const QString PhotosRecord = QStringLiteral("merPhotoList");

// The base section's four pages.
constexpr int Merchant = 0;
constexpr int Contacts = 1;
constexpr int Account = 2;
constexpr int Certificates = 3;

} // namespace

// The base section's required values are asked for whether empty or never set: a region list
// that never came leaves its code unset, and the application is not complete without its region.
// The application section's first texts and choices only when they show nothing; its category and
// merchant type are never optional. The terminal's serial numbers when empty.
const QList<Field> &all()
{
    // Built once on first use and returned by reference, so every lookup walks this same list, and
    // entry order decides the order of of(), missing() and captions(). The Return::Next chains go
    // by control name and skip the Region and Date fields and the street field: merName, merIntro,
    // doorNum, fAddressOther, then remark ends with Done, and on the certificates page
    // cLicenseNum, cTaxCerNum, cOrgNum, cCustomerMasterName. A choice's tag picks its list, so
    // merchant type's 400 gives 400 / 100 - 1 = 3.
    static const QList<Field> fields {
        // 商户及地址
        {.section = S::Base, .page = Merchant, .control = "merNameField", .caption = "商户名称",
         .placeholder = "营业执照上的商户名称", .kind = K::Text, .required = R::Always, .record = MerInfoRecord,
         .key = "merName", .returnKey = Return::Next, .next = "merIntroField"},
        {.section = S::Base, .page = Merchant, .control = "merIntroField", .caption = "商户简称",
         .placeholder = "签购单上显示的名称", .kind = K::Text, .record = MerInfoRecord, .key = "merIntro",
         .returnKey = Return::Next, .next = "doorNumField"},
        {.section = S::Base, .page = Merchant, .control = "provinceField", .caption = "所在省份", .kind = K::Region,
         .required = R::Always, .record = MerInfoRecord, .key = "fProvinceName", .codeKey = "fProvinceID", .tag = 100},
        {.section = S::Base, .page = Merchant, .control = "cityField", .caption = "所在城市", .kind = K::Region,
         .required = R::Always, .record = MerInfoRecord, .key = "fCityName", .codeKey = "fCityID", .tag = 200},
        {.section = S::Base, .page = Merchant, .control = "areaField", .caption = "所在区县", .kind = K::Region,
         .required = R::Always, .record = MerInfoRecord, .key = "fDistrictName", .codeKey = "fDistrictID", .tag = 300},
        {.section = S::Base, .page = Merchant, .control = "roadField", .caption = "街道", .placeholder = "街道或道路名称",
         .kind = K::Text, .required = R::Always, .record = MerInfoRecord, .key = "fAddress"},
        {.section = S::Base, .page = Merchant, .control = "doorNumField", .caption = "门牌号", .placeholder = "最多12个字",
         .kind = K::Text, .required = R::Always, .record = MerInfoRecord, .key = "fDoorNum", .limit = 12,
         .cutWhenDone = true, .returnKey = Return::Next, .next = "fAddressOtherField"},
        {.section = S::Base, .page = Merchant, .control = "fAddressOtherField", .caption = "详细地址",
         .placeholder = "楼栋、楼层、房间号等", .kind = K::Text, .record = MerInfoRecord, .key = "fAddressOther",
         .returnKey = Return::Next, .next = "remarkText"},
        {.section = S::Base, .page = Merchant, .control = "remarkText", .caption = "备注",
         .placeholder = "其他需要说明的情况", .kind = K::Remark, .record = MerInfoRecord, .key = "remark",
         .returnKey = Return::Done},
        // 联系人
        {.section = S::Base, .page = Contacts, .control = "peopleField", .caption = "联系人", .placeholder = "联系人姓名",
         .kind = K::Text, .required = R::Always, .record = MerInfoRecord, .key = "people", .returnKey = Return::Next,
         .next = "peoplePhoneField"},
        {.section = S::Base, .page = Contacts, .control = "peoplePhoneField", .caption = "联系电话",
         .placeholder = "固定电话或手机", .kind = K::Text, .required = R::Always, .record = MerInfoRecord,
         .key = "peoplePhone"},
        {.section = S::Base, .page = Contacts, .control = "peoplePhoneNumField", .caption = "联系人手机",
         .placeholder = "11位手机号", .kind = K::Text, .record = MerInfoRecord, .key = "peoplePhoneNum", .limit = 11},
        {.section = S::Base, .page = Contacts, .control = "fPersonField", .caption = "财务联系人",
         .placeholder = "财务联系人姓名", .kind = K::Text, .record = MerInfoRecord, .key = "fPerson",
         .returnKey = Return::Next, .next = "fPhoneField"},
        {.section = S::Base, .page = Contacts, .control = "fPhoneField", .caption = "财务联系电话",
         .placeholder = "固定电话", .kind = K::Text, .record = MerInfoRecord, .key = "fPhone"},
        {.section = S::Base, .page = Contacts, .control = "fCallPhoneField", .caption = "财务联系人手机",
         .placeholder = "11位手机号", .kind = K::Text, .record = MerInfoRecord, .key = "fCellPhone", .limit = 11},
        // 结算账户
        {.section = S::Base, .page = Account, .control = "fBankCountField", .caption = "结算账号",
         .placeholder = "银行账号", .kind = K::Text, .record = MerInfoRecord, .key = "fBankCount",
         .returnKey = Return::Next, .next = "fBankNumField"},
        {.section = S::Base, .page = Account, .control = "fBankNumField", .caption = "开户银行",
         .placeholder = "开户行全称", .kind = K::Text, .record = MerInfoRecord, .key = "fBankNum",
         .returnKey = Return::Next, .next = "fBankNameField"},
        {.section = S::Base, .page = Account, .control = "fBankNameField", .caption = "账户名称",
         .placeholder = "账户户名", .kind = K::Text, .record = MerInfoRecord, .key = "fBankName",
         .returnKey = Return::Done},
        // 证照信息
        {.section = S::Base, .page = Certificates, .control = "cLicenseNumField", .caption = "营业执照号",
         .placeholder = "营业执照注册号", .kind = K::Text, .record = MerInfoRecord, .key = "cLicenseNum",
         .returnKey = Return::Next, .next = "cTaxCerNumField"},
        {.section = S::Base, .page = Certificates, .control = "cRegisterExpirationField", .caption = "营业执照有效期",
         .kind = K::Date, .record = MerInfoRecord, .key = "cRegisterExpiration", .tag = 500,
         .initial = Initial::FarExpiry},
        {.section = S::Base, .page = Certificates, .control = "cTaxCerNumField", .caption = "税务登记证号",
         .placeholder = "税务登记证号码", .kind = K::Text, .record = MerInfoRecord, .key = "cTaxCerNum",
         .returnKey = Return::Next, .next = "cOrgNumField"},
        {.section = S::Base, .page = Certificates, .control = "cTaxCerDuedateField", .caption = "税务登记有效期",
         .kind = K::Date, .record = MerInfoRecord, .key = "cTaxCerDuedate", .tag = 600, .initial = Initial::FarExpiry},
        {.section = S::Base, .page = Certificates, .control = "cOrgNumField", .caption = "组织机构代码",
         .placeholder = "组织机构代码证号码", .kind = K::Text, .record = MerInfoRecord, .key = "cOrgNum",
         .returnKey = Return::Next, .next = "cCustomerMasterNameField"},
        {.section = S::Base, .page = Certificates, .control = "cOrgNumDuedateField", .caption = "组织机构代码有效期",
         .kind = K::Date, .record = MerInfoRecord, .key = "cOrgNumDuedate", .tag = 700, .initial = Initial::FarExpiry},
        {.section = S::Base, .page = Certificates, .control = "cCustomerMasterNameField", .caption = "客户经理",
         .kind = K::Text, .record = MerInfoRecord, .key = "cCustomerMasterName", .returnKey = Return::Done,
         .initial = Initial::CollectorName},

        // 申请信息: a choice's tag names its list (MccChoices: tag / 100 - 1).
        {.section = S::Apply, .control = "nameField", .caption = "申请人", .placeholder = "申请人姓名", .kind = K::Text,
         .required = R::Shown, .record = MerApplyRecord, .key = "name"},
        {.section = S::Apply, .control = "numField", .caption = "申请台数", .placeholder = "申请的终端台数",
         .kind = K::Text, .required = R::Shown, .record = MerApplyRecord, .key = "num"},
        {.section = S::Apply, .control = "equipmentTypeIdField", .caption = "机具类型", .kind = K::Choice,
         .required = R::Shown, .record = MerApplyRecord, .key = "equipmentTypeId", .tag = 100},
        {.section = S::Apply, .control = "mmcBigField", .caption = "行业大类", .kind = K::Choice, .required = R::Always,
         .record = MerApplyRecord, .key = "MMCBig", .tag = 200},
        {.section = S::Apply, .control = "mmcSmallField", .caption = "行业小类", .kind = K::Choice, .required = R::Shown,
         .record = MerApplyRecord, .key = "MMCSmall", .tag = 300},
        {.section = S::Apply, .control = "merTypeField", .caption = "商户类型", .kind = K::Choice, .required = R::Always,
         .record = MerApplyRecord, .key = "MerType", .tag = 400},
        {.section = S::Apply, .control = "merCessField", .caption = "商户费率", .kind = K::Choice, .required = R::Shown,
         .record = MerApplyRecord, .key = "MerCess", .tag = 500},
        {.section = S::Apply, .control = "merCessOtherField", .caption = "其他费率", .kind = K::Choice,
         .required = R::Shown, .record = MerApplyRecord, .key = "MerCessOther", .tag = 600},

        // 证件照片: at least one photograph, of any type.
        {.section = S::Photo, .caption = "照片", .kind = K::Photos, .required = R::Always, .record = PhotosRecord},

        // 终端信息
        {.section = S::Terminal, .control = "terminalSNField", .caption = "终端序列号",
         .placeholder = "终端机身上的序列号", .kind = K::Text, .required = R::Shown, .record = MerInfoRecord,
         .key = "terminalSN"},
        {.section = S::Terminal, .control = "depositSNField", .caption = "押金单号", .placeholder = "押金收据上的编号",
         .kind = K::Text, .required = R::Shown, .record = MerInfoRecord, .key = "depositSN"},
        {.section = S::Terminal, .control = "terminalServiceSNField", .caption = "服务协议号",
         .placeholder = "终端服务协议上的编号", .kind = K::Text, .required = R::Shown, .record = MerInfoRecord,
         .key = "terminalServiceSN"},
    };
    // A reference to the static table, so callers may hold it for the program's life.
    return fields;
}

QString Field::missingKey() const
{
    // The photo entry is named by its record alone ("merPhotoList") because it sets no key. Every
    // other field is its record, a dot and its valueKey(), so a merApply field yields "merApply."
    // followed by that key.
    return kind == Kind::Photos ? record : record + QLatin1Char('.') + valueKey();
}

// A copy of the section's entries in table order: the Photo section yields its single entry,
// Terminal its three.
QList<Field> of(CollectSection section)
{
    QList<Field> fields;
    for (const Field &field : all())
        if (field.section == section)
            fields << field;
    return fields;
}

std::optional<Field> byControl(const QString &control)
{
    // An empty name is answered with nothing at once, so it never matches an entry that sets no
    // control, such as the photo entry.
    if (control.isEmpty())
        return std::nullopt;
    // The first entry with that control wins.
    for (const Field &field : all())
        if (field.control == control)
            return field;
    return std::nullopt;
}

std::optional<Field> byMissingKey(const QString &missingKey)
{
    // Only required entries are searched, so a key built for an optional field, such as merInfo's
    // remark, gives nullopt.
    for (const Field &field : all())
        if (field.required != Required::No && field.missingKey() == missingKey)
            return field;
    return std::nullopt;
}

QStringList keys(const QString &record)
{
    QStringList keys;
    // The record's keys in table order, each code key right after its name key: for merInfo the
    // province gives fProvinceName, then fProvinceID. The photo entry is skipped because it has no
    // key of its own.
    for (const Field &field : all()) {
        if (field.record != record || field.kind == Kind::Photos)
            continue;
        keys << field.key;
        if (!field.codeKey.isEmpty())
            keys << field.codeKey;
    }
    return keys;
}

bool isMissing(const Field &field, const QVariant &value)
{
    // Decided in this order: optional fields are never missing, and the photo entry is missing
    // only when its list is empty. An unset value counts only for Always fields, so a Shown field
    // nobody filled, like the applicant's name, passes. A set value is missing when its text is
    // empty, as with an emptied terminal serial number.
    if (field.required == Required::No)
        return false;
    if (field.kind == Kind::Photos)
        return value.toList().isEmpty();
    if (!RecordFields::isSet(value))
        return field.required == Required::Always;
    return AnswerEnvelope::textOf(value).isEmpty();
}

QStringList missing(CollectSection section, const QVariantMap &values)
{
    QStringList missing;
    // Values are looked up by valueKey(), not key, and the photo entry is left out, so this never
    // reports photographs; isMissing() on the photo list does. The result lists missing keys in
    // table order and is empty when all is filled.
    for (const Field &field : all())
        if (field.section == section && field.kind != Kind::Photos && isMissing(field, values.value(field.valueKey())))
            missing << field.missingKey();
    return missing;
}

QVariantMap initialValues(CollectSection section, const QString &collectorName)
{
    QVariantMap values;
    for (const Field &field : all()) {
        if (field.section != section)
            continue;
        // Keyed by key, not valueKey(). Only the base section has initial values: its three expiry
        // dates get FarExpiry and the customer manager gets the collector's name. Any other
        // section yields an empty map.
        if (field.initial == Initial::FarExpiry)
            values.insert(field.key, FarExpiry);
        else if (field.initial == Initial::CollectorName)
            values.insert(field.key, collectorName);
    }
    return values;
}

QString captions(const QStringList &missing, const QStringList &photoTypes)
{
    QStringList captions;
    // Captions come out in table order, not in the order of missing, and keys naming no required
    // field are ignored; an empty list gives an empty text. With photo types given, the photo
    // caption lists them, so types A and B give 照片（至少一张：A、B）.
    for (const Field &field : all()) {
        if (field.required == Required::No || !missing.contains(field.missingKey()))
            continue;
        if (field.kind == Kind::Photos && !photoTypes.isEmpty())
            captions << QStringLiteral("%1（至少一张：%2）").arg(field.caption, photoTypes.join(QStringLiteral("、")));
        else
            captions << field.caption;
    }
    return captions.join(QStringLiteral("、"));
}

} // namespace CollectFields
