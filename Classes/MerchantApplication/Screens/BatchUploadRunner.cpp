/*
 * Drives one bulk upload from the saved-applications list. treatySubmit checks completeness,
 * starts a fresh position request when the list has no fix, and asks for the network. The sheet's
 * answer calls submitTreatyInfo, which takes the position (ending that request) and starts a
 * BatchUpload under OneAtATime. ended shows the outcome on the overlay, raises alerts for
 * held-back applications and emits finished. A resend of texts in doubt goes through
 * submitTreatyInfo again, with the same network and resendInDoubt set.
 */
#include "BatchUploadRunner.h"

#include "AlertView.h"
#include "ApplicationDraft.h"
#include "LocationManager.h"
#include "PhotoUploadOverlay.h"
#include "ProgressHud.h"
#include "ScreenRequest.h"
#include "SiteLocation.h"
#include "SiteQuestions.h"
#include "SubmissionEnding.h"
#include "SuccessMessage.h"
#include "ViewController.h"

namespace {

// The delay passed to showOverlayText for the busy and storage notices.
constexpr double NoticeDelay = 0.5;

QStringList namesOf(const BatchUpload::Result &result, const QStringList &ids)
{
    QStringList names;
    for (const QString &id : ids) {
        const QString name = result.names.value(id).toString();
        // An application saved without a base section has no merchant name: its id tells it.
        names << (name.isEmpty() ? id : name);
    }
    return names;
}

} // namespace

BatchUploadRunner::BatchUploadRunner(ViewController *screen, ListFix listFix)
    : QObject(screen), m_screen(screen), m_listFix(std::move(listFix))
{
}

QVariantMap BatchUploadRunner::position()
{
    // The list's fix wins, and a fresh reading is used only when the list has none and the reading
    // is valid. The fresh request is ended either way, whether the batch starts or the sheet is
    // cancelled.
    QVariantMap fix = m_listFix ? m_listFix() : QVariantMap();
    if (m_location) {
        if (fix.isEmpty()) {
            const QGeoPositionInfo fresh = m_location->location();
            fix = BatchUpload::locationInfo(fresh.isValid() ? std::optional(fresh.coordinate()) : std::nullopt);
        }
        m_location->stopUpdatingLocation();
        m_location->deleteLater();
        m_location = nullptr;
    }
    return fix;
}

QString BatchUploadRunner::uploadedText(int count)
{
    return QStringLiteral("已上传 %1 条进件").arg(count);
}

QString BatchUploadRunner::missingPhotosMessage(const QStringList &names)
{
    return QStringLiteral("以下申请的图片文件缺失，未上传，请重新拍照后再上传：\n%1").arg(names.join(QStringLiteral("、")));
}

QString BatchUploadRunner::incompleteMessage(const QStringList &applications)
{
    return QStringLiteral("以下申请信息不完整，不能上传，请补充后再上传：\n%1").arg(applications.join(QStringLiteral("\n")));
}

QString BatchUploadRunner::foreignFilesMessage(const QStringList &names)
{
    return QStringLiteral("以下申请记录的图片不是本申请拍摄的照片文件，记录可能已损坏，未上传。请打开申请重新拍照保存后再上传：\n%1")
        .arg(names.join(QStringLiteral("、")));
}

QString BatchUploadRunner::inDoubtMessage(const QStringList &names, bool answerLost)
{
    if (answerLost)
        return QStringLiteral("以下申请已发出，但没有收到后台的答复，无法确认后台是否已收到：\n%1\n重新上传可能使后台收到两份，是否重新上传？")
            .arg(names.join(QStringLiteral("、")));
    return QStringLiteral("以下申请上次上传时中断，无法确认后台是否已收到，本次未上传：\n%1\n是否重新上传？")
        .arg(names.join(QStringLiteral("、")));
}

ProgressHud *BatchUploadRunner::overlay()
{
    // The overlay is made on first need and then kept; the QPointer clears it if the screen
    // deletes it.
    if (!m_hud && m_screen)
        m_hud = new ProgressHud(m_screen.data());
    return m_hud;
}

