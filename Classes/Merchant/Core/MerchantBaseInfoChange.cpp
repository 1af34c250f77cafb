/*
 * Builds a branch's material change from the form, the branch and the user record, checks its
 * required parts, and wraps it as the request body. The helpers keep two cases apart. An invalid
 * QVariant means no value, and the dictionary form leaves that property out. The empty text is a
 * value and is sent. make fills the record at the tap; prefilled starts the form from the branch;
 * firstMissing checks the record that make built; body adds the request id and position. The
 * fields table pairs each wire name with its member for RecordFields.
 */
#include "MerchantBaseInfoChange.h"

#include "AnswerEnvelope.h"
#include "Formats.h"

#include <QRegularExpression>

namespace {

// A value the branch or the user record holds, as text; no value when it is missing or null.
QVariant held(const QVariantMap &record, const char *key)
{
    const QVariant value = record.value(QLatin1String(key));
    // Missing and null both end as an invalid QVariant, so the property is left out rather than
    // sent empty.
    if (RecordFields::isNull(value))
        return {};
    // Going through textOf, a number the branch holds arrives as its decimal text.
    return AnswerEnvelope::textOf(value);
}

std::optional<QString> heldCode(const BranchInfo &branch, const char *key)
{
    const QVariant value = held(branch, key);
    // No value leaves the form's region code absent, not the empty text.
    if (!value.isValid())
        return std::nullopt;
    return value.toString();
}

// A typed text is always a value, the empty one included.
QVariant typed(const QString &text)
{
    // A null QString becomes the empty one, so every typed field is a value even if the form never
    // set it.
    return text.isNull() ? QStringLiteral("") : text;
}

QVariant code(const std::optional<QString> &value)
{
    // An absent region code stays without a value and its key is left out; a present code goes as
    // text, even when it is empty.
    return value ? typed(*value) : QVariant();
}

} // namespace

bool MerchantBaseInfoChange::isMobileNumber(const QString &number)
{
    // Eleven digits from 1, as the mainland's mobiles are written, with or without the country
    // code and with the blanks and hyphens people put in.
    static const QRegularExpression mobile(QStringLiteral("^(\\+?86)?1\\d{10}$"));
    // Example: "+86 139 1234-5678" becomes "+8613912345678" and matches; only blanks and hyphens
    // are removed, so dots or brackets make it fail.
    QString digits = number;
    digits.remove(QLatin1Char(' ')).remove(QLatin1Char('-'));
    return mobile.match(digits).hasMatch();
}

const QList<RecordField<MerchantBaseInfoChange>> &MerchantBaseInfoChange::fields()
{
    using R = MerchantBaseInfoChange;
    // Built once; its 26 names are the keys the dictionary form sends.
    static const QList<RecordField<R>> table {
        {QLatin1String("customerId"), &R::customerId},
        {QLatin1String("subMerchantId"), &R::subMerchantId},
        {QLatin1String("name"), &R::name},
        {QLatin1String("briefName"), &R::briefName},
        {QLatin1String("contactPerson"), &R::contactPerson},
        {QLatin1String("contactTel"), &R::contactTel},
        {QLatin1String("contactMobile"), &R::contactMobile},
        {QLatin1String("province"), &R::province},
        {QLatin1String("city"), &R::city},
        {QLatin1String("county"), &R::county},
        {QLatin1String("road"), &R::road},
        {QLatin1String("houseNumber"), &R::houseNumber},
        {QLatin1String("addrestLast"), &R::addrestLast},
        {QLatin1String("developingPerson"), &R::developingPerson},
        {QLatin1String("developingPersonName"), &R::developingPersonName},
        {QLatin1String("orgCode"), &R::orgCode},
        {QLatin1String("collectTime"), &R::collectTime},
        {QLatin1String("remark"), &R::remark},
        {QLatin1String("fax"), &R::fax},
        {QLatin1String("email"), &R::email},
        {QLatin1String("zipCode"), &R::zipCode},
        {QLatin1String("disposeState"), &R::disposeState},
        {QLatin1String("sysCreatePerson"), &R::sysCreatePerson},
        {QLatin1String("sysCreateDate"), &R::sysCreateDate},
        {QLatin1String("sysUpdatePerson"), &R::sysUpdatePerson},
        {QLatin1String("sysUpdateDate"), &R::sysUpdateDate},
    };
    return table;
}

