#pragma once

#include "SiteFix.h"
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

class UserRecord;

// The body of a temporary work order ("taskManage/temporaryTask"), made from what the form shows
// at the moment of sending. A value that is missing leaves its key out.
//
//   "taskpicfeedbackinfos"  the photograph entries (only those that still hold a photograph),
//                           each with "infoType" and "infoTypeName" as texts: its own, else the
//                           form's (empty when unknown)
//   "userId", "orgId"       the user record's
//   "userName"              the user record's "empName"
//   "uploadId", "branchUserId"  the user record's "branchUserId"
//   "typeName"              the business type shown; "branchTypeId" its "branchTaskTypeId"
//   "isExpress"             "0" for the urgency "一般", else "1"
//   "merchantAdress"        always empty
//   "merchantNo", "merchantName", "contactPerson", "contactTel", "remark"   as shown
//   "gpsLatitude", "gpsLongitude", "latitude", "longitude"
//                           at the site: the first fix (left out without one); elsewhere "0"
//   "isLocation"            "1" at the site, "0" not
//   "sumberName"            "<submerchantno>-<sumberName>" of the chosen sub-branch ("" without one)
//   "sumberId", "sumberAddress"  the chosen sub-branch's "sumberId" and "sumberadress"
//   "terStr"                "<terminalId>;<terminalNo>" of the chosen terminal, else ""
//   "merchantId"            the looked-up merchant's, as the lookup gave it
namespace TemporaryTaskInfo {

inline const QString Ordinary = QStringLiteral("一般");
inline const QString Urgent = QStringLiteral("紧急");

struct Form
{
    QString typeName;
    // The chosen business type's "branchTaskTypeId"; none when no type is known by that name.
    std::optional<QVariant> branchTypeId;
    QString urgency = Ordinary;
    QString merchantNo;
    QString merchantName;
    QString contactPerson;
    QString contactTel;
    QString remark;
    // The first record of the last successful lookup's "merchantList"; empty before one.
    QVariantMap merchant;
    // The chosen sub-branch's record; empty when there is none.
    QVariantMap subbranch;
    // The chosen terminal's record; empty when none is chosen.
    QVariantMap terminal;
    // Photograph entries ("branchDocumentTypeId", "documentTypeId", "documentTypeName",
    // "serviceIP", "taskpicinfos", and "infoType" and "infoTypeName" once known).
    QVariantList taskPicList;
    // The info type last known, for entries made without one.
    QString infoType;
    QString infoTypeName;

    bool operator==(const Form &) const = default;
};

QVariantMap make(const UserRecord &user, const Form &form, bool atSite, const std::optional<SiteFix> &fix);

// What the user reads once the work order has gone, photographs and all: that it was created,
// with its number ("taskNo") where the work order's answer (responseString, as it came) names one.
QString createdText(const QString &responseString);

} // namespace TemporaryTaskInfo
