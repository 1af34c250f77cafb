#include "CollectPhotos.h"

#include "AnswerEnvelope.h"
#include "MerPhotoView.h"
#include "PhotoView.h"
#include "ProgressHud.h"
#include "ScreenRequest.h"
#include "ViewController.h"


namespace {

constexpr double TypesFailureDelay = 0.5;

} // namespace

CollectPhotos::CollectPhotos(ViewController *form, MerPhotoView *section, ProgressHud *hud, ApplicationDraft *draft,
                             const UserRecord &user)
    : QObject(form)
    , m_form(form)
    , m_section(section)
    , m_hud(hud)
    , m_draft(draft)
    , m_owner(new PhotoOwner(form, this))
    , m_user(user)
{
    setObjectName(QStringLiteral("CollectPhotos"));
    if (m_section)
        connect(m_section, &MerPhotoView::noteTapped, this, &CollectPhotos::retryDocumentTypes);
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
    m_actionId = AnswerEnvelope::textOf(actionId);
    m_templetVersion = AnswerEnvelope::textOf(templetVersion);
    if (m_section)
        m_section->setMerPhotoList(m_draft->photos().merPhotoList());
    // The names every stored application holds are read on the store's worker while the types
    // come, so that a photograph is named without a scan of the store.
    m_draft->readStoreNamesLater(this);
    requestDocumentTypes();
    if (m_form && m_form->isAppeared())
        m_owner->startObserving();
}

void CollectPhotos::requestDocumentTypes()
{
    if (m_section)
        m_section->showNote(QString(), false);
    ScreenRequest request;
    request.path = ApplicationPhotos::documentTypesPath(m_user, m_actionId, m_templetVersion);
    request.hideDelay = TypesFailureDelay;
    request.oneAtATime = &m_typesQuery;
    // -1 ends the sign-in, also in the text of a failed request.
    request.expiredInFailure = true;
    QPointer<CollectPhotos> self(this);
    request.onSuccess = [self](const AnswerEnvelope &answer) {
        if (!self)
            return;
        const std::optional<QVariantList> types = ApplicationPhotos::documentTypes(answer);
        if (!types) {
            // A list that is not one cannot be shown; it is asked for again like a failure.
            self->typesNotThere(AnswerEnvelope::requestFailedText());
            return;
        }
        if (self->m_hud && self->m_hud->isShowing())
            self->m_hud->hide(true);
        self->m_typesLoaded = true;
        if (!self->m_section)
            return;
        self->m_section->setDocumentTypeList(*types);
        self->m_section->buildView();
        self->decorateTypes();
    };
    // Without its document types the section cannot be filled in, but everything else the form
    // holds stays: the section says so and a tap on it asks again.
    request.onRefused = [self](const AnswerEnvelope &answer) {
        if (self)
            self->typesNotThere(answer.failureText(AnswerEnvelope::requestFailedText()));
    };
    request.onFailure = [self](const QString &) {
        if (self)
            self->typesNotThere(AnswerEnvelope::requestFailedText());
    };
    sendScreenRequest(m_form, m_hud, request);
}

void CollectPhotos::typesNotThere(const QString &text)
{
    showOverlayText(m_hud, text, TypesFailureDelay);
    if (m_section)
        m_section->showNote(MerPhotoView::LoadFailedNote, true);
}

void CollectPhotos::retryDocumentTypes()
{
    if (!m_typesLoaded && !m_typesQuery.isBusy())
        requestDocumentTypes();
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
    m_draft->abandon();
}

bool CollectPhotos::photoOwnerListsFile(const QString &fileName) const
{
    return m_draft->photos().listsFile(fileName) || m_draft->journalNames(fileName);
}

void CollectPhotos::photoOwnerDidTakePhoto(const QString &fileName, const QVariantMap &documentType)
{
    if (m_draft->photos().fileNames().contains(fileName)) {
        // Taken again in place of a photograph whose file had gone: the record named it already.
        decorateTypes();
    } else if (ApplicationPhotos *photos = m_draft->editablePhotos()) {
        photos->didTake(fileName, documentType, {m_user.orgId(), m_user.userId(), m_user.serverUrl()});
    } else {
        // Taken while the back end took the text: no submission names it, so no file is kept.
        PhotoOwner::deleteDocumentFile(fileName);
        return;
    }
    Q_EMIT photosChanged();
}

bool CollectPhotos::photoOwnerDidRemovePhoto(const QString &fileName)
{
    // Locked meanwhile: the file stays, it is what the back end was told of.
    ApplicationPhotos *photos = m_draft->editablePhotos();
    const bool deleteFile = photos && photos->didRemove(fileName);
    if (photos)
        Q_EMIT photosChanged();
    return deleteFile;
}

bool CollectPhotos::photoOwnerRetakesAsNewFile(const QString &fileName)
{
    ApplicationPhotos *photos = m_draft->editablePhotos();
    return !photos || photos->retakesAsNewFile(fileName);
}

void CollectPhotos::photoOwnerDidRetakePhotoAs(const QString &fileName, const QString &newName)
{
    if (ApplicationPhotos *photos = m_draft->editablePhotos()) {
        photos->didRetakeAs(fileName, newName);
        Q_EMIT photosChanged();
    }
}

bool CollectPhotos::photoOwnerMayChangePhoto(const QString &fileName)
{
    if (m_draft->editablePhotos())
        return true;
    // What the back end took stays; only a photograph it still waits for, whose file has gone, is
    // taken again (an empty slot of its type).
    if (fileName.isEmpty() && !m_draft->retakeName(m_owner->documentType()).isEmpty())
        return true;
    showOverlayText(m_hud, m_draft->photosToRetake().isEmpty() ? ApplicationDraft::LockedText : RetakeOnlyText,
                    LockedTextSeconds);
    return false;
}

QString CollectPhotos::photoOwnerFileNameFor(const QVariantMap &documentType)
{
    return m_draft->retakeName(documentType);
}

void CollectPhotos::markTypes(bool required, bool missing)
{
    // Asked at every change of the form: the strips' titles are written only when the marks change.
    if (required == m_typesRequired && missing == m_typesMissing)
        return;
    m_typesRequired = required;
    m_typesMissing = missing;
    decorateTypes();
}

void CollectPhotos::decorateTypes()
{
    if (!m_section)
        return;
    const QString red = QStringLiteral("<span style='color:#d0021b'>%1</span>");
    const QStringList gone = m_draft->photosToRetake();
    const QVariantList records = m_draft->photos().merPhotoList();
    for (PhotoView *strip : m_section->photoViews()) {
        const QVariantMap type = strip->documentType();
        const QString typeId = AnswerEnvelope::textOf(type.value(QStringLiteral("documentTypeId")));
        int owed = 0;
        for (const QVariant &record : records) {
            const QVariantMap photo = record.toMap();
            if (gone.contains(photo.value(QStringLiteral("filePath")).toString())
                && AnswerEnvelope::textOf(photo.value(QStringLiteral("typeId"))) == typeId)
                ++owed;
        }
        const QString name = type.value(QStringLiteral("documentTypeName")).toString().toHtmlEscaped();
        QString text = owed > 0 || m_typesMissing ? red.arg(QStringLiteral("<b>%1</b>").arg(name)) : name;
        if (owed > 0)
            text += QStringLiteral(" ") + red.arg(QStringLiteral("照片文件已丢失，请补拍 %1 张").arg(owed));
        if (m_typesRequired)
            text = red.arg(QStringLiteral("*")) + QStringLiteral(" ") + text;
        strip->titleLable()->setTextFormat(Qt::RichText);
        strip->titleLable()->setText(text);
    }
}
