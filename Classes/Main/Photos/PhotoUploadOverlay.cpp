#include "PhotoUploadOverlay.h"

#include "ProgressHud.h"

#include <QPointer>

namespace PhotoUploadOverlay {

PhotoUploadJob::ShowText showIn(ProgressHud *hud)
{
    return [hud = QPointer<ProgressHud>(hud)](const QString &text, double hideAfterSeconds) {
        if (!hud)
            return;
        hud->setMode(hideAfterSeconds < 0 ? ProgressHud::Mode::Indeterminate : ProgressHud::Mode::Text);
        hud->setLabelText(text);
        hud->show(true);
        if (hideAfterSeconds >= 0)
            hud->hide(true, hideAfterSeconds);
    };
}

} // namespace PhotoUploadOverlay
