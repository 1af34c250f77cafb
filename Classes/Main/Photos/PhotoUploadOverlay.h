#pragma once

#include "PhotoUploadJob.h"

class ProgressHud;

// Where a screen shows a PhotoUploadJob's texts: in its progress overlay. The job itself needs no
// widget, so the overlay is attached here, on the screens' side.
namespace PhotoUploadOverlay {

// A spinner while a step is under way, the text alone for an outcome, held as every outcome is
// (OutcomeText).
// Nothing happens once the overlay is gone.
PhotoUploadJob::ShowText showIn(ProgressHud *hud);

} // namespace PhotoUploadOverlay
