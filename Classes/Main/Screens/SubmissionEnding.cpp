#include "SubmissionEnding.h"

#include "AlertView.h"
#include "AnswerEnvelope.h"
#include "ProgressHud.h"
#include "ScreenRequest.h"
#include "ViewController.h"

#include <QPointer>

QString SubmissionEnding::inDoubtMessage()
{
    return QStringLiteral("上次提交已发出，但没有收到后台的答复，无法确认后台是否已收到。\n重新上传可能使后台收到两份，是否重新上传？");
}

namespace {

QString photosMissingText(const QStringList &fileNames)
{
    return QStringLiteral("照片文件已丢失，无法上传：") + fileNames.join(QStringLiteral("、"));
}

} // namespace

bool showSubmissionEnding(ViewController *screen, ProgressHud *hud, const SubmissionJob::Result &result,
                          double refusedDelay, std::function<void()> resendInDoubt)
{
    using Outcome = SubmissionJob::Outcome;
    switch (result.outcome) {
    case Outcome::TextRefused:
        showOverlayText(hud, result.statusInfo, refusedDelay);
        return true;
    case Outcome::InDoubt: {
        if (hud)
            hud->hide(true);
        auto *alert = new AlertView(SubmissionEnding::InDoubtTitle, SubmissionEnding::inDoubtMessage(),
                                    QStringLiteral("取消"), {SubmissionEnding::ResendTitle});
        const QPointer<ViewController> asking(screen);
        QObject::connect(alert, &AlertView::clickedButtonAtIndex, alert,
                         [alert, asking, resend = std::move(resendInDoubt)](int index) {
                             // Said by the user: the text goes again, whether or not the back end
                             // has it.
                             if (asking && resend && alert->buttonTitleAtIndex(index) == SubmissionEnding::ResendTitle)
                                 resend();
                         });
        alert->show();
        return true;
    }
    case Outcome::NotSent:
        // Nothing left the tablet: no question to ask, the next tap sends it.
        showOverlayText(hud, AnswerEnvelope::notSentText(), refusedDelay);
        return true;
    case Outcome::Busy:
        showOverlayText(hud, QStringLiteral("照片正在上传，请稍候"), refusedDelay);
        return true;
    case Outcome::NotKept:
        showOverlayText(hud, QStringLiteral("提交记录无法保存，请检查存储空间"), refusedDelay);
        return true;
    case Outcome::FilesRefused:
        showOverlayText(hud, QStringLiteral("图片文件名无效，未上传，请重新拍照"), refusedDelay);
        return true;
    case Outcome::PhotosMissing:
        // The back end has the text; the user learns which files it still waits for.
        showOverlayText(hud, photosMissingText(result.missingFiles), refusedDelay);
        return true;
    case Outcome::SignInExpired:
        // The session has run the expired sign-in already: once is enough.
        if (hud)
            hud->hide(true);
        return true;
    default:
        return false;
    }
}
