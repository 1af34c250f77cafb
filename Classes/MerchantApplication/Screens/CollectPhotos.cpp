#include "CollectPhotos.h"

#include "AnswerEnvelope.h"
#include "MerPhotoView.h"
#include "ProgressHud.h"
#include "ScreenRequest.h"
#include "ViewController.h"

#include <QTimer>

namespace {

constexpr double FailureDelay = 0.5;

} // namespace

CollectPhotos::CollectPhotos(ViewController *form, MerPhotoView *section, ProgressHud *hud, qint64 operatingFlag,
                             const QString &recordId, const QVariantList &merPhotoList, const UserRecord &user,
                             std::function<void()> exitToBefore)
    : QObject(form)
    , m_form(form)
    , m_section(section)
    , m_hud(hud)
    , m_photos(operatingFlag, recordId, merPhotoList)
    , m_owner(new PhotoOwner(form, this))
    , m_user(user)
    , m_exitToBefore(std::move(exitToBefore))
{
    setObjectName(QStringLiteral("CollectPhotos"));
}

CollectPhotos::~CollectPhotos()
{
    m_owner->stopObserving();
}

void CollectPhotos::firstVisit(const QVariant &actionId, const QVariant &templetVersion)
{
    if (m_visited)
        return;
    m_visited = true;
    if (m_section)
        m_section->setMerPhotoList(m_photos.merPhotoList());
    requestDocumentTypes(actionId, templetVersion);
    if (m_form && m_form->isAppeared())
        m_owner->startObserving();
}

void CollectPhotos::requestDocumentTypes(const QVariant &actionId, const QVariant &templetVersion)
{
    ScreenRequest request;
    request.path = ApplicationPhotos::documentTypesPath(m_user, AnswerEnvelope::textOf(actionId),
                                                        AnswerEnvelope::textOf(templetVersion));
    // Only a failed request's -1 ends the sign-in; a -1 in an answer closes the form like any
    // other refusal.
    request.whenExpired = RemoteCall::WhenExpired::Refused;
    request.expiredInFailure = true;
    QPointer<CollectPhotos> self(this);
    request.onSuccess = [self](const AnswerEnvelope &answer) {
        if (!self)
            return;
        if (self->m_hud && self->m_hud->isShowing())
            self->m_hud->hide(true);
        if (!self->m_section)
            return;
        self->m_section->setDocumentTypeList(answer.list().toVariantList());
        self->m_section->buildView();
    };
    // Without its document types the section cannot be filled in: the form closes, as it would
    // with its photographs untouched.
    request.onRefused = [self](const AnswerEnvelope &) {
        if (!self)
            return;
        if (self->m_hud)
            self->m_hud->hide(true);
        self->m_exitToBefore();
    };
    request.onFailure = [self](const QString &) {
        if (!self)
            return;
        showOverlayText(self->m_hud, AnswerEnvelope::requestFailedText(), FailureDelay);
        QTimer::singleShot(int(FailureDelay * 1000), self, [self] { self->m_exitToBefore(); });
    };
    sendScreenRequest(m_form, m_hud, request);
}

void CollectPhotos::setFormShown(bool shown)
{
    if (shown && m_visited)
        m_owner->startObserving();
    else if (!shown)
        m_owner->stopObserving();
}

bool CollectPhotos::prepareForSegue(StoryboardSegue &segue, QObject *sender)
{
    return m_owner->prepareForSegue(segue, sender);
}

void CollectPhotos::abandon()
{
    m_owner->stopObserving();
    m_photos.abandon();
}

bool CollectPhotos::photoOwnerListsFile(const QString &fileName) const
{
    return m_photos.listsFile(fileName);
}

void CollectPhotos::photoOwnerDidTakePhoto(const QString &fileName, const QVariantMap &documentType)
{
    m_photos.didTake(fileName, documentType, {m_user.orgId(), m_user.userId(), m_user.serverUrl()});
}

bool CollectPhotos::photoOwnerDidRemovePhoto(const QString &fileName)
{
    return m_photos.didRemove(fileName);
}

bool CollectPhotos::photoOwnerRetakesAsNewFile(const QString &fileName)
{
    return m_photos.retakesAsNewFile(fileName);
}

void CollectPhotos::photoOwnerDidRetakePhotoAs(const QString &fileName, const QString &newName)
{
    m_photos.didRetakeAs(fileName, newName);
}
