/*
 * Runs the on-site alert and then the network sheet, turning their button touches into one
 * Answered or Cancelled call. ask's click handler passes the yes/no answer on to askNetwork. Each
 * step also watches its widget's destruction, so a dialog taken away without an answer still
 * cancels. Flags shared by the two handlers of one dialog keep a click and a destruction from both
 * reporting.
 */
#include "SiteQuestions.h"

#include "ActionSheet.h"
#include "AlertView.h"
#include "PhotoUploadProtocol.h"

#include <QPointer>

#include <memory>

namespace SiteQuestions {

namespace {

const QString kIntranet = QStringLiteral("内网");
const QString kExtranet = QStringLiteral("外网");

} // namespace

void askNetwork(QObject *context, QWidget *sheetOver, bool atSite, Answered answered, Cancelled cancelled)
{
    auto *sheet = new ActionSheet(NetworkTitle, QStringLiteral("取消"), QString(), {kIntranet, kExtranet});
    const QPointer<QObject> guard(context);
    auto done = std::make_shared<bool>(false);
    QObject::connect(sheet, &ActionSheet::didDismissWithButtonIndex, sheet,
                     [sheet, guard, done, atSite, answered, cancelled](int index) {
                         if (*done)
                             return;
                         *done = true;
                         // A context destroyed meanwhile silences both callbacks, though done is
                         // still set.
                         if (!guard)
                             return;
                         const QString title = sheet->buttonTitleAtIndex(index);
                         // The choice is read by its title, so 取消 or any other button falls
                         // through to cancelled.
                         if (title == kIntranet || title == kExtranet) {
                             if (answered)
                                 answered({atSite, title == kIntranet ? PhotoUploadProtocol::Intranet
                                                                      : PhotoUploadProtocol::Extranet});
                         } else if (cancelled) {
                             cancelled();
                         }
                     });
    // Taken away without an answer: the screen may ask again.
    QObject::connect(sheet, &QObject::destroyed, [guard, done, cancelled] {
        if (*done)
            return;
        *done = true;
        if (guard && cancelled)
            cancelled();
    });
    sheet->showInView(sheetOver);
}

void ask(QObject *context, int alertTag, QWidget *sheetOver, Answered answered, Cancelled cancelled)
{
    auto *alert = AlertView::yesNoQuestion(OnSiteTitle);
    alert->setTag(alertTag);
    const QPointer<QObject> guard(context);
    const QPointer<QWidget> over(sheetOver);
    // Only a click marks chosen. After a click the network question owns the cancellation, so the
    // alert's own destruction stays quiet.
    auto chosen = std::make_shared<bool>(false);
    QObject::connect(alert, &AlertView::clickedButtonAtIndex, alert,
                     [guard, over, chosen, answered, cancelled](int index) {
                         *chosen = true;
                         if (!guard)
                             return;
                         // Any button other than YesIndex answers "not on site".
                         const bool atSite = index == AlertView::YesIndex;
                         askNetwork(guard, over, atSite, answered, cancelled);
                     });
    QObject::connect(alert, &QObject::destroyed, [guard, chosen, cancelled] {
        if (!*chosen && guard && cancelled)
            cancelled();
    });
    alert->show();
}

} // namespace SiteQuestions
