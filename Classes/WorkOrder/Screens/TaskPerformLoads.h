#pragma once

#include "TaskPerformSession.h"

#include <functional>

class ProgressHud;
class ViewController;

// The perform screen's loads on their way and what the user reads of them: the form's request
// says "正在获取模板数据"; a refused photograph template opens the alert "拍照模板尚未配置", a
// refused form shows the back end's reason, refused fault lists stay as they were; a failure or
// an answer without what was asked for says "请求出错". loaded runs once the session keeps the
// answer. Each load that did not end loaded is asked again when its page is selected again.
namespace TaskPerformLoads {

void send(ViewController *screen, ProgressHud *hud, TaskPerformSession &session, TaskPerformSession::Load load,
          std::function<void(TaskPerformSession::Load)> loaded);

} // namespace TaskPerformLoads
