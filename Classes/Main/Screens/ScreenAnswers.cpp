#include "ScreenAnswers.h"

#include "ScreenRequest.h"

namespace ScreenAnswers {

void showRefusals(ScreenRequest &request, const QString &textKey)
{
    request.statusInfoKey = textKey;
    request.showsExpiredText = true;
    request.hideDelay = AnswerDelay;
    request.failureDelay = FailureDelay;
}

} // namespace ScreenAnswers
