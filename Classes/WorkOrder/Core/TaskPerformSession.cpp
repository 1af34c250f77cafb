/*
 * Holds one work order's perform-screen state between the screen and the back end: the template's
 * steps, the side loads that are out or done, the photographs and signature, the site fix and the
 * submission. Calls run in this order: open(), then templetPath() and takeTemplate(), then
 * startLoad(), loadPath() and loadEnded() for each page, then submissionOrder() and submit(), and
 * leave() on the way out. While isLocked() is true, photos, signature and answers no longer
 * change, and a new order only repeats the accepted record id or, while in doubt, the text already
 * sent.
 */
#include "TaskPerformSession.h"

#include "SiteFix.h"
#include "TaskActions.h"
#include "TaskFeedbackIds.h"
#include "TaskInfo.h"
#include "TaskPerformActions.h"
#include "TaskSubmitInfo.h"
#include "UserRecord.h"

#include <QGeoCoordinate>
#include <QJsonArray>
#include <QJsonObject>

namespace {

QStringList names(const QJsonArray &entries)
{
    // A missing or non-text name gives an empty entry, so the list keeps one entry per element.
    QStringList out;
    for (const QJsonValue &entry : entries)
        out << TaskInfo::text(entry.toObject().toVariantMap(), QStringLiteral("name"));
    return out;
}

} // namespace

TaskPerformSession::TaskPerformSession()
    : m_submission(TaskUploadKinds::task()), m_clock(PhotoFileName::systemNow)
{
}

QString TaskPerformSession::text(const QString &key) const
{
    return TaskInfo::text(m_task, key);
}

void TaskPerformSession::open()
{
    // The journal is opened for this task before anything reads it; a locked session takes back
    // the accepted record's id, so later orders refer to the same record.
    m_submission.open(text(QStringLiteral("taskId")));
    if (isLocked())
        m_identifierString = m_submission.acceptedRecordId();
}

void TaskPerformSession::setClock(PhotoFileName::Clock clock)
{
    // A null clock restores the system clock, so m_clock() is always callable at submission.
    m_clock = clock ? clock : PhotoFileName::Clock(PhotoFileName::systemNow);
}

// ---- the template

QString TaskPerformSession::templetPath() const
{
    return TaskPerformActions::templet(TaskActions::Own::signedIn(), m_task);
}

void TaskPerformSession::takeTemplate(const AnswerEnvelope &answer)
{
    m_steps.clear();
    // Each element becomes a step with its code and name, in template order; a non-numeric
    // actionId gives code 0, which no load matches.
    for (const QJsonValue &value : answer.list(QStringLiteral("taskList"))) {
        const QVariantMap entry = value.toObject().toVariantMap();
        m_steps.append({TaskInfo::text(entry, QStringLiteral("actionId")).toInt(),
                        TaskInfo::text(entry, QStringLiteral("actionName"))});
    }
}

QList<int> TaskPerformSession::actionIdArr() const
{
    QList<int> codes;
    for (const Step &step : m_steps)
        codes << step.code;
    return codes;
}

QStringList TaskPerformSession::actionNameArr() const
{
    QStringList out;
    for (const Step &step : m_steps)
        out << step.name;
    return out;
}

// ---- the loads

std::optional<TaskPerformSession::Load> TaskPerformSession::loadForCode(int code)
{
    // The codes match TaskAction: 2 photograph, 16 defined form, 13 fault; other steps need no
    // load.
    switch (code) {
    case 2:
        return Load::PhotoTemplate;
    case 16:
        return Load::Form;
    case 13:
        return Load::FaultLists;
    default:
        return std::nullopt;
    }
}

bool TaskPerformSession::startLoad(Load load)
{
    // The fault lists follow the back end each time the page shows.
    if (load != Load::FaultLists && (m_out.contains(load) || m_loaded.contains(load)))
        return false;
    // A FaultLists load that is already out is not listed twice.
    if (!m_out.contains(load))
        m_out.append(load);
    return true;
}

