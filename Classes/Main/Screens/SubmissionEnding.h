#pragma once

#include "SubmissionJob.h"

class ProgressHud;
class ViewController;

// What a screen shows when its submission ended before the photographs: the back end's text of a
// refused text, the request failure text for a text without an answer, the storage problem of a
// journal that could not be written, that the photographs are on their way already (a restart
// sends them), the photographs an accepted text names that are gone, or the expired sign-in. The
// photo steps say their own endings as they go. True when the ending was one of these.
bool showSubmissionEnding(ViewController *screen, ProgressHud *hud, const SubmissionJob::Result &result,
                          double refusedDelay, double failedDelay);
