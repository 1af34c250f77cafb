#include "ScreenAnswers.h"

#include "ProgressHud.h"
#include "RemoteListModel.h"
#include "ScreenRequest.h"

#include <QPointer>

namespace ScreenAnswers {

void showRefusals(ScreenRequest &request, const QString &textKey)
{
    request.statusInfoKey = textKey;
    request.showsExpiredText = true;
    request.hideDelay = AnswerDelay;
    request.failureDelay = FailureDelay;
}

namespace {

// Follows one list for its overlay: the newest query's overlay settings, shown once its answer
// is in. Only the newest query is ever answered, so the settings are always that answer's.
class ListOverlayFollower : public QObject
{
public:
    explicit ListOverlayFollower(RemoteListModel *model) : QObject(model)
    {
        setObjectName(QStringLiteral("listOverlayFollower"));
        connect(model, &RemoteListModel::finished, this, [this](const RemoteCall::Result &result) { show(result); });
    }

    QPointer<ProgressHud> hud;
    ListOverlay overlay;

private:
    void show(const RemoteCall::Result &result)
    {
        switch (result.outcome) {
        case RemoteCall::Succeeded:
            // A success may come without a word: no empty panel then.
            if (const QString text = overlay.successText.isEmpty() ? result.statusInfo() : overlay.successText;
                overlay.showsSuccessText && !text.isEmpty())
                showOverlayText(hud, text, overlay.answerDelay);
            else if (hud && !overlay.loadingText.isEmpty())
                hud->hide(true);
            return;
        case RemoteCall::Refused:
            say(overlay.refusedText.isEmpty() ? result.statusInfo() : overlay.refusedText, overlay.answerDelay);
            return;
        case RemoteCall::Expired:
            // The session has put up the sign-in; the list still says why.
            say(result.statusInfo(), AnswerDelay);
            return;
        case RemoteCall::Failed:
            say(result.statusInfo(), FailureDelay);
            return;
        }
    }

    // A quiet refresh follows an action whose outcome the overlay may still be saying: its own
    // text waits until that one has been read.
    void say(const QString &text, double delay)
    {
        if (hud && overlay.loadingText.isEmpty() && hud->isShowing() && hud->mode() == ProgressHud::Mode::Text) {
            connect(hud, &ProgressHud::wasHidden, this, [hud = hud, text, delay] { showOverlayText(hud, text, delay); },
                    Qt::SingleShotConnection);
            return;
        }
        showOverlayText(hud, text, delay);
    }
};

} // namespace

void refreshList(RemoteListModel *model, ProgressHud *hud, RemoteCall::Request request, const ListOverlay &overlay)
{
    static const QString name = QStringLiteral("listOverlayFollower");
    auto *follower = static_cast<ListOverlayFollower *>(model->findChild<QObject *>(name, Qt::FindDirectChildrenOnly));
    if (!follower)
        follower = new ListOverlayFollower(model);
    follower->hud = hud;
    follower->overlay = overlay;
    if (hud && !overlay.loadingText.isEmpty()) {
        hud->setMode(ProgressHud::Mode::Indeterminate);
        hud->setLabelText(overlay.loadingText);
        hud->show(true);
    }
    model->refresh(std::move(request));
}

} // namespace ScreenAnswers
