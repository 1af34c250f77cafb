#pragma once

#include "RemoteCall.h"
#include "SuccessMessage.h"

#include <QString>

class ProgressHud;
class RemoteListModel;
struct ScreenRequest;

// The answers screens take alike, on top of the request road's own branches.
namespace ScreenAnswers {

// How long a screen shows an answer's text, and a failure's: as long as any outcome.
constexpr double AnswerDelay = OutcomeText::MinimumSeconds;
constexpr double FailureDelay = OutcomeText::MinimumSeconds;

// A refusal shows the back end's text (under textKey) for AnswerDelay, and so does an expired
// sign-in after the session's action; a failure shows the failure text for FailureDelay. Handlers
// that must do more are set after this.
void showRefusals(ScreenRequest &request, const QString &textKey = QStringLiteral("statusInfo"));

// What a list's overlay shows of a query.
struct ListOverlay
{
    // Shown while the query is out; empty: the overlay is left as it is (a quiet refresh).
    QString loadingText {};
    // Whether a success shows the answer's text; a quiet refresh says nothing when it went well.
    bool showsSuccessText = true;
    // What a success says in place of the answer's text; empty: the answer's.
    QString successText {};
    // What a refusal says in place of the answer's text; empty: the answer's.
    QString refusedText {};
    // How long a success's or a refusal's text stays; an expired sign-in's stays AnswerDelay and a
    // failure's FailureDelay.
    double answerDelay = AnswerDelay;
};

// Sends a list's query with the screen's overlay (hud may be null: nothing is shown). The rows
// are the model's business (RemoteListModel); what else a screen does with an answer it does on
// the model's finished signal.
void refreshList(RemoteListModel *model, ProgressHud *hud, RemoteCall::Request request, const ListOverlay &overlay = {});

} // namespace ScreenAnswers
