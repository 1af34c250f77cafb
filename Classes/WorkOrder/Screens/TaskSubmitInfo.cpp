/*
 * Builds the feedback record that a work order's submission sends, as one map keyed by section
 * name. getAllInfo walks the input's steps in order and, by each step's action code, asks that
 * step's page for its values; the construction, satisfaction, sign-for and advice sections also
 * get the shared identifiers through addBaseInfo. The construction step adds device and terminal
 * lists besides its own section. A step whose page is not of the type its code expects adds
 * nothing. Every record ends with a locationInfo section, whose coordinates are empty text unless
 * the user is on site and a fix is known.
 */
#include "TaskSubmitInfo.h"

#include "AdviceBackView.h"
#include "DefineView.h"
#include "FaultFeedBackView.h"
#include "FeedBackInfoView.h"
#include "PhotoSet.h"
#include "SatisfactionBackView.h"
#include "SigninBackView.h"
#include "TaskAction.h"
#include "TaskFeedBackView.h"

namespace TaskSubmitInfo {

namespace {

// The position as sent: the fix when on site and known, else an empty text.
QString position(const Input &input, const QString &value)
{
    // Off site, or with a null coordinate (no fix), the position is sent as an empty text; an
    // empty but non-null fix value passes through as it is.
    return input.isAtScene && !value.isNull() ? value : QStringLiteral("");
}

// Writes three sections. The feedback info carries the base identifiers plus six fields copied
// from the task, and each coordinate goes under two keys with the same value.
void addConstruction(QVariantMap &record, TaskFeedBackView *page, const Input &input)
{
    QVariantMap info = addBaseInfo(page->getTaskFeedBackInfo(), input);
    for (const char *key : {"reqNo", "branchManagerId", "managerName", "merchantNo", "startDate", "customerId"})
        info.insert(QLatin1String(key), input.task.value(QLatin1String(key)));
    const QString latitude = position(input, input.gpsLatitude);
    const QString longitude = position(input, input.gpsLongitude);
    info.insert(QStringLiteral("latitude"), latitude);
    info.insert(QStringLiteral("oriLatitude"), latitude);
    info.insert(QStringLiteral("longitude"), longitude);
    info.insert(QStringLiteral("oriLongitude"), longitude);
    record.insert(QStringLiteral("taskfeedbackinfo"), info);

    QVariantList devices;
    // Each device row is a copy of the page's row with the task's branchTaskTypeId added; the
    // page's own list is left as it was.
    for (const QVariant &row : page->deviceInfoArr()) {
        QVariantMap device = row.toMap();
        device.insert(QStringLiteral("branchTaskTypeID"), input.task.value(QStringLiteral("branchTaskTypeId")));
        devices << device;
    }
    record.insert(QStringLiteral("devicefeedbackinfos"), devices);

    QVariantList terminals;
    // One entry per terminal in the task's terminalList. Each takes the task's merchant number and
    // the construction status the page gave. A missing or empty list sends an empty array.
    for (const QVariant &entry : input.task.value(QStringLiteral("terminalList")).toList()) {
        const QVariantMap terminal = entry.toMap();
        terminals << QVariantMap {{QStringLiteral("merchantNo"), input.task.value(QStringLiteral("merchantNo"))},
                                  {QStringLiteral("terminalNo"), terminal.value(QStringLiteral("terminalNo"))},
                                  {QStringLiteral("remark"), terminal.value(QStringLiteral("remark"))},
                                  {QStringLiteral("terminalId"), terminal.value(QStringLiteral("terminalId"))},
                                  {QStringLiteral("states"), info.value(QStringLiteral("constructStatus"))}};
    }
    record.insert(QStringLiteral("terminalfeedbackinfos"), terminals);
}

} // namespace

// Takes the page's values by value and returns them with the shared identifiers added. The inserts
// come last, so a page value under any of the six keys is overwritten by the input's.
QVariantMap addBaseInfo(QVariantMap info, const Input &input)
{
    info.insert(QStringLiteral("taskFeedBackId"), input.feedbackId);
    info.insert(QStringLiteral("userId"), input.userId);
    for (const char *key : {"taskId", "branchTaskId", "taskNo"})
        info.insert(QLatin1String(key), input.task.value(QLatin1String(key)));
    info.insert(QStringLiteral("orgId"), input.orgId);
    return info;
}

QVariantMap getAllInfo(const Input &input)
{
    QVariantMap record;
    // Steps are taken in input order, and two steps with one code write the same key, so the later
    // step's section wins.
    for (const Step &step : input.steps) {
        QWidget *page = step.page;
        switch (step.code) {
        case TaskAction::Photograph:
            // Until the photo template is loaded, no picture section is sent at all, not even an
            // empty one.
            if (input.photoTemplateLoaded)
                record.insert(QStringLiteral("taskpicfeedbackinfos"), PhotoSet::sendable(input.taskPicList));
            break;
        case TaskAction::Construction:
            if (auto *construction = qobject_cast<TaskFeedBackView *>(page))
                addConstruction(record, construction, input);
            break;
        case TaskAction::Satisfaction:
            if (auto *satisfaction = qobject_cast<SatisfactionBackView *>(page))
                record.insert(QStringLiteral("taskSatisfiedfeedbackinfo"),
                              addBaseInfo(satisfaction->getSatisfactionBackInfo(), input));
            break;
        case TaskAction::SignFor:
            if (auto *signFor = qobject_cast<SigninBackView *>(page))
                record.insert(QStringLiteral("signforfeedbackinfo"), addBaseInfo(signFor->getSigninBackInfo(), input));
            break;
        case TaskAction::Advice:
            if (auto *advice = qobject_cast<AdviceBackView *>(page)) {
                QVariantMap info = advice->getAdviceBackInfo();
                // The merchant's signature name is added before addBaseInfo runs. An empty name
                // leaves whatever the page gave under that key.
                if (!input.signImageName.isEmpty())
                    info.insert(QStringLiteral("merchantSignPic"), input.signImageName);
                record.insert(QStringLiteral("advicefeedbackinfo"), addBaseInfo(info, input));
            }
            break;
        case TaskAction::Fault:
            if (auto *fault = qobject_cast<FaultFeedBackView *>(page))
                record.insert(QStringLiteral("deviceFaultinfo"), fault->getFaultFeedBackInfo());
            break;
        case TaskAction::CallBack:
            if (auto *callBack = qobject_cast<FeedBackInfoView *>(page))
                record.insert(QStringLiteral("feedbackInfo"), callBack->getFeedBackInfo());
            break;
        case TaskAction::Define:
            if (auto *define = qobject_cast<DefineView *>(page))
                record.insert(QStringLiteral("defineInfo"), define->submitInfoList());
            break;
        default:
            break;
        }
    }
    // Added whatever the steps were, even when there were none.
    record.insert(QStringLiteral("locationInfo"),
                  QVariantMap {{QStringLiteral("latitude"), position(input, input.gpsLatitude)},
                               {QStringLiteral("longitude"), position(input, input.gpsLongitude)}});
    return record;
}

} // namespace TaskSubmitInfo
