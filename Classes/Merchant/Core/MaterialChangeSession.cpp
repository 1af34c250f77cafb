#include "MaterialChangeSession.h"

#include "Formats.h"
#include "MerchantActions.h"
#include "UserRecord.h"

MaterialChangeSession::MaterialChangeSession() : m_submission(MerchantUploadKinds::materialChange())
{
}

void MaterialChangeSession::setBranch(const BranchInfo &branch, const QString &tempId, const QVariantMap &userInfo)
{
    m_branch = branch;
    m_tempId = tempId;
    m_userInfo = userInfo;
}

bool MaterialChangeSession::takeFix(LocationManager *manager, const QGeoPositionInfo &location)
{
    return SiteFix::takeFirst(manager, location, m_gps);
}

std::optional<QString> MaterialChangeSession::prepare(const MerchantBaseInfoChange::Form &form,
                                                      const QDateTime &tappedAt)
{
    m_base = MerchantBaseInfoChange::make(form, m_branch, m_tempId, m_userInfo, tappedAt);
    return m_base.firstMissing();
}

SubmissionJob::Order MaterialChangeSession::order(bool resendInDoubt) const
{
    SubmissionJob::Order order;
    order.resendInDoubt = resendInDoubt;
    order.userInfo = m_userInfo;
    if (isInDoubt()) {
        // The back end may hold it as it went: it goes again that way, under its own id, or not
        // at all.
        order.text = m_submission.sentText(QStringLiteral("YES"));
        return order;
    }
    // Each change goes with an id of its own, also a second try of the same form; the query
    // reads the user record as it is stored now.
    order.text = {MerchantActions::saveMaterialChange(UserRecord::stored()),
                  m_base.body(Formats::newUuid(), m_isPostGps, m_gps), QStringLiteral("YES")};
    return order;
}

bool MaterialChangeSession::send(bool resendInDoubt, QObject *context, SubmissionJob::Callbacks callbacks)
{
    if (isFiled() || !m_submission.guard().tryStart())
        return false;
    callbacks.finished = m_submission.guard().finishing(
        [then = std::move(callbacks.finished)](const SubmissionJob::Result &result) {
            if (then)
                then(result);
        });
    m_submission.send(order(resendInDoubt), context, std::move(callbacks));
    return true;
}
