/*
 * Converts the base-information section's texts to and from MerInfo's named fields through one
 * table of member pointers: toControlTexts writes every member under its name, and fromMerInfo
 * reads every name back from a stored application's dictionary.
 */
#include "MerBaseValues.h"

#include "AnswerEnvelope.h"

// #name stringizes the member, so each key is spelt exactly as its member.
#define MER_BASE_FIELD(name) MerBaseValues::Field{QLatin1String(#name), &MerBaseValues::name}

const QList<MerBaseValues::Field> &MerBaseValues::fields()
{
    static const QList<Field> fields {
        MER_BASE_FIELD(merName),        MER_BASE_FIELD(merIntro),       MER_BASE_FIELD(fProvinceName),
        MER_BASE_FIELD(fProvinceID),    MER_BASE_FIELD(fCityName),      MER_BASE_FIELD(fCityID),
        MER_BASE_FIELD(fDistrictName),  MER_BASE_FIELD(fDistrictID),    MER_BASE_FIELD(fAddress),
        MER_BASE_FIELD(fDoorNum),       MER_BASE_FIELD(fAddressOther),  MER_BASE_FIELD(remark),
        MER_BASE_FIELD(people),         MER_BASE_FIELD(peoplePhone),    MER_BASE_FIELD(peoplePhoneNum),
        MER_BASE_FIELD(fPerson),        MER_BASE_FIELD(fPhone),         MER_BASE_FIELD(fCellPhone),
        MER_BASE_FIELD(fBankCount),     MER_BASE_FIELD(fBankNum),       MER_BASE_FIELD(fBankName),
        MER_BASE_FIELD(cLicenseNum),    MER_BASE_FIELD(cRegisterExpiration), MER_BASE_FIELD(cTaxCerNum),
        MER_BASE_FIELD(cTaxCerDuedate), MER_BASE_FIELD(cOrgNum),        MER_BASE_FIELD(cOrgNumDuedate),
        MER_BASE_FIELD(cCustomerMasterName),
    };
    return fields;
}

#undef MER_BASE_FIELD

QVariantMap MerBaseValues::toControlTexts() const
{
    QVariantMap texts;
    for (const Field &field : fields())
        texts.insert(field.name, this->*field.member);
    return texts;
}

MerBaseValues MerBaseValues::fromMerInfo(const MerInfo &info)
{
    const QVariantMap stored = info.toDictionary();
    MerBaseValues values;
    for (const Field &field : fields())
        values.*field.member = AnswerEnvelope::textOf(stored.value(field.name));
    return values;
}
