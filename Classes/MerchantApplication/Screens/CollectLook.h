#pragma once

#include "CollectTemplate.h"

#include <QString>

class ProgressHud;
class QLabel;
class QWidget;

// The collection form's own pieces of look.
namespace CollectLook {

// The strip that names why the back office returned the application, on form; hidden when there
// is no reason.
QLabel *returnReason(QWidget *form, const QString &reason);

// The hint once the sections are built: yOffset from the centre, but with its panel's bottom no
// lower than maxBottom (the button's bar stays clear), held as every outcome is (OutcomeText:
// delay when that is longer than the least time, and until a tap at most). The overlay then goes
// on with other texts centred and without the hint's detail.
void showHint(ProgressHud *hud, const CollectTemplate::Hint &hint, int yOffset, int maxBottom, double delay);

} // namespace CollectLook