void BatchUploadRunner::treatySubmit(const QStringList &recordIds)
{
    // A tap while a batch is out does nothing; tryStart in submitTreatyInfo covers a sheet
    // answered after another batch began.
    if (!m_screen || m_running.isBusy())
        return;
    // The batch is what was ticked when the upload was asked for.
    const QStringList ids = recordIds;
    // An incomplete application cannot go: the user hears which and what it lacks before being
    // asked for the network.
    if (const QStringList incomplete = ApplicationDraft::incompleteStored(ids); !incomplete.isEmpty()) {
        auto *alert = new AlertView(IncompleteTitle, incompleteMessage(incomplete), QStringLiteral("确定"));
        alert->show();
        return;
    }
    // The batch goes with the list's fix; a list without one gets a fresh one while the sheet is
    // up, which ends with the batch's start (or the list).
    if ((!m_listFix || m_listFix().isEmpty()) && !m_location) {
        m_location
            = SiteLocation::make(this, [](LocationManager *, const QGeoPositionInfo &, const QGeoPositionInfo &) {});
        m_location->startUpdatingLocation();
    }
    SiteQuestions::askNetwork(
        this, m_screen.data(), false,
        [this, ids](const SiteQuestions::Answers &answers) { submitTreatyInfo(ids, answers.uploadType, false); },
        [this] { (void)position(); });
}

void BatchUploadRunner::submitTreatyInfo(const QStringList &recordIds, int uploadType, bool resendInDoubt)
{
    if (!m_screen || !m_running.tryStart())
        return;
    BatchUpload::Order order;
    order.recordIds = recordIds;
    order.uploadType = uploadType;
    order.resendInDoubt = resendInDoubt;
    order.locationInfo = position();
    ProgressHud *hud = overlay();
    const PhotoUploadJob::ShowText show = PhotoUploadOverlay::showIn(hud);
    BatchUpload::start(order, this,
                       {show, m_running.finishing([this, uploadType](const BatchUpload::Result &result) {
                            ended(result, uploadType);
                        })});
}

void BatchUploadRunner::ended(const BatchUpload::Result &result, int uploadType)
{
    using Outcome = BatchUpload::Outcome;
    switch (result.outcome) {
    case Outcome::SignInExpired:
        // The session has run the expired sign-in already: once is enough.
        if (m_hud)
            m_hud->hide(true);
        Q_EMIT finished(result);
        return;
    case Outcome::Busy:
        showOverlayText(overlay(), QStringLiteral("申请正在上传，请稍候"), NoticeDelay);
        break;
    case Outcome::StoreProblem:
        showOverlayText(overlay(), QStringLiteral("申请记录无法保存，请检查存储空间"), NoticeDelay);
        break;
    case Outcome::Registered:
        // In place of the registration's own word: what the batch did, counted.
        if (!result.removed.isEmpty())
            SuccessMessage::show(overlay(), uploadedText(int(result.removed.size())));
        break;
    default:
        break;
    }
    // These alerts follow every outcome except the expired sign-in, each naming applications by
    // merchant name or, failing that, by id.
    if (!result.missingPhotos.isEmpty()) {
        auto *alert = new AlertView(MissingPhotosTitle, missingPhotosMessage(namesOf(result, result.missingPhotos)),
                                    QStringLiteral("确定"));
        alert->show();
    }
    if (!result.foreignFiles.isEmpty()) {
        auto *alert = new AlertView(ForeignFilesTitle, foreignFilesMessage(namesOf(result, result.foreignFiles)),
                                    QStringLiteral("确定"));
        alert->show();
    }
    if (!result.inDoubt.isEmpty()) {
        auto *alert = new AlertView(SubmissionEnding::InDoubtTitle,
                                    inDoubtMessage(namesOf(result, result.inDoubt),
                                                   result.outcome == BatchUpload::Outcome::TextFailed),
                                    QStringLiteral("取消"), {SubmissionEnding::ResendTitle});
        // The ids are copied into the handler because result is only borrowed for this call.
        const QStringList ids = result.inDoubt;
        connect(alert, &AlertView::clickedButtonAtIndex, this, [this, alert, ids, uploadType](int index) {
            // Said by the user: these texts go again, whether or not the back end has them.
            if (alert->buttonTitleAtIndex(index) == SubmissionEnding::ResendTitle)
                submitTreatyInfo(ids, uploadType, true);
        });
        alert->show();
    }
    // Emitted once the alerts are shown, without waiting for the user's answer to any of them.
    Q_EMIT finished(result);
}
