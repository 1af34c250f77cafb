/*
 * Builds two pieces of the collection form's look: the returned-reason strip, a filled label with
 * text only when there is a reason, and the hint overlay, which is placed at an offset, pulled up
 * if it would cover the bottom bar, and reset once it hides.
 */
#include "CollectLook.h"

#include "ProgressHud.h"
#include "ScreenLook.h"
#include "ShownText.h"
#include "SuccessMessage.h"

#include <QLabel>
#include <QPointer>

namespace CollectLook {

QLabel *returnReason(QWidget *form, const QString &reason)
{
    QLabel *label = ScreenLook::plainLabel(QString(), form);
    label->setObjectName(QStringLiteral("returnReasonLabel"));
    label->setContentsMargins(15, 0, 15, 0);
    label->setAutoFillBackground(true);
    ScreenLook::fill(label, QColor(255, 243, 224));
    ScreenLook::setTextLook(label, QColor(150, 75, 0), 15);
    // An empty reason still yields a label, hidden and without text, so the caller can always
    // place it.
    label->setVisible(!reason.isEmpty());
    if (!reason.isEmpty())
        label->setText(QStringLiteral("退回原因：") + ShownText::shortened(reason));
    return label;
}

void showHint(ProgressHud *hud, const CollectTemplate::Hint &hint, int yOffset, int maxBottom, double delay)
{
    if (!hud)
        return;
    hud->setMode(ProgressHud::Mode::Text);
    hud->setLabelText(hint.title);
    hud->setDetailsLabelText(hint.detail);
    hud->setYOffset(yOffset);
    hud->show(true);
    hud->raise();
    // The panel is shown first so its geometry is known; e.g. a panel bottom of 620 with maxBottom
    // 600 gives an overlap of 20, and the offset moves up by 20.
    const int overlap = hud->panelGeometry().bottom() - maxBottom;
    if (overlap > 0)
        hud->setYOffset(yOffset - overlap);
    OutcomeText::hold(hud, delay);
    const QPointer<ProgressHud> shown(hud);
    // The helper is a child of hud, so the connection ends with the overlay; it deletes itself
    // after the first wasHidden, so the reset runs once and later texts keep their own offsets.
    auto *once = new QObject(hud);
    QObject::connect(hud, &ProgressHud::wasHidden, once, [shown, once] {
        if (shown) {
            shown->setDetailsLabelText(QString());
            shown->setYOffset(0);
        }
        once->deleteLater();
    });
}

} // namespace CollectLook
