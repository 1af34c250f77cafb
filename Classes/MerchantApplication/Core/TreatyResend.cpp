#include "TreatyResend.h"

#include "AnswerEnvelope.h"
#include "ApplicationStore.h"
#include "ApplicationUploadKinds.h"
#include "PhotoUploadProtocol.h"
#include "RecordFields.h"
#include "TreatyInfo.h"
#include "TreatyReturnActions.h"
#include "UserRecord.h"

#include <QVariantList>

namespace TreatyResend {

QString journalPath(const QString &protocolId)
{
    return FileSubmissionJournal::pathFor(ApplicationUploadKinds::Name, protocolId);
}

namespace {

// The application's id for its journal: as the opener gave it, or else as its MerInfo carries it
// (a number the back end gave, in its digits), so two applications never share one journal.
QString journalKey(const QVariantMap &merCollectDict, const QString &protocolId)
{
    if (!protocolId.isEmpty())
        return protocolId;
    QVariantMap merInfo;
    RecordFields::asMap(merCollectDict.value(QStringLiteral("merInfo")), &merInfo);
    return AnswerEnvelope::textOf(merInfo.value(QStringLiteral("recordId")));
}

} // namespace

SubmissionJob::Order order(const QVariantMap &merCollectDict, const QString &protocolId, int uploadType,
                           const UserRecord &user)
{
    TreatyInfo treaty;
    treaty.submitDict = merCollectDict;
    SubmissionJob::Order order;
    order.kind = ApplicationUploadKinds::returnedApplication();
    order.journal = std::make_shared<FileSubmissionJournal>(journalPath(journalKey(merCollectDict, protocolId)));
    order.text = {TreatyReturnActions::updateMerchantInfo(user), QVariantList {merCollectDict}, QString()};
    order.recordId = PhotoUploadProtocol::newRecordId();
    order.uploadType = uploadType;
    order.fileNames = treaty.photoNames();
    // The saved applications' photographs are theirs, whatever a returned record names.
    order.othersFiles = ApplicationStore::photoNamesInUse().values();
    order.userInfo = user.fields();
    return order;
}

SubmissionJob *start(const QVariantMap &merCollectDict, const QString &protocolId, int uploadType,
                     const UserRecord &user, QObject *context, SubmissionJob::Callbacks callbacks)
{
    return SubmissionJob::start(order(merCollectDict, protocolId, uploadType, user), context, std::move(callbacks));
}

} // namespace TreatyResend
