#pragma once

#include "SiteFix.h"
#include "MerchantValues.h"
#include "RecordFields.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// A change of one branch's material as the back end takes it: 26 properties, sent under these
// exact names ("addrestLast" included); see RecordFields.h for the dictionary form. All are texts
// but disposeState, the number 0. A property without a value has no key: the two dates are never
// set, and a value the branch does not have (or has as null) stays out.
struct MerchantBaseInfoChange
{
    QVariant customerId;
    QVariant subMerchantId;
    QVariant name;
    QVariant briefName;
    QVariant contactPerson;
    QVariant contactTel;
    QVariant contactMobile;
    QVariant province;
    QVariant city;
    QVariant county;
    QVariant road;
    QVariant houseNumber;
    QVariant addrestLast;
    QVariant developingPerson;
    QVariant developingPersonName;
    QVariant orgCode;
    QVariant collectTime;
    QVariant remark;
    QVariant fax;
    QVariant email;
    QVariant zipCode;
    QVariant disposeState;
    QVariant sysCreatePerson;
    QVariant sysCreateDate;
    QVariant sysUpdatePerson;
    QVariant sysUpdateDate;

    static const QList<RecordField<MerchantBaseInfoChange>> &fields();

    QVariantMap toDictionary() const { return RecordFields::toDictionary(*this); }

    // What the form holds at the tap on "提交": its texts, and the region codes, each absent while
    // the level has none (a branch without one, a list that came back empty).
    struct Form
    {
        QString name;
        QString briefName;
        QString contactPerson;
        QString contactTel;
        QString contactMobile;
        std::optional<QString> province;
        std::optional<QString> city;
        std::optional<QString> county;
        QString road;
        QString houseNumber;
        QString addrestLast;
        QString remark;
        QString fax;
        QString email;
        QString zipCode;
    };

    // The change of branch (of the merchant tempId) the user files with form at tappedAt (its
    // local time), signed by userInfo's "userId" and "orgId".
    static MerchantBaseInfoChange make(const Form &form, const BranchInfo &branch, const QString &tempId,
                                       const QVariantMap &userInfo, const QDateTime &tappedAt);

    // The fields of the form that start from the branch: both names from "briefName", the
    // branch's one number "tel" as the mobile when it is a mobile number and as the telephone
    // otherwise (the other starts empty), and the contact, fax, e-mail and postcode from their own
    // keys. Road, house number and the rest of the address start empty: the branch keeps its
    // address as one text. Region codes are the branch's "province", "city" and "county", absent
    // when it has none.
    static Form prefilled(const BranchInfo &branch);
    // A mainland mobile number: 11 digits from 1, maybe after "86" or "+86", blanks and hyphens
    // aside.
    static bool isMobileNumber(const QString &number);

    // The required properties in the order they are checked: name, briefName, contactPerson,
    // contactMobile, contactTel, province, city, county, road, houseNumber, addrestLast. The first
    // that is the empty text, by name; none when each has a text or no value at all. Texts are
    // not trimmed: blanks are a text.
    std::optional<QString> firstMissing() const;

    // The request's body: {"merchantBaseInfoChangeBean": the record's dictionary} with "id" and
    // "reqNo" both requestId. On site the position goes as "latitude" and "longitude", neither
    // before the first fix; away from the site both are "0", whatever the position.
    QVariantMap body(const QString &requestId, bool atSite, const std::optional<SiteFix> &fix) const;
};
