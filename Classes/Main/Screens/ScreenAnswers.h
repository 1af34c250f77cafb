#pragma once

#include <QString>

struct ScreenRequest;

// The answers screens take alike, on top of the request road's own branches.
namespace ScreenAnswers {

// How long a screen shows an answer's text, and a failure's.
constexpr double AnswerDelay = 0.5;
constexpr double FailureDelay = 0.3;

// A refusal shows the back end's text (under textKey) for AnswerDelay, and so does an expired
// sign-in after the session's action; a failure shows the failure text for FailureDelay. Handlers
// that must do more are set after this.
void showRefusals(ScreenRequest &request, const QString &textKey = QStringLiteral("statusInfo"));

} // namespace ScreenAnswers
