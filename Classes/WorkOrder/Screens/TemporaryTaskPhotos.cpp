#include "TemporaryTaskPhotos.h"

#include "AnswerEnvelope.h"
#include "MerPhotoView.h"
#include "PhotoView.h"
#include "ProgressHud.h"
#include "ScreenRequest.h"
#include "TemporaryTaskActions.h"
#include "TemporaryTaskInfo.h"
#include "UserRecord.h"
#include "ViewController.h"

#include <QPushButton>

namespace {

constexpr double TypesFailureDelay = 0.5;

} // namespace

TemporaryTaskPhotos::TemporaryTaskPhotos(ViewController *screen, ProgressHud *hud)
    : QObject(screen), m_screen(screen), m_hud(hud), m_owner(new PhotoOwner(screen, this))
{
    m_photoView = MerPhotoView::merPhotoView(screen);
    m_photoView->hide();
    connect(m_photoView, &MerPhotoView::noteTapped, this, [this] {
        if (!m_typesLoaded && !m_typesQuery.isBusy())
            getPhotoTemplate();
    });
}

void TemporaryTaskPhotos::setFrame(const QRect &frame)
{
    m_photoView->setFrame(frame);
}

void TemporaryTaskPhotos::setVisible(bool visible)
{
    m_photoView->setVisible(visible);
}

void TemporaryTaskPhotos::load()
{
    getPhotoTemplate();
}

void TemporaryTaskPhotos::showNote(const QString &text, bool retry)
{
    m_photoView->showNote(text, retry);
}

void TemporaryTaskPhotos::getPhotoTemplate()
{
    showNote(QString(), false);
    ScreenRequest request;
    const std::pair<QString, QString> type = m_businessType ? m_businessType() : std::pair<QString, QString>();
    request.path = TemporaryTaskActions::taskTempDocument(UserRecord::stored(), type.first, type.second);
    request.overlayText = QStringLiteral("正在加载中");
    request.hideDelay = TypesFailureDelay;
    request.successLogPrefix = QStringLiteral("YES");
    request.oneAtATime = &m_typesQuery;
    // An error answer that still says -1 ends the sign-in.
    request.expiredInFailure = true;
    request.onSuccess = [this](const AnswerEnvelope &answer) {
        m_typesLoaded = true;
        const QVariantList types = answer.list().toVariantList();
        m_photoView->setDocumentTypeList(types);
        m_photoView->buildView();
        m_set.clear();
        showNote(types.isEmpty() ? NoTypesNote : QString(), false);
        if (m_hud)
            m_hud->hide(true);
    };
    request.onRefused = [this](const AnswerEnvelope &answer) {
        showOverlayText(m_hud, answer.failureText(AnswerEnvelope::requestFailedText()), TypesFailureDelay);
        showNote(LoadFailedNote, true);
    };
    request.onFailure = [this](const QString &) {
        showOverlayText(m_hud, AnswerEnvelope::requestFailedText(), TypesFailureDelay);
        showNote(LoadFailedNote, true);
    };
    sendScreenRequest(m_screen, m_hud, request);
}

void TemporaryTaskPhotos::getInfoType()
{
    ScreenRequest request;
    request.path = TemporaryTaskActions::documentHostType(UserRecord::stored());
    request.successLogPrefix = QStringLiteral("YES");
    // Only the answer to the latest tap counts: an earlier one arriving late is stale.
    request.latest = &m_infoTypeQuery;
    request.hideDelay = TypesFailureDelay;
    // An error answer that still says -1 ends the sign-in.
    request.expiredInFailure = true;
    request.onFinished = [this] { m_infoTypeAnswered = true; };
    request.onSuccess = [this](const AnswerEnvelope &answer) {
        // An empty "questionlist" names no info type: it goes as empty texts.
        const QVariantMap first = answer.firstRecord(QStringLiteral("questionlist"));
        m_infoType = AnswerEnvelope::textOf(first.value(QStringLiteral("value")));
        m_infoTypeName = AnswerEnvelope::textOf(first.value(QStringLiteral("name")));
        m_infoTypeKnown = true;
        // The photograph of this tap may have come before its info type.
        m_set.fillMissing(infoTypeFields());
    };
    m_infoTypeAnswered = false;
    sendScreenRequest(m_screen, m_hud, request);
}

QVariantMap TemporaryTaskPhotos::infoTypeFields() const
{
    return {{QStringLiteral("infoType"), m_infoType}, {QStringLiteral("infoTypeName"), m_infoTypeName}};
}

void TemporaryTaskPhotos::setEditable(bool editable)
{
    for (PhotoView *strip : m_photoView->photoViews())
        strip->imageView()->setEnabled(editable);
}

void TemporaryTaskPhotos::photoOwnerWillTakePhoto(const QVariantMap &documentType)
{
    m_documentType = documentType;
    // Asked at every tap, while the source sheet shows: the back end may have changed it since
    // the last photograph.
    getInfoType();
}

bool TemporaryTaskPhotos::photoOwnerListsFile(const QString &fileName) const
{
    return m_set.contains(fileName);
}

void TemporaryTaskPhotos::photoOwnerDidTakePhoto(const QString &fileName, const QVariantMap &documentType)
{
    QVariantMap fields {{QStringLiteral("serviceIP"), UserRecord::stored().serverUrl()}};
    // The info type of this tap, when its answer is in; else the answer brings it.
    if (m_infoTypeKnown && m_infoTypeAnswered)
        fields.insert(infoTypeFields());
    m_set.add(fileName, documentType, fields);
}

bool TemporaryTaskPhotos::photoOwnerDidRemovePhoto(const QString &fileName)
{
    m_set.remove(fileName);
    return true;
}
