#pragma once

#include <QString>

#include <functional>

class QObject;
class QWidget;

// The two questions before a submission's photographs travel: "是否在现场" (an alert with "否" and
// "是") and the network ("选择上传网络环境", a sheet with "内网", "外网" and "取消"). A screen whose
// text has been accepted already asks only the network: the on-site answer went with the text.
//
// Exactly one of the callbacks runs, and only while context lives: answered with the on-site
// answer and the upload type (0 intranet, 1 extranet), or cancelled when the sheet's "取消" is
// touched or the sheet goes without an answer (the window closed).
namespace SiteQuestions {

inline const QString OnSiteTitle = QStringLiteral("是否在现场");
inline const QString NetworkTitle = QStringLiteral("选择上传网络环境");

struct Answers
{
    bool atSite = false;
    int uploadType = 0;
};

using Answered = std::function<void(const Answers &answers)>;
using Cancelled = std::function<void()>;

// Both questions; the alert carries alertTag, the sheet shows over sheetOver.
void ask(QObject *context, int alertTag, QWidget *sheetOver, Answered answered, Cancelled cancelled = {});
// The network only; answers.atSite is atSite as given.
void askNetwork(QObject *context, QWidget *sheetOver, bool atSite, Answered answered, Cancelled cancelled = {});

} // namespace SiteQuestions