QString TaskPerformSession::loadPath(Load load) const
{
    const TaskActions::Own own = TaskActions::Own::signedIn();
    switch (load) {
    case Load::PhotoTemplate:
        return TaskPerformActions::document(own, m_task);
    case Load::Form:
        return TaskPerformActions::defineElements(own, m_task);
    case Load::FaultLists:
        return TaskPerformActions::faultInfo(own);
    }
    return {};
}

bool TaskPerformSession::isLoaded(Load load) const
{
    return m_loaded.contains(load);
}

TaskPerformSession::LoadEnding TaskPerformSession::loadEnded(Load load, RemoteCall::Outcome outcome,
                                                             const AnswerEnvelope &answer)
{
    // Removed before the outcome is judged, so a refused, failed or unusable load can be started
    // again.
    m_out.removeAll(load);
    if (outcome == RemoteCall::Refused || outcome == RemoteCall::Expired)
        return LoadEnding::Refused;
    if (outcome == RemoteCall::Failed)
        return LoadEnding::Failed;
    switch (load) {
    case Load::PhotoTemplate:
        // No template in it: nothing to build; asked again when the page is selected again.
        if (!answer.value(QStringLiteral("documentList")).isArray())
            return LoadEnding::Unusable;
        m_documentTypes = answer.list(QStringLiteral("documentList")).toVariantList();
        // The page is built anew, empty; a signature taken before stays ("merchantSignPic").
        if (!isLocked())
            m_photoSet.clear();
        break;
    case Load::Form:
        if (!answer.value(QStringLiteral("jsonData")).isArray())
            return LoadEnding::Unusable;
        m_formElements = answer.list().toVariantList();
        break;
    case Load::FaultLists:
        // No shape check here: missing lists give empty name lists, and the load still counts as
        // loaded.
        m_faultReasons = names(answer.list(QStringLiteral("faultReasons")));
        m_faultTypes = names(answer.list(QStringLiteral("faultTypes")));
        break;
    }
    if (!m_loaded.contains(load))
        m_loaded.append(load);
    return LoadEnding::Loaded;
}

// ---- photographs and the signature

bool TaskPerformSession::addPhoto(const QString &fileName, const QVariantMap &documentType)
{
    if (isLocked())
        return false;
    // Each photo carries the stored server address and the work order's submerId.
    m_photoSet.add(fileName, documentType,
                   {{QStringLiteral("serviceIP"), UserRecord::stored().serverUrl()},
                    {QStringLiteral("submerId"), m_task.value(QStringLiteral("submerId"))}});
    return true;
}

bool TaskPerformSession::removePhoto(const QString &fileName)
{
    // A photo the submission journal names belongs to a text that may already have gone out, so it
    // stays.
    if (isLocked() || m_submission.journalFiles().contains(fileName))
        return false;
    m_photoSet.remove(fileName);
    return true;
}

bool TaskPerformSession::setSignature(const QString &fileName, QString *replaced)
{
    if (isLocked())
        return false;
    const QString before = m_signImageName;
    m_signImageName = fileName;
    // A file the journal names (a text in doubt) stays where it is.
    if (replaced)
        *replaced = m_submission.journalFiles().contains(before) ? QString() : before;
    return true;
}

bool TaskPerformSession::listsFile(const QString &fileName) const
{
    // Membership in picArr's list: one of the photos, or the signature.
    return m_photoSet.contains(fileName) || fileName == m_signImageName;
}

QStringList TaskPerformSession::picArr() const
{
    QStringList out = m_photoSet.fileNames();
    // The signature comes last, after the photos in their set's order.
    if (!m_signImageName.isEmpty())
        out << m_signImageName;
    return out;
}

// ---- position

