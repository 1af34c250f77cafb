#pragma once

#include "FormSubmission.h"
#include "MerchantBaseInfoChange.h"
#include "MerchantUploadKinds.h"
#include "MerchantValues.h"
#include "SiteFix.h"
#include "SubmissionJob.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <optional>

class LocationManager;
class QGeoPositionInfo;

// A branch's change of material in the making, without its screen: the branch and the user it is
// filed for, the first position fix, the change of the last tap on "提交", the answer to "是否在现场",
// and its submission with its journal (FormSubmission, kind "materialChange": a text without
// photographs, whose answer may be lost like any other).
//
// Each change goes with a request id of its own, a second try after a refusal or a change that
// never left too. Once the back end has the change it is filed: nothing more goes from this form.
// One whose answer was lost is in doubt: the back end may have it as it went, so the form is
// locked, the next send finds it so and sends nothing, and only the user's word sends it again,
// exactly as it went (the same text under the same request id), never the form as it is now.
//
//     MaterialChangeSession session;
//     session.setBranch(branch, tempId, UserRecord::stored().fields());
//     if (const auto missing = session.prepare(form, QDateTime::currentDateTime())) ... name it ...
//     session.setAtSite(atSite);
//     session.send(false, screen, callbacks);
class MaterialChangeSession
{
public:
    MaterialChangeSession();

    // The branch and its merchant's tempId as handed over, and the user record the change is
    // signed with ("userId", "orgId").
    void setBranch(const BranchInfo &branch, const QString &tempId, const QVariantMap &userInfo);

    // The first valid fix is kept and manager, where given, stops; whether this one was it.
    bool takeFix(LocationManager *manager, const QGeoPositionInfo &location);
    std::optional<SiteFix> gps() const { return m_gps; }

    // The change of a tap on "提交" at tappedAt, made from form: the first required part left
    // empty (MerchantBaseInfoChange::firstMissing), by name; none when it may go.
    std::optional<QString> prepare(const MerchantBaseInfoChange::Form &form, const QDateTime &tappedAt);
    const MerchantBaseInfoChange &base() const { return m_base; }

    void setAtSite(bool atSite) { m_isPostGps = atSite; }
    bool isPostGps() const { return m_isPostGps; }

    // What a locked form says to a tap on one of its fields.
    static inline const QString LockedText = QStringLiteral("资料变更已提交，不能再修改");

    // The back end has the change.
    bool isFiled() const { return m_submission.isAccepted(); }
    // The change went and its answer was lost: the back end may have it.
    bool isInDoubt() const { return m_submission.isInDoubt(); }
    // Nothing the back end has, or may have, can change any more.
    bool isLocked() const { return isFiled() || isInDoubt(); }
    // A change is out: until its end nothing else goes.
    bool isSending() const { return m_submission.isBusy(); }

    // The change of the last prepare() as the job takes it: the body under a new request id, on
    // site with the first fix (none before it), elsewhere "0"/"0". In doubt, the change as it went
    // (the journal's text), whatever was prepared since.
    SubmissionJob::Order order(bool resendInDoubt) const;
    // Whether the order posts the change's text, rather than finding it still in doubt.
    bool sendsText(bool resendInDoubt) const { return m_submission.postsText(resendInDoubt); }
    // Sends it; false (nothing sent) while another is out or once the change is filed.
    // resendInDoubt: the user said to send again a change whose answer was lost.
    bool send(bool resendInDoubt, QObject *context, SubmissionJob::Callbacks callbacks);

private:
    BranchInfo m_branch;
    QString m_tempId;
    QVariantMap m_userInfo;
    std::optional<SiteFix> m_gps;
    MerchantBaseInfoChange m_base;
    bool m_isPostGps = false;
    FormSubmission m_submission;
};
