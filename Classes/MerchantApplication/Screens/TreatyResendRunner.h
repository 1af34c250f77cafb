#pragma once

#include "SubmissionJob.h"

#include <QString>

#include <functional>

class ProgressHud;
class ViewController;

// The collection form's "协议上传" for a returned application, on the screen's side of
// TreatyResend: the network sheet ("选择上传网络环境": "内网", "外网", "取消"), then the job with the
// form's overlay: "文字上传中" while the text travels, the back end's text once it took it, the
// photo steps' own texts after. A refused text shows its text, a text without an answer "请求出错",
// each for 0.3 s; -1 in any answer runs the expired sign-in; a second press while one runs is
// told to wait. Once the back end has the text, accepted() locks the form. When all is through,
// the form says SentText (SuccessMessage) and back() closes it once that has gone. Any other
// ending leaves the form as it is, and the next press goes on where this one stopped.
namespace TreatyResendRunner {

inline const QString SentText = QStringLiteral("已重新提交");

// order: the job's order for the network the user chose (0 intranet, 1 extranet).
using OrderFor = std::function<SubmissionJob::Order(int uploadType)>;

void run(ViewController *form, ProgressHud *hud, OrderFor order, std::function<void()> accepted,
         std::function<void()> back);

} // namespace TreatyResendRunner
