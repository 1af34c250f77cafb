/*
 * Turns a returned application's detail into the form's starting data, and reads single values of
 * the returned list's rows. treatyInfoOf calls merInfoOf, which walks RejectMerchKeyMap in order,
 * renames each key that is present to its MerInfo field and hands the renamed map to
 * MerInfo::fromDictionary. The result goes into submitDict as "merInfo", next to an empty photo
 * list. collectDate goes through the file-local milliseconds reader, which takes doubles, numeric
 * texts and other whole numbers as one 64-bit count.
 */
#include "ReturnedTreaty.h"

#include "AnswerEnvelope.h"
#include "Formats.h"

#include <QDateTime>
#include <QVariantList>

#include <cmath>

namespace ReturnedTreaty {

const QList<QPair<QString, QString>> &RejectMerchKeyMap()
{
    // A function-local static, built once on the first call; the reference returned stays valid
    // for the program's life. Each field name appears once, so no two keys compete for a field.
    static const QList<QPair<QString, QString>> map {
        {QStringLiteral("merchantName"), QStringLiteral("merName")},
        {QStringLiteral("merchantBriefName"), QStringLiteral("merIntro")},
        {QStringLiteral("provinceId"), QStringLiteral("fProvinceID")},
        {QStringLiteral("province"), QStringLiteral("fProvinceName")},
        {QStringLiteral("cityId"), QStringLiteral("fCityID")},
        {QStringLiteral("city"), QStringLiteral("fCityName")},
        {QStringLiteral("countyId"), QStringLiteral("fDistrictID")},
        {QStringLiteral("county"), QStringLiteral("fDistrictName")},
        {QStringLiteral("road"), QStringLiteral("fAddress")},
        {QStringLiteral("houseNum"), QStringLiteral("fDoorNum")},
        {QStringLiteral("addressLast"), QStringLiteral("fAddressOther")},
        {QStringLiteral("contactPerson"), QStringLiteral("people")},
        {QStringLiteral("contactTel"), QStringLiteral("peoplePhone")},
        {QStringLiteral("contactMobile"), QStringLiteral("peoplePhoneNum")},
        {QStringLiteral("financePerson"), QStringLiteral("fPerson")},
        {QStringLiteral("financeTel"), QStringLiteral("fPhone")},
        {QStringLiteral("financeMobile"), QStringLiteral("fCellPhone")},
        {QStringLiteral("accountNo"), QStringLiteral("fBankCount")},
        {QStringLiteral("accountBank"), QStringLiteral("fBankNum")},
        {QStringLiteral("accountName"), QStringLiteral("fBankName")},
        {QStringLiteral("legalName"), QStringLiteral("cCorname")},
        {QStringLiteral("legalCardNo"), QStringLiteral("cCorCerNum")},
        {QStringLiteral("legalCardDeadline"), QStringLiteral("cCorCerDuedate")},
        {QStringLiteral("licenseNo"), QStringLiteral("cLicenseNum")},
        {QStringLiteral("licenseDeadline"), QStringLiteral("cRegisterExpiration")},
        {QStringLiteral("taxNo"), QStringLiteral("cTaxCerNum")},
        {QStringLiteral("taxDeadline"), QStringLiteral("cTaxCerDuedate")},
        {QStringLiteral("orgNo"), QStringLiteral("cOrgNum")},
        {QStringLiteral("orgDeadline"), QStringLiteral("cOrgNumDuedate")},
        {QStringLiteral("gpsLatitude"), QStringLiteral("GpsLat")},
        {QStringLiteral("gpsLongitude"), QStringLiteral("GpsLon")},
        {QStringLiteral("userId"), QStringLiteral("userId")},
        {QStringLiteral("branchManagerId"), QStringLiteral("branchManagerId")},
        {QStringLiteral("managerName"), QStringLiteral("cCustomerMasterName")},
        {QStringLiteral("collectTime"), QStringLiteral("recordTime")},
        {QStringLiteral("groupId"), QStringLiteral("userGroupId")},
        {QStringLiteral("branchGroupId"), QStringLiteral("branchUserGroupId")},
        {QStringLiteral("orgCode"), QStringLiteral("branchOrgCode")},
        {QStringLiteral("merchantType"), QStringLiteral("merType")},
        {QStringLiteral("remark"), QStringLiteral("remark")},
        {QStringLiteral("protocolId"), QStringLiteral("recordId")},
        {QStringLiteral("templetVersion"), QStringLiteral("templetVersion")},
        {QStringLiteral("terminalSN"), QStringLiteral("terminalSN")},
        {QStringLiteral("depositSN"), QStringLiteral("depositSN")},
        {QStringLiteral("terminalServiceSN"), QStringLiteral("terminalServiceSN")},
    };
    return map;
}

MerInfo merInfoOf(const QVariantMap &merchantInfo)
{
    QVariantMap fields;
    // Only the keys listed here are read: any other key of merchantInfo is dropped, so a new
    // back-end field reaches MerInfo only once a pair names it.
    for (const auto &[key, field] : RejectMerchKeyMap()) {
        // constFind tells a missing key from one present with a null value, which value() alone
        // would not.
        const auto it = merchantInfo.constFind(key);
        if (it == merchantInfo.cend())
            continue;
        // A null "taxNo" gives cTaxCerNum "", while a missing "taxNo" gives no cTaxCerNum entry at
        // all.
        fields.insert(field, RecordFields::isNull(it.value()) ? QVariant(QStringLiteral("")) : it.value());
    }
    return MerInfo::fromDictionary(fields);
}

TreatyInfo treatyInfoOf(const QVariantMap &merchantInfo)
{
    TreatyInfo treaty;
    QVariantMap submitDict;
    // Only merInfo is filled from the detail; nothing in merchantInfo reaches merPhotoList.
    submitDict.insert(QStringLiteral("merInfo"), merInfoOf(merchantInfo).toDictionary());
    submitDict.insert(QStringLiteral("merPhotoList"), QVariantList());
    treaty.submitDict = submitDict;
    // This is read from merchantInfo and not from the MerInfo just built, so recordId keeps the
    // received type. A null protocolId leaves treaty.recordId unset, even though merInfoOf already
    // put "" in merInfo's recordId for it.
    const QVariant protocolId = merchantInfo.value(QStringLiteral("protocolId"));
    if (!RecordFields::isNull(protocolId))
        treaty.recordId = protocolId;
    return treaty;
}

namespace {

// The value as the list reads it: a 64-bit whole number of milliseconds; anything that is not
// one reads 0.
qint64 milliseconds(const QVariant &value)
{
    // Doubles and texts need checks of their own; every other type goes through wholeNumber.
    switch (value.typeId()) {
    case QMetaType::Double: {
        const double d = value.toDouble();
        // This bound keeps the truncating cast below within qint64's range; a non-finite value
        // also reads 0 rather than an undefined cast.
        if (!std::isfinite(d) || std::fabs(d) > 8.64e15)
            return 0;
        // Truncates toward zero: 1500.9 gives 1500.
        return qint64(d);
    }
    case QMetaType::QString: {
        bool ok = false;
        // Whitespace is trimmed first, so " 1700000000000 " parses. A decimal text such as
        // "1.5e12" fails toLongLong and reads 0, unlike the same value sent as a JSON number.
        const qint64 parsed = value.toString().trimmed().toLongLong(&ok);
        return ok ? parsed : 0;
    }
    default:
        // An empty result from wholeNumber reads 0.
        return wholeNumber(value).value_or(0);
    }
}

} // namespace

QString collectDate(const QVariant &collectTime, const QTimeZone &zone)
{
    // Integer division truncates toward zero, e.g. 1700000000999 ms gives 1700000000 s and -1500
    // ms gives -1 s. The day is taken in zone, so one instant can show different days in different
    // zones.
    const QDateTime time = QDateTime::fromSecsSinceEpoch(milliseconds(collectTime) / 1000, zone);
    return time.toString(Formats::DashedDay);
}

QString protocolIdOf(const QVariantMap &row)
{
    return AnswerEnvelope::textOf(row.value(QStringLiteral("protocolId")));
}

} // namespace ReturnedTreaty
