#include "ScreenAnswers.h"

#include "AnswerEnvelope.h"
#include "ExitToLogin.h"
#include "ProgressHud.h"
#include "ScreenRequest.h"

#include <QPointer>

#include <memory>

namespace ScreenAnswers {

void showRefusals(ScreenRequest &request, ViewController *screen, ProgressHud *hud, const QString &textKey)
{
    request.handlesExpired = false;
    request.statusInfoKey = textKey;
    // The request road calls these only while the screen lives; its overlay may have gone.
    const auto overlay = std::make_shared<QPointer<ProgressHud>>(hud);
    request.onOtherStatus = [screen, overlay, textKey](const AnswerEnvelope &answer) {
        if (answer.expired())
            ::exitToLogin(screen);
        showOverlayText(*overlay, answer.statusInfo(textKey), AnswerDelay);
    };
    request.onFailure = [overlay](const QString &) {
        showOverlayText(*overlay, QStringLiteral("请求出错"), FailureDelay);
    };
}

void acceptListWithoutStatus(ScreenRequest &request, const QString &listKey)
{
    Q_ASSERT(request.onSuccess && request.onOtherStatus);
    request.onOtherStatus
        = [success = request.onSuccess, other = request.onOtherStatus, listKey](const AnswerEnvelope &answer) {
              if (answer.isObject() && !answer.object().contains(QStringLiteral("status"))
                  && answer.value(listKey).isArray()) {
                  success(answer.acceptedWithoutStatus());
                  return;
              }
              other(answer);
          };
}

} // namespace ScreenAnswers
