#pragma once

#include <QString>

class ProgressHud;
class ViewController;
struct ScreenRequest;

// The answers screens take alike, on top of the request road's own branches.
namespace ScreenAnswers {

// How long a screen shows an answer's text, and a failure's.
constexpr double AnswerDelay = 0.5;
constexpr double FailureDelay = 0.3;

// Another status shows the back end's text (under textKey) for AnswerDelay, after the expired
// sign-in's action for -1; a failure shows "请求出错" for FailureDelay. Handlers that must do more
// are set after this.
void showRefusals(ScreenRequest &request, ViewController *screen, ProgressHud *hud,
                  const QString &textKey = QStringLiteral("statusInfo"));

// Some actions answer without a "status" (the colleague lookup): such an answer that carries its
// list (listKey) is taken as a success, so only a status that is there and not 1 refuses. The
// request's onSuccess and onOtherStatus must be set before this is applied.
void acceptListWithoutStatus(ScreenRequest &request, const QString &listKey);

} // namespace ScreenAnswers