MerchantBaseInfoChange MerchantBaseInfoChange::make(const Form &form, const BranchInfo &branch, const QString &tempId,
                                                    const QVariantMap &userInfo, const QDateTime &tappedAt)
{
    MerchantBaseInfoChange change;
    // A null tempId leaves customerId without a value; an empty but non-null one still goes as the
    // empty text.
    if (!tempId.isNull())
        change.customerId = tempId;
    change.subMerchantId = held(branch, "submerchantId");
    change.name = typed(form.name);
    change.briefName = typed(form.briefName);
    change.contactPerson = typed(form.contactPerson);
    change.contactTel = typed(form.contactTel);
    change.contactMobile = typed(form.contactMobile);
    change.province = code(form.province);
    change.city = code(form.city);
    change.county = code(form.county);
    change.road = typed(form.road);
    change.houseNumber = typed(form.houseNumber);
    change.addrestLast = typed(form.addrestLast);
    // The branch's "developingSide" fills developingPerson, and its "developingPerson" fills
    // developingPersonName.
    change.developingPerson = held(branch, "developingSide");
    change.developingPersonName = held(branch, "developingPerson");
    change.orgCode = held(userInfo, "orgId");
    change.collectTime = tappedAt.toString(Formats::DashedTime);
    change.remark = typed(form.remark);
    change.fax = typed(form.fax);
    change.email = typed(form.email);
    change.zipCode = typed(form.zipCode);
    // The number 0, the only property that is not text.
    change.disposeState = 0;
    // Creator and updater are both the user's id; the two dates are never set, so they have no
    // key.
    change.sysCreatePerson = held(userInfo, "userId");
    change.sysUpdatePerson = held(userInfo, "userId");
    return change;
}

MerchantBaseInfoChange::Form MerchantBaseInfoChange::prefilled(const BranchInfo &branch)
{
    Form form;
    form.name = MerchantValues::shown(branch, QStringLiteral("briefName"));
    // Both names start from the branch's "briefName".
    form.briefName = form.name;
    form.contactPerson = MerchantValues::shown(branch, QStringLiteral("contactPerson"));
    // The branch keeps one number; it goes where it belongs, so that a landline never stands as
    // the mobile (the user fills in the other, both being required).
    const QString tel = MerchantValues::shown(branch, QStringLiteral("tel"));
    (isMobileNumber(tel) ? form.contactMobile : form.contactTel) = tel;
    form.fax = MerchantValues::shown(branch, QStringLiteral("fax"));
    form.email = MerchantValues::shown(branch, QStringLiteral("email"));
    form.zipCode = MerchantValues::shown(branch, QStringLiteral("zipCode"));
    // heldCode keeps a missing or null code absent, so make leaves that level out.
    form.province = heldCode(branch, "province");
    form.city = heldCode(branch, "city");
    form.county = heldCode(branch, "county");
    return form;
}

std::optional<QString> MerchantBaseInfoChange::firstMissing() const
{
    // Checked in this order, and the first hit is returned, so contactMobile is named before
    // contactTel when both are empty.
    const std::pair<const char *, const QVariant *> required[] = {
        {"name", &name},       {"briefName", &briefName},     {"contactPerson", &contactPerson},
        {"contactMobile", &contactMobile}, {"contactTel", &contactTel}, {"province", &province},
        {"city", &city},       {"county", &county},           {"road", &road},
        {"houseNumber", &houseNumber},     {"addrestLast", &addrestLast},
    };
    for (const auto &[key, value] : required)
        if (RecordFields::isSet(*value) && value->toString().isEmpty())
            return QString::fromLatin1(key);
    return std::nullopt;
}

QVariantMap MerchantBaseInfoChange::body(const QString &requestId, bool atSite, const std::optional<SiteFix> &fix) const
{
    QVariantMap bean = toDictionary();
    bean.insert(QStringLiteral("id"), requestId);
    bean.insert(QStringLiteral("reqNo"), requestId);
    // Away from the site both go as "0". On site without a fix, neither key is added at all.
    if (!atSite) {
        bean.insert(QStringLiteral("latitude"), QStringLiteral("0"));
        bean.insert(QStringLiteral("longitude"), QStringLiteral("0"));
    } else if (fix) {
        bean.insert(QStringLiteral("latitude"), fix->latitude);
        bean.insert(QStringLiteral("longitude"), fix->longitude);
    }
    // The record goes under this one key, with id and reqNo included.
    return {{QStringLiteral("merchantBaseInfoChangeBean"), bean}};
}
