/*
 * Walks the steps in template order and dispatches on each step's code, reading its page only when
 * the variant holds the type that code expects. Satisfaction, sign-for and advice pages, and the
 * construction page's feedback info, get the base keys through addBaseInfo. The fault, callback
 * and define pages go in just as their TaskPageValues builders make them. Because insert
 * overwrites, a later step with the same code replaces the earlier one's key. "locationInfo" is
 * added after the loop, whatever the steps were.
 */
#include "TaskSubmitInfo.h"

#include "PhotoSet.h"
#include "TaskAction.h"

namespace TaskSubmitInfo {

namespace {

// The position as sent: the fix when on site and known, else an empty text.
QString position(const Input &input, const QString &value)
{
    // A null text means no fix has come. The fallback is an empty but non-null text, so the record
    // gets "" rather than a null value.
    return input.isAtScene && !value.isNull() ? value : QStringLiteral("");
}

void addConstruction(QVariantMap &record, const TaskPageValues::Construction &page, const Input &input)
{
    // The page's own fields come first; the base keys are inserted over them.
    QVariantMap info = addBaseInfo(TaskPageValues::taskFeedBackInfo(page, input.now), input);
    // Copied as they stand from the work order's detail record; a missing key goes in as an
    // invalid QVariant.
    for (const char *key : {"reqNo", "branchManagerId", "managerName", "merchantNo", "startDate", "customerId"})
        info.insert(QLatin1String(key), input.task.value(QLatin1String(key)));
    const QString latitude = position(input, input.gpsLatitude);
    const QString longitude = position(input, input.gpsLongitude);
    // The same value goes under both "latitude" and "oriLatitude", and likewise for longitude.
    info.insert(QStringLiteral("latitude"), latitude);
    info.insert(QStringLiteral("oriLatitude"), latitude);
    info.insert(QStringLiteral("longitude"), longitude);
    info.insert(QStringLiteral("oriLongitude"), longitude);
    record.insert(QStringLiteral("taskfeedbackinfo"), info);

    QVariantList devices;
    for (const QVariant &row : page.devices) {
        QVariantMap device = row.toMap();
        // The work order's "branchTaskTypeId" is stored under "branchTaskTypeID", with a different
        // case.
        device.insert(QStringLiteral("branchTaskTypeID"), input.task.value(QStringLiteral("branchTaskTypeId")));
        devices << device;
    }
    record.insert(QStringLiteral("devicefeedbackinfos"), devices);

    QVariantList terminals;
    // One entry per "terminalList" item. Each entry's "states" is the construction status just
    // built into info, so every terminal carries the same status.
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

QVariantMap addBaseInfo(QVariantMap info, const Input &input)
{
    // These are inserted over the page's values, so a page key of the same name is replaced.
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
    for (const Step &step : input.steps) {
        const TaskPageValues::Page &page = step.values;
        switch (step.code) {
        case TaskAction::Photograph:
            // The photograph step adds nothing until the photograph template has loaded.
            if (input.photoTemplateLoaded)
                record.insert(QStringLiteral("taskpicfeedbackinfos"), PhotoSet::sendable(input.taskPicList));
            break;
        case TaskAction::Construction:
            // get_if gives null when the page holds another type, so a mismatched page adds
            // nothing.
            if (auto *construction = std::get_if<TaskPageValues::Construction>(&page))
                addConstruction(record, *construction, input);
            break;
        case TaskAction::Satisfaction:
            if (auto *satisfaction = std::get_if<TaskPageValues::Satisfaction>(&page))
                record.insert(QStringLiteral("taskSatisfiedfeedbackinfo"),
                              addBaseInfo(TaskPageValues::satisfactionBackInfo(*satisfaction, input.now), input));
            break;
        case TaskAction::SignFor:
            if (auto *signFor = std::get_if<TaskPageValues::SignFor>(&page))
                record.insert(QStringLiteral("signforfeedbackinfo"),
                              addBaseInfo(TaskPageValues::signinBackInfo(*signFor, input.now), input));
            break;
        case TaskAction::Advice:
            if (auto *advice = std::get_if<TaskPageValues::Advice>(&page)) {
                QVariantMap info = TaskPageValues::adviceBackInfo(*advice, input.now);
                // "merchantSignPic" is set only once a signature exists.
                if (!input.signImageName.isEmpty())
                    info.insert(QStringLiteral("merchantSignPic"), input.signImageName);
                record.insert(QStringLiteral("advicefeedbackinfo"), addBaseInfo(info, input));
            }
            break;
        case TaskAction::Fault:
            // Fault, callback and define records get no base keys.
            if (auto *fault = std::get_if<TaskPageValues::Fault>(&page))
                record.insert(QStringLiteral("deviceFaultinfo"), TaskPageValues::faultFeedBackInfo(*fault));
            break;
        case TaskAction::CallBack:
            if (auto *callBack = std::get_if<TaskPageValues::CallBack>(&page))
                record.insert(QStringLiteral("feedbackInfo"), TaskPageValues::feedBackInfo(*callBack));
            break;
        case TaskAction::Define:
            if (auto *define = std::get_if<TaskPageValues::Define>(&page))
                record.insert(QStringLiteral("defineInfo"), TaskPageValues::submitInfoList(*define));
            break;
        // Codes without a case, such as 1, 4, 6 and 9, add nothing.
        default:
            break;
        }
    }
    // Added after all steps, so no step can replace it.
    record.insert(QStringLiteral("locationInfo"),
                  QVariantMap {{QStringLiteral("latitude"), position(input, input.gpsLatitude)},
                               {QStringLiteral("longitude"), position(input, input.gpsLongitude)}});
    return record;
}

} // namespace TaskSubmitInfo
