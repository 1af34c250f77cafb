#include "BatchUploadRunner.h"

#include "AlertView.h"
#include "ApplicationDraft.h"
#include "ExitToLogin.h"
#include "LocationManager.h"
#include "PhotoUploadOverlay.h"
#include "ProgressHud.h"
#include "ScreenRequest.h"
#include "SiteLocation.h"
#include "SiteQuestions.h"
#include "ViewController.h"

namespace {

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

BatchUploadRunner::BatchUploadRunner(ViewController *screen)
    : QObject(screen), m_screen(screen)
{
    // The batch sends where the device is; the last fix is enough.
    m_location = SiteLocation::make(this, [](LocationManager *, const QGeoPositionInfo &, const QGeoPositionInfo &) {});
    m_location->startUpdatingLocation();
}

QString BatchUploadRunner::missingPhotosMessage(const QStringList &names)
{
    return QStringLiteral("以下申请的图片文件缺失，未上传，请重新拍照后再上传：\n%1").arg(names.join(QStringLiteral("、")));
}

QString BatchUploadRunner::incompleteMessage(const QStringList &applications)
{
    return QStringLiteral("以下申请信息不完整，不能上传，请补充后再上传：\n%1").arg(applications.join(QStringLiteral("\n")));
}

QString BatchUploadRunner::inDoubtMessage(const QStringList &names)
{
    return QStringLiteral("以下申请上次上传时中断，无法确认后台是否已收到，本次未上传：\n%1\n是否重新上传？")
        .arg(names.join(QStringLiteral("、")));
}

ProgressHud *BatchUploadRunner::overlay()
{
    if (!m_hud && m_screen)
        m_hud = new ProgressHud(m_screen.data());
    return m_hud;
}

void BatchUploadRunner::treatySubmit(const QStringList &recordIds)
{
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
    SiteQuestions::askNetwork(this, m_screen.data(), false, [this, ids](const SiteQuestions::Answers &answers) {
        submitTreatyInfo(ids, answers.uploadType, false);
    });
}

void BatchUploadRunner::submitTreatyInfo(const QStringList &recordIds, int uploadType, bool resendInDoubt)
{
    if (!m_screen || !m_running.tryStart())
        return;
    BatchUpload::Order order;
    order.recordIds = recordIds;
    order.uploadType = uploadType;
    order.resendInDoubt = resendInDoubt;
    const QGeoPositionInfo position = m_location->location();
    order.locationInfo = BatchUpload::locationInfo(position.isValid() ? std::optional(position.coordinate())
                                                                      : std::nullopt);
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
        if (m_hud)
            m_hud->hide(true);
        if (m_screen)
            exitToLogin(m_screen);
        Q_EMIT finished(result);
        return;
    case Outcome::Busy:
        showOverlayText(overlay(), QStringLiteral("申请正在上传，请稍候"), NoticeDelay);
        break;
    case Outcome::StoreProblem:
        showOverlayText(overlay(), QStringLiteral("申请记录无法保存，请检查存储空间"), NoticeDelay);
        break;
    default:
        break;
    }
    if (!result.missingPhotos.isEmpty()) {
        auto *alert = new AlertView(MissingPhotosTitle, missingPhotosMessage(namesOf(result, result.missingPhotos)),
                                    QStringLiteral("确定"));
        alert->show();
    }
    if (!result.inDoubt.isEmpty()) {
        auto *alert = new AlertView(InDoubtTitle, inDoubtMessage(namesOf(result, result.inDoubt)),
                                    QStringLiteral("取消"), {ResendTitle});
        const QStringList ids = result.inDoubt;
        connect(alert, &AlertView::clickedButtonAtIndex, this, [this, alert, ids, uploadType](int index) {
            // Said by the user: these texts go again, whether or not the back end has them.
            if (alert->buttonTitleAtIndex(index) == ResendTitle)
                submitTreatyInfo(ids, uploadType, true);
        });
        alert->show();
    }
    Q_EMIT finished(result);
}
