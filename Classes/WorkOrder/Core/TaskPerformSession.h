#pragma once

#include "AnswerEnvelope.h"
#include "FormSubmission.h"
#include "PhotoFileName.h"
#include "PhotoSet.h"
#include "RemoteCall.h"
#include "TaskPageValues.h"
#include "TaskUploadKinds.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

// One work order carried out on site, without its screen: the template's steps by code, the three
// loads its pages wait for, the photographs and the signature taken, the first position fix, and
// the submission with its journal (FormSubmission).
//
// Locked by construction: once the journal says the back end has the record, every change of a
// photograph or the signature is refused (refusal() is what the user reads), the screen shows the
// fields read-only, and the next submission finishes only what the journal still owes. So while
// the record is in doubt (sent, its answer lost): the user's "重新上传" sends it again as it went,
// and a change made meanwhile would be lost with it. Leaving never deletes a file the journal
// names.
//
//     TaskPerformSession session;
//     session.setTaskDetailDic(task);
//     session.open();                                   // takes up the work order's journal
//     ... ScreenRequest with session.templetPath(), then session.takeTemplate(answer) ...
//     if (session.startLoad(Load::PhotoTemplate)) ... session.loadEnded(Load::PhotoTemplate, ...) ...
//     const auto prepared = session.submissionOrder(pageValues, atScene, uploadType);
//     session.submit(prepared.order, screen, callbacks);
class TaskPerformSession
{
public:
    // The kind of the work orders' submission journals (FileSubmissionJournal::pathFor, by "taskId").
    static inline const QString JournalKind = TaskUploadKinds::TaskName;
    // Said when a change to what the accepted record sent is refused.
    static inline const QString LockedText = QStringLiteral("工单已提交，不能再修改");

    TaskPerformSession();

    // ---- the work order, as the opener hands it over
    QVariantMap taskDetailDic() const { return m_task; }
    void setTaskDetailDic(const QVariantMap &task) { m_task = task; }
    // A value of the detail record as text (a null as an empty text).
    QString text(const QString &key) const;
    // The state code as the opener knows it; 2 once the back end has the record.
    int taskState() const { return m_taskState; }
    void setTaskState(int taskState) { m_taskState = taskState; }
    bool isBackTask() const { return m_isBackTask; }
    void setIsBackTask(bool isBackTask) { m_isBackTask = isBackTask; }

    // Takes up the work order's journal: a record the back end has locks the session, the
    // files of a registration a kill interrupted are deleted.
    void open();

    // ---- the template
    QString templetPath() const;
    // The steps of a template answer ("taskList"), in order.
    void takeTemplate(const AnswerEnvelope &answer);
    QList<int> actionIdArr() const;
    QStringList actionNameArr() const;

    // ---- what the pages wait for: asked when their page is shown
    enum class Load {
        PhotoTemplate, // the photograph page's document types, until an answer built it
        Form, // the server-defined form's elements, until an answer built it
        FaultLists, // the fault page's two lists, every time
    };
    enum class LoadEnding {
        Loaded, // the answer is kept
        Unusable, // status 1 without what was asked for
        Refused,
        Failed,
    };
    static std::optional<Load> loadForCode(int code);
    // Whether selecting the page asks now; true marks the load as out. Not while one is out,
    // nor once an answer has built the page (the fault lists each time).
    bool startLoad(Load load);
    QString loadPath(Load load) const;
    // What came of a load: anything but Loaded asks again the next time the page is selected.
    LoadEnding loadEnded(Load load, RemoteCall::Outcome outcome, const AnswerEnvelope &answer = {});
    bool isLoaded(Load load) const;
    QVariantList documentTypeList() const { return m_documentTypes; }
    QVariantList formElements() const { return m_formElements; }
    QStringList faultReasons() const { return m_faultReasons; }
    QStringList faultTypes() const { return m_faultTypes; }

    // ---- photographs and the signature
    // The back end has the record, or may have it (its answer was lost): nothing it sent may
    // change.
    bool isLocked() const { return m_submission.isAccepted() || m_submission.isInDoubt(); }
    // Locked because the record's answer was lost: the user decides whether it goes again.
    bool isInDoubt() const { return m_submission.isInDoubt(); }
    // Whether the next submission posts the record (FormSubmission::postsText).
    bool postsText(bool resendInDoubt) const { return m_submission.postsText(resendInDoubt); }
    // What the user reads when a change is refused; empty while changes are taken.
    QString refusal() const { return isLocked() ? LockedText : QString(); }
    // False (and nothing listed) once locked.
    bool addPhoto(const QString &fileName, const QVariantMap &documentType);
    // False once locked, or for a file the journal names: the file must stay.
    bool removePhoto(const QString &fileName);
    // The new signature in place of the earlier one; the name of the earlier one's file, for the
    // caller to delete, in *replaced. False once locked.
    bool setSignature(const QString &fileName, QString *replaced = nullptr);
    bool listsFile(const QString &fileName) const;
    // The files to upload: the photographs in the order taken, then the signature.
    QStringList picArr() const;
    QVariantList taskPicList() const { return m_photoSet.entries(); }
    QString signImageName() const { return m_signImageName; }

    // ---- position
    // The first fix is kept (as SiteFix writes it); true when this one was it.
    bool takeFix(double latitude, double longitude);
    QString gpsLatitude() const { return m_gpsLatitude; }
    QString gpsLongitude() const { return m_gpsLongitude; }

    // ---- the submission
    // From the tap on "提交" until the questions are answered and the job has ended.
    OneAtATime &guard() { return m_submission.guard(); }
    bool isSubmitting() const { return m_submission.isBusy(); }
    bool isAtScene() const { return m_isAtScene; }
    // The work order's feedback id once asked for ("Taskidinfo.plist"), the journal's once locked.
    QString identifierString() const { return m_identifierString; }

    struct Prepared
    {
        SubmissionJob::Order order;
        QString problem; // why nothing may go: for the user
        bool ok() const { return problem.isEmpty(); }
    };
    // The next submission on the pages' values (template order) and the user's answers: the
    // record under the work order's feedback id with the files to upload, or, once locked, no
    // record and the journal's files under its record id; in doubt, the journal's record as it
    // went, which the job sends again only on the user's word (Order::resendInDoubt).
    Prepared submissionOrder(const QList<TaskPageValues::Page> &pages, bool atScene, int uploadType);
    // Starts it; the session locks at the record's acceptance, before callbacks.textAccepted.
    void submit(const SubmissionJob::Order &order, QObject *context, SubmissionJob::Callbacks callbacks);
    // The job is Done: its files went.
    void submitted();

    // ---- leaving
    // The files of this visit to delete as the user leaves: never one the journal names. The
    // session no longer lists any.
    QStringList leave();

    // Where the submission's dates and the signature's name take their time from.
    PhotoFileName::Clock clock() const { return m_clock; }
    void setClock(PhotoFileName::Clock clock);

private:
    struct Step
    {
        int code = 0;
        QString name;
    };

    QVariantMap m_task;
    int m_taskState = 0;
    bool m_isBackTask = false;
    QList<Step> m_steps;
    // Per load: out, and loaded.
    QList<Load> m_out;
    QList<Load> m_loaded;
    QVariantList m_documentTypes;
    QVariantList m_formElements;
    QStringList m_faultReasons;
    QStringList m_faultTypes;
    PhotoSet m_photoSet;
    QString m_signImageName;
    QString m_gpsLatitude;
    QString m_gpsLongitude;
    bool m_isAtScene = false;
    QString m_identifierString;
    FormSubmission m_submission;
    PhotoFileName::Clock m_clock;
};
