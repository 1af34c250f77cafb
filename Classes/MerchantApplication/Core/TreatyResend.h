#pragma once

#include "SubmissionJob.h"

#include <QString>
#include <QVariantMap>

class UserRecord;

// Sending a corrected returned application back: the collected dictionary posted to
// "/businessManage/updateMerchantInfo" as a one-element array, then its photographs uploaded as a
// form (each part named by its file, "image/jpg", encoded again at quality 50) to the upload
// server of the chosen network, registered as "merChant" and deleted from Documents. It is a
// SubmissionJob like every other submission, its journal keyed by the application's "protocolId",
// so a second attempt goes on where the first stopped: an accepted text is not posted again and a
// stored upload is registered rather than uploaded again. It never reads or writes the store of
// saved applications.
//
//     TreatyResend::start(merCollectDict, protocolId, uploadType, UserRecord::stored(), this, callbacks);
namespace TreatyResend {

// The journal of the application's submission.
QString journalPath(const QString &protocolId);

// What the job is given: the text, the photographs named by the dictionary's "merPhotoList" (in
// order; names without a file are left out by the upload), a new "uuid", the network. An empty
// protocolId keys the journal by the dictionary's "merInfo" "recordId" instead.
SubmissionJob::Order order(const QVariantMap &merCollectDict, const QString &protocolId, int uploadType,
                           const UserRecord &user);

// Starts (or, after a partial success, goes on with) the application's submission.
SubmissionJob *start(const QVariantMap &merCollectDict, const QString &protocolId, int uploadType,
                     const UserRecord &user, QObject *context, SubmissionJob::Callbacks callbacks);

} // namespace TreatyResend
