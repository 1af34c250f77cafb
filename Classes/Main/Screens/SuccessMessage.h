#pragma once

#include <QString>

#include <functional>

class ProgressHud;
class ViewController;

// What a finished action tells the user it did ("已提交资料变更", "已上传 2 条进件"): the text alone
// in the screen's overlay, for Seconds or until the user taps it, whichever comes first. Every
// action's success is said this way, so that none flashes by too fast to be read.
namespace SuccessMessage {

inline constexpr double Seconds = 2.0;

// Shows text in hud; afterwards (when set) runs once the message has gone, by its time or by a
// tap. Without an overlay, afterwards runs at once. A screen destroyed meanwhile takes its overlay
// and afterwards with it.
void show(ProgressHud *hud, const QString &text, std::function<void()> afterwards = {});

// show, then back from screen once the message has gone, unless the user has left it already.
void showThenPop(ViewController *screen, ProgressHud *hud, const QString &text);

} // namespace SuccessMessage
