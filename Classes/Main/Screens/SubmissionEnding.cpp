#include "SubmissionEnding.h"

#include "AnswerEnvelope.h"
#include "ExitToLogin.h"
#include "ProgressHud.h"
#include "ScreenRequest.h"

namespace {

QString photosMissingText(const QStringList &fileNames)
{
    return QStringLiteral("照片文件已丢失，无法上传：") + fileNames.join(QStringLiteral("、"));
}

} // namespace

bool showSubmissionEnding(ViewController *screen, ProgressHud *hud, const SubmissionJob::Result &result,
                          double refusedDelay, double failedDelay)
{
    using Outcome = SubmissionJob::Outcome;
    switch (result.outcome) {
    case Outcome::TextRefused:
        showOverlayText(hud, result.statusInfo, refusedDelay);
        return true;
    case Outcome::TextFailed:
        showOverlayText(hud, AnswerEnvelope::requestFailedText(), failedDelay);
        return true;
    case Outcome::Busy:
        showOverlayText(hud, QStringLiteral("照片正在上传，请稍候"), refusedDelay);
        return true;
    case Outcome::NotKept:
        showOverlayText(hud, QStringLiteral("提交记录无法保存，请检查存储空间"), refusedDelay);
        return true;
    case Outcome::PhotosMissing:
        // The back end has the text; the user learns which files it still waits for.
        showOverlayText(hud, photosMissingText(result.missingFiles), refusedDelay);
        return true;
    case Outcome::SignInExpired:
        if (hud)
            hud->hide(true);
        exitToLogin(screen);
        return true;
    default:
        return false;
    }
}
