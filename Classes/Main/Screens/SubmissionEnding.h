#pragma once

#include "SubmissionJob.h"

#include <QString>

#include <functional>

class ProgressHud;
class ViewController;

// What a screen shows when its submission ended before the photographs: the back end's text of a
// refused text, a text that never left (no question: the next tap sends it), the storage problem of a journal that could not be written, that the photographs
// are on their way already (a restart sends them), files that are not the record's photographs,
// the photographs an accepted text names that are gone, or the expired sign-in. A text in doubt (its answer lost) is said with the question whether to
// send it again ("上次上传中断" / "重新上传"); only that answer calls resendInDoubt, which starts
// the same submission with Order::resendInDoubt. The photo steps say their own endings as they
// go. True when the ending was one of these.
bool showSubmissionEnding(ViewController *screen, ProgressHud *hud, const SubmissionJob::Result &result,
                          double refusedDelay, std::function<void()> resendInDoubt);

namespace SubmissionEnding {
inline const QString InDoubtTitle = QStringLiteral("上次上传中断");
inline const QString ResendTitle = QStringLiteral("重新上传");
QString inDoubtMessage();
} // namespace SubmissionEnding
