#include "PhotoUploadOverlay.h"

#include "ProgressHud.h"
#include "SuccessMessage.h"

#include <QPointer>

namespace PhotoUploadOverlay {

PhotoUploadJob::ShowText showIn(ProgressHud *hud)
{
    return [hud = QPointer<ProgressHud>(hud)](const QString &text, double hideAfterSeconds) {
        if (!hud)
            return;
        // An outcome is held as every outcome is; a step under way keeps its spinner.
        if (hideAfterSeconds >= 0) {
            OutcomeText::show(hud, text, hideAfterSeconds);
            return;
        }
        hud->setMode(ProgressHud::Mode::Indeterminate);
        hud->setLabelText(text);
        hud->show(true);
    };
}

} // namespace PhotoUploadOverlay
