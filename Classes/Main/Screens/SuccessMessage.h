#pragma once

#include <QString>

#include <functional>

class ProgressHud;
class ViewController;

// How long the overlay holds a text that tells the user how something they did came out: a
// success, a refusal, a failure, a check that stopped them, a warning before they go on. It stays
// at least MinimumSeconds, or until the user taps it, whichever comes first; a failure as long as a
// success. A screen that wants a text to stay longer asks for more; nothing stays shorter.
namespace OutcomeText {

inline constexpr double MinimumSeconds = 2.0;

// The time a text asked to stay askedSeconds is held.
constexpr double seconds(double askedSeconds)
{
    return askedSeconds > MinimumSeconds ? askedSeconds : MinimumSeconds;
}

// Shows text alone in hud and holds it. Without an overlay, afterwards runs at once.
void show(ProgressHud *hud, const QString &text, double askedSeconds = 0, std::function<void()> afterwards = {});

// Holds what hud shows now (a screen that set its texts itself: a title with details, an
// offset): hidden after seconds(askedSeconds) or at a tap. afterwards (when set) runs once the
// text has gone, by its time or by a tap; a screen destroyed meanwhile takes the overlay and
// afterwards with it. Without an overlay, afterwards runs at once.
void hold(ProgressHud *hud, double askedSeconds = 0, std::function<void()> afterwards = {});

// show, then back from screen once the text has gone, unless the user has left it already.
void showThenPop(ViewController *screen, ProgressHud *hud, const QString &text);

} // namespace OutcomeText

// What a finished action tells the user it did ("已提交资料变更", "已上传 2 条进件"): the text alone
// in the screen's overlay, held as every outcome is (OutcomeText).
namespace SuccessMessage {

inline constexpr double Seconds = OutcomeText::MinimumSeconds;

// Shows text in hud; afterwards (when set) runs once the message has gone, by its time or by a
// tap. Without an overlay, afterwards runs at once. A screen destroyed meanwhile takes its overlay
// and afterwards with it.
void show(ProgressHud *hud, const QString &text, std::function<void()> afterwards = {});

// show, then back from screen once the message has gone, unless the user has left it already.
void showThenPop(ViewController *screen, ProgressHud *hud, const QString &text);

} // namespace SuccessMessage
