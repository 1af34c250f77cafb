#pragma once

#include "RecordFields.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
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

    // The fields the form fills from its controls: the base section's, and the terminal
    // section's three serial numbers.
    static const QStringList &formFields();

    // MerInfo as the collection form saves it. controlTexts holds the controls' texts under their
    // field names; only the form's fields are taken from it (the identity-card number and the
    // position are never set by the form, whatever it is handed). The serial numbers are "" until
    // a terminal section gives its own. The fixed values and the user's are set here:
    // "cCorname" "", "cCorCerDuedate" "2049/12/31", "userGroupId" "", "merType" "0",
    // "templetVersion" "4", "recordTime" the time of saving ("yyyy/MM/dd HH:mm:ss").
    static MerInfo collected(const QVariantMap &controlTexts, const Collector &user, const QString &recordId,
                             const QDateTime &savedAt);
};
