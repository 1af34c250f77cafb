#pragma once

#include "RecordFields.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

// The base data of a merchant application: the merchant, its contacts, address, account and
// licences, the collecting user and the terminal serial numbers. 45 fields, stored and sent under
// these exact names (case included: "GpsLat", "cCorCerNum"); see RecordFields.h for the rules of
// the dictionary form.
struct MerInfo
{
    // The merchant and its contacts.
    QVariant merName;
    QVariant merIntro;
    QVariant people;
    QVariant peoplePhone;
    QVariant peoplePhoneNum;
    QVariant fPerson;
    QVariant fPhone;
    QVariant fCellPhone;
    // The address: region codes and names, then the street.
    QVariant fProvinceID;
    QVariant fProvinceName;
    QVariant fCityID;
    QVariant fCityName;
    QVariant fDistrictID;
    QVariant fDistrictName;
    QVariant fAddress;
    QVariant fDoorNum;
    QVariant fAddressOther;
    // The settlement account.
    QVariant fBankCount;
    QVariant fBankNum;
    QVariant fBankName;
    // The legal representative and the licences; dates as "yyyy/MM/dd".
    QVariant cCorname;
    QVariant cCorCerNum;
    QVariant cCorCerDuedate;
    QVariant cLicenseNum;
    QVariant cRegisterExpiration;
    QVariant cTaxCerNum;
    QVariant cTaxCerDuedate;
    QVariant cOrgNum;
    QVariant cOrgNumDuedate;
    // The merchant's position: the form never sets it.
    QVariant GpsLat;
    QVariant GpsLon;
    // Who collected it, when, and the application itself.
    QVariant userId;
    QVariant branchManagerId;
    QVariant cCustomerMasterName;
    QVariant recordTime;
    QVariant userGroupId;
    QVariant branchUserGroupId;
    QVariant branchOrgCode;
    QVariant merType;
    QVariant recordId;
    QVariant templetVersion;
    QVariant remark;
    // The terminal section's serial numbers.
    QVariant terminalSN;
    QVariant depositSN;
    QVariant terminalServiceSN;

    // Every field under its name, in the order above.
    static const QList<RecordField<MerInfo>> &fields();

    QVariantMap toDictionary() const { return RecordFields::toDictionary(*this); }
    static MerInfo fromDictionary(const QVariant &dictionary) { return RecordFields::fromDictionary<MerInfo>(dictionary); }

    // The signed-in user's values the form writes into every application it saves.
    struct Collector
    {
        QString userId {}; // "userId"
        QString branchUserId {}; // "branchUserId", as branchManagerId
        QString branchGroupId {}; // "branchGroupId", as branchUserGroupId
        QString orgId {}; // "orgId", as branchOrgCode
    };
};

inline const QList<RecordField<MerInfo>> &MerInfo::fields()
{
    static const QList<RecordField<MerInfo>> table {
        {QLatin1String("merName"), &MerInfo::merName},
        {QLatin1String("merIntro"), &MerInfo::merIntro},
        {QLatin1String("people"), &MerInfo::people},
        {QLatin1String("peoplePhone"), &MerInfo::peoplePhone},
        {QLatin1String("peoplePhoneNum"), &MerInfo::peoplePhoneNum},
        {QLatin1String("fPerson"), &MerInfo::fPerson},
        {QLatin1String("fPhone"), &MerInfo::fPhone},
        {QLatin1String("fCellPhone"), &MerInfo::fCellPhone},
        {QLatin1String("fProvinceID"), &MerInfo::fProvinceID},
        {QLatin1String("fProvinceName"), &MerInfo::fProvinceName},
        {QLatin1String("fCityID"), &MerInfo::fCityID},
        {QLatin1String("fCityName"), &MerInfo::fCityName},
        {QLatin1String("fDistrictID"), &MerInfo::fDistrictID},
        {QLatin1String("fDistrictName"), &MerInfo::fDistrictName},
        {QLatin1String("fAddress"), &MerInfo::fAddress},
        {QLatin1String("fDoorNum"), &MerInfo::fDoorNum},
        {QLatin1String("fAddressOther"), &MerInfo::fAddressOther},
        {QLatin1String("fBankCount"), &MerInfo::fBankCount},
        {QLatin1String("fBankNum"), &MerInfo::fBankNum},
        {QLatin1String("fBankName"), &MerInfo::fBankName},
        {QLatin1String("cCorname"), &MerInfo::cCorname},
        {QLatin1String("cCorCerNum"), &MerInfo::cCorCerNum},
        {QLatin1String("cCorCerDuedate"), &MerInfo::cCorCerDuedate},
        {QLatin1String("cLicenseNum"), &MerInfo::cLicenseNum},
        {QLatin1String("cRegisterExpiration"), &MerInfo::cRegisterExpiration},
        {QLatin1String("cTaxCerNum"), &MerInfo::cTaxCerNum},
        {QLatin1String("cTaxCerDuedate"), &MerInfo::cTaxCerDuedate},
        {QLatin1String("cOrgNum"), &MerInfo::cOrgNum},
        {QLatin1String("cOrgNumDuedate"), &MerInfo::cOrgNumDuedate},
        {QLatin1String("GpsLat"), &MerInfo::GpsLat},
        {QLatin1String("GpsLon"), &MerInfo::GpsLon},
        {QLatin1String("userId"), &MerInfo::userId},
        {QLatin1String("branchManagerId"), &MerInfo::branchManagerId},
        {QLatin1String("cCustomerMasterName"), &MerInfo::cCustomerMasterName},
        {QLatin1String("recordTime"), &MerInfo::recordTime},
        {QLatin1String("userGroupId"), &MerInfo::userGroupId},
        {QLatin1String("branchUserGroupId"), &MerInfo::branchUserGroupId},
        {QLatin1String("branchOrgCode"), &MerInfo::branchOrgCode},
        {QLatin1String("merType"), &MerInfo::merType},
        {QLatin1String("recordId"), &MerInfo::recordId},
        {QLatin1String("templetVersion"), &MerInfo::templetVersion},
        {QLatin1String("remark"), &MerInfo::remark},
        {QLatin1String("terminalSN"), &MerInfo::terminalSN},
        {QLatin1String("depositSN"), &MerInfo::depositSN},
        {QLatin1String("terminalServiceSN"), &MerInfo::terminalServiceSN},
    };
    return table;
}
