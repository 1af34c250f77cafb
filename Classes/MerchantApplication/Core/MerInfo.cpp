/*
 * Holds MerInfo's table of stored field names and builds the record the collection form saves.
 * collected starts from the control texts under the names of formFields, then writes fixed values
 * and the collecting user's values. It turns the result into a MerInfo through fromDictionary,
 * which, like toDictionary, works from fields.
 */
#include "MerInfo.h"

#include "Formats.h"

const QList<RecordField<MerInfo>> &MerInfo::fields()
{
    // Each key is spelt as its member, case included.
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

const QStringList &MerInfo::formFields()
{
    // These are the names the form's controls may supply. The others in fields, such as cCorname,
    // cCorCerNum, GpsLat, GpsLon, recordId and the user and group fields, are never taken from the
    // controls, so a control text under one of those names is dropped.
    static const QStringList names {
        QStringLiteral("merName"),        QStringLiteral("merIntro"),        QStringLiteral("people"),
        QStringLiteral("peoplePhone"),    QStringLiteral("peoplePhoneNum"),  QStringLiteral("fPerson"),
        QStringLiteral("fPhone"),         QStringLiteral("fCellPhone"),      QStringLiteral("fProvinceID"),
        QStringLiteral("fProvinceName"),  QStringLiteral("fCityID"),         QStringLiteral("fCityName"),
        QStringLiteral("fDistrictID"),    QStringLiteral("fDistrictName"),   QStringLiteral("fAddress"),
        QStringLiteral("fDoorNum"),       QStringLiteral("fAddressOther"),   QStringLiteral("fBankCount"),
        QStringLiteral("fBankNum"),       QStringLiteral("fBankName"),       QStringLiteral("cLicenseNum"),
        QStringLiteral("cRegisterExpiration"), QStringLiteral("cTaxCerNum"), QStringLiteral("cTaxCerDuedate"),
        QStringLiteral("cOrgNum"),        QStringLiteral("cOrgNumDuedate"),  QStringLiteral("cCustomerMasterName"),
        QStringLiteral("remark"),         QStringLiteral("terminalSN"),      QStringLiteral("depositSN"),
        QStringLiteral("terminalServiceSN"),
    };
    return names;
}

MerInfo MerInfo::collected(const QVariantMap &controlTexts, const Collector &user, const QString &recordId,
                           const QDateTime &savedAt)
{
    QVariantMap values;
    // The three serial numbers default to the empty text before the loop. A control text for any
    // of them replaces the default, and a missing one still leaves the key present.
    values.insert(QStringLiteral("terminalSN"), QStringLiteral(""));
    values.insert(QStringLiteral("depositSN"), QStringLiteral(""));
    values.insert(QStringLiteral("terminalServiceSN"), QStringLiteral(""));
    // Only names the control texts hold are copied, with their values as given. For example,
    // {merName: "A", terminalSN: "X", other: "Y"} gives merName "A" and terminalSN "X", leaves
    // depositSN and terminalServiceSN empty, and drops other.
    for (const QString &name : formFields()) {
        const auto it = controlTexts.constFind(name);
        if (it != controlTexts.cend())
            values.insert(name, it.value());
    }
    // From here on no value comes from the controls: fixed texts for the representative's name and
    // due date, merType, userGroupId and templetVersion, plus the collector's ids.
    values.insert(QStringLiteral("cCorname"), QStringLiteral(""));
    values.insert(QStringLiteral("cCorCerDuedate"), QStringLiteral("2049/12/31"));
    values.insert(QStringLiteral("userId"), user.userId);
    values.insert(QStringLiteral("branchManagerId"), user.branchUserId);
    // The save time is stored as the text Formats::slashedTime gives.
    values.insert(QStringLiteral("recordTime"), Formats::slashedTime(savedAt));
    values.insert(QStringLiteral("userGroupId"), QStringLiteral(""));
    values.insert(QStringLiteral("branchUserGroupId"), user.branchGroupId);
    values.insert(QStringLiteral("branchOrgCode"), user.orgId);
    values.insert(QStringLiteral("merType"), QStringLiteral("0"));
    // The caller's recordId is written as given, even when empty.
    values.insert(QStringLiteral("recordId"), recordId);
    values.insert(QStringLiteral("templetVersion"), QStringLiteral("4"));
    // cCorCerNum, GpsLat and GpsLon never enter the map, so they come out however fromDictionary
    // leaves an absent field.
    return fromDictionary(values);
}
