#pragma once

#include "TaskPageValues.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

// The record a performed work order is submitted as: one dictionary, keyed by what the template's
// steps collected. Each step's values are read by its own code, wherever it stands in the
// template; values of another page than the code's add nothing.
//
//   code  key                                       from
//   2     "taskpicfeedbackinfos"                    the photograph entries (absent until the
//                                                   photograph template came; entries left
//                                                   without a photograph are not sent)
//   3     "taskfeedbackinfo", "devicefeedbackinfos", "terminalfeedbackinfos"
//   5     "taskSatisfiedfeedbackinfo"   7 "signforfeedbackinfo"   8 "advicefeedbackinfo"
//   13    "deviceFaultinfo"             15 "feedbackInfo"         16 "defineInfo"
//   always "locationInfo" {"latitude", "longitude"}
//
// Pages 1, 4, 6 and 9 and codes without a page add nothing. The positions are the first fix when
// the user is on site and it has come; otherwise empty texts. The dates the pages send are the
// submission's ("now").
namespace TaskSubmitInfo {

struct Step
{
    int code = 0;
    TaskPageValues::Page values;
};

struct Input
{
    QList<Step> steps; // template order
    QVariantMap task; // the work order's detail record
    QString userId;
    QString orgId;
    QString feedbackId; // "taskFeedBackId"
    bool isAtScene = false;
    QString gpsLatitude; // SiteFix texts; null before the first fix
    QString gpsLongitude;
    bool photoTemplateLoaded = false;
    QVariantList taskPicList;
    QString signImageName; // empty before a signature
    QDateTime now;
};

QVariantMap getAllInfo(const Input &input);

// The keys every feedback record carries: "taskFeedBackId", "userId", "taskId", "branchTaskId",
// "taskNo", "orgId". Later keys of the same name replace what the page put there.
QVariantMap addBaseInfo(QVariantMap info, const Input &input);

} // namespace TaskSubmitInfo