bool TaskPerformSession::takeFix(double latitude, double longitude)
{
    // Only the first fix is kept; later ones return false, so the position sent does not move.
    if (!m_gpsLatitude.isNull())
        return false;
    const SiteFix fix = SiteFix::of(QGeoCoordinate(latitude, longitude));
    m_gpsLatitude = fix.latitude;
    m_gpsLongitude = fix.longitude;
    return true;
}

// ---- the submission

TaskPerformSession::Prepared TaskPerformSession::submissionOrder(const QList<TaskPageValues::Page> &pages,
                                                                 bool atScene, int uploadType)
{
    Prepared prepared;
    SubmissionJob::Order &order = prepared.order;
    order.uploadType = uploadType;
    if (isLocked()) {
        // The record went with the answers of its own time; only its photographs are still due,
        // or, in doubt, the record itself once more, exactly as it went.
        order.recordId = m_identifierString;
        // Outside doubt the order carries only the record id, so no text or files are sent again
        // from here.
        if (m_submission.isInDoubt()) {
            order.text = m_submission.sentText(QString());
            order.fileNames = m_submission.journalFiles();
        }
        return prepared;
    }
    // The id is settled before anything is built, so a failed write sends nothing and a retry
    // reuses the stored id.
    const TaskFeedbackIds::Result id = TaskFeedbackIds::feedbackId(text(QStringLiteral("taskId")));
    if (!id.ok()) {
        prepared.problem = id.problem;
        return prepared;
    }
    m_identifierString = id.id;
    m_isAtScene = atScene;

    // Steps are paired by index with pages.value(i), which gives an empty monostate page when
    // fewer pages than steps are passed.
    TaskSubmitInfo::Input input;
    // What each page holds, as values, by the step's code wherever it stands.
    for (int i = 0; i < m_steps.size(); ++i)
        input.steps.append({m_steps.at(i).code, pages.value(i)});
    input.task = m_task;
    const TaskActions::Own own = TaskActions::Own::signedIn();
    input.userId = own.userId;
    input.orgId = own.orgId;
    input.feedbackId = m_identifierString;
    input.isAtScene = m_isAtScene;
    input.gpsLatitude = m_gpsLatitude;
    input.gpsLongitude = m_gpsLongitude;
    input.photoTemplateLoaded = isLoaded(Load::PhotoTemplate);
    input.taskPicList = m_photoSet.entries();
    input.signImageName = m_signImageName;
    input.now = m_clock();
    // The body is a one-element list holding the whole record.
    order.text = {TaskPerformActions::saveOrUpdate(own), QVariantList {TaskSubmitInfo::getAllInfo(input)}, QString()};
    order.recordId = m_identifierString;
    // The current photos plus the signature are the files sent with the record.
    order.fileNames = picArr();
    return prepared;
}

void TaskPerformSession::submit(const SubmissionJob::Order &order, QObject *context,
                                SubmissionJob::Callbacks callbacks)
{
    auto accepted = [this, then = std::move(callbacks.textAccepted)](const SubmissionJob::Result &result) {
        // Set before the caller's callback runs, so that callback already sees the work order as
        // 2, in progress.
        m_taskState = 2;
        if (then)
            then(result);
    };
    callbacks.textAccepted = std::move(accepted);
    m_submission.send(order, context, std::move(callbacks));
}

void TaskPerformSession::submitted()
{
    // After a finished submission the files are no longer this session's to list or remove.
    m_photoSet.clear();
    m_signImageName.clear();
}

// ---- leaving

QStringList TaskPerformSession::leave()
{
    QStringList gone;
    // Once the back end has the record its photographs wait for their registration: its journal
    // sends them when a session begins or the screen is opened again.
    if (!isLocked()) {
        // Files the journal names stay for its later sending; the rest are returned for the caller
        // to discard. A locked session returns none.
        const QStringList kept = m_submission.journalFiles();
        for (const QString &name : picArr())
            if (!kept.contains(name))
                gone << name;
    }
    m_photoSet.clear();
    m_signImageName.clear();
    return gone;
}
