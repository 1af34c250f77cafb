#pragma once

#include "MerInfo.h"

#include <QList>
#include <QString>
#include <QVariantMap>

// What the base-information section of the collection form shows: its 25 fields as texts (the
// select fields' titles) and the three region codes, under the names of MerInfo. The form hands
// these between the section and the stored application.
struct MerBaseValues
{
    // The merchant and the address.
    QString merName;
    QString merIntro;
    QString fProvinceName;
    QString fProvinceID;
    QString fCityName;
    QString fCityID;
    QString fDistrictName;
    QString fDistrictID;
    QString fAddress;
    QString fDoorNum;
    QString fAddressOther;
    QString remark;
    // The contacts.
    QString people;
    QString peoplePhone;
    QString peoplePhoneNum;
    QString fPerson;
    QString fPhone;
    QString fCellPhone;
    // The account.
    QString fBankCount;
    QString fBankNum;
    QString fBankName;
    // The certificates; dates "yyyy/MM/dd".
    QString cLicenseNum;
    QString cRegisterExpiration;
    QString cTaxCerNum;
    QString cTaxCerDuedate;
    QString cOrgNum;
    QString cOrgNumDuedate;
    QString cCustomerMasterName;

    bool operator==(const MerBaseValues &) const = default;

    struct Field
    {
        QLatin1String name;
        QString MerBaseValues::*member;
    };
    // Every value with its MerInfo name, in the order of the section's pages.
    static const QList<Field> &fields();

    // The texts under their MerInfo names, as MerInfo::collected takes them.
    QVariantMap toControlTexts() const;
    // The values of a stored application; a field it lacks reads as the empty text.
    static MerBaseValues fromMerInfo(const MerInfo &info);
};
