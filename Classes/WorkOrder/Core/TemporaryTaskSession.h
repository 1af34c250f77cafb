#pragma once

#include "FormSubmission.h"
#include "SiteFix.h"
#include "SubmissionJob.h"
#include "TaskUploadKinds.h"
#include "TemporaryTaskInfo.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

class LocationManager;
class QGeoPositionInfo;

// A temporary work order in the making, without its screen: the two answers the form waits for as
// it opens, the first position fix, the user's answers to the on-site question and the network
// choice, and the submission with its journal (FormSubmission, kind "taskTemp"), with what the
// overlay says on the plain road while the registration runs.
//
// Locked once the back end has the work order, or may have it (its answer was lost): the form and
// its photographs are what the text sent, and the next submission posts nothing new. An accepted
// work order's photographs are all that is still due; one in doubt goes again exactly as it went,
// and only on the user's word (Order::resendInDoubt).
//
//     TemporaryTaskSession session;
//     session.startLoading();                       ... the lookup and the types ...
//     if (const auto text = session.firstAnswerIn(answerText, failed)) ... say it ...
//     session.setAnswers(atSite, uploadType);
//     const SubmissionJob::Order order = session.submissionOrder(form, picArr, false);
//     session.submit(order, screen, callbacks);
class TemporaryTaskSession
{
public:
    // The kind of the temporary work orders' submission journals (FileSubmissionJournal::pathFor).
    static inline const QString JournalKind = TaskUploadKinds::TemporaryTaskName;
    // On the plain road "图片上传成功" stays this long while the registration runs unseen behind it.
    static inline const QString UploadSucceededText = QStringLiteral("图片上传成功");
    static constexpr qint64 UploadSucceededMs = 800;

    // What the overlay is to show, and for how long (PhotoUploadJob::ShowText's arguments).
    struct OverlayText
    {
        QString text;
        double hideAfterSeconds = 0;
        bool operator==(const OverlayText &) const = default;
    };

    TemporaryTaskSession();

    // ---- the first two answers: the merchant's lookup and the business types
    // Both asked (again): none of them is in.
    void startLoading();
    // One of them is in, with the text it brought. Once both are, what the overlay says of the
    // loading: a failure's text (never covered by the other's success), else the later one's;
    // nothing while the other is still out (the spinner keeps saying that it loads).
    std::optional<QString> firstAnswerIn(const QString &text, bool failed);
    int firstAnswersIn() const { return m_firstAnswers; }
    bool isLoaded() const { return m_firstAnswers >= 2; }

    // ---- position
    // The first valid fix is kept and manager, where given, stops (SiteFix::takeFirst); whether
    // this one was it.
    bool takeFix(LocationManager *manager, const QGeoPositionInfo &location);
    std::optional<SiteFix> gps() const { return m_gps; }

    // ---- the user's answers: "是否在现场" and the network (0 intranet, 1 extranet)
    void setAnswers(bool atSite, int uploadType);
    bool isPostGPS() const { return m_isPostGPS; }
    int uploadImageNetType() const { return m_uploadImageNetType; }

    // The body the form would send now (TemporaryTaskInfo), with the first fix.
    QVariantMap body(const TemporaryTaskInfo::Form &form, bool atSite) const;

    // ---- the submission
    bool isAccepted() const { return m_submission.isAccepted(); }
    bool isInDoubt() const { return m_submission.isInDoubt(); }
    bool isLocked() const { return isAccepted() || isInDoubt(); }
    // From the on-site question to the end of the upload: one submission at a time.
    OneAtATime &guard() { return m_submission.guard(); }
    bool isBusy() const { return m_submission.isBusy(); }
    // The "uuid" of the last upload: every order gets a new one.
    QString identifierString() const { return m_identifierString; }

    // The next submission on the answers given: the work order made from form with the
    // photographs picArr (in the order taken); once accepted, no text and no files (the journal's
    // go); in doubt, the journal's text and files as they went, whatever the form holds now.
    // resendInDoubt: the user said to send a text in doubt again.
    SubmissionJob::Order submissionOrder(const TemporaryTaskInfo::Form &form, const QStringList &picArr,
                                         bool resendInDoubt);
    // Whether the order posts the work order's text (the overlay says so), rather than only
    // finishing the photographs or finding the text still in doubt.
    bool sendsText(const SubmissionJob::Order &order) const;
    // Starts it. The session locks at the text's acceptance, before callbacks.textAccepted; the
    // photo steps' texts reach callbacks.showText as the plain road wants them (photoStepText).
    void submit(const SubmissionJob::Order &order, QObject *context, SubmissionJob::Callbacks callbacks);
    // What the user reads once everything went: created, with the number the accepted work
    // order's answer gave where it gave one.
    QString createdText() const;

    // ---- what the overlay says on the plain road
    // A photo step's text as the overlay takes it now: "图片上传成功" held for UploadSucceededMs on
    // the plain road; while it is read, the registration's texts are held back (none now).
    std::optional<OverlayText> photoStepText(const QString &text, double hideAfterSeconds);
    // The submission is done: how many milliseconds "图片上传成功" still wants before the screen
    // says its last word. A held text is dropped: the outcome is the work order's.
    qint64 leaveAfterMs();
    // The submission ended otherwise: the held registration text, to be said at once.
    std::optional<OverlayText> releaseHeldText();

    // Where the plain road's reading time is measured from (milliseconds, monotonic).
    using Ticks = std::function<qint64()>;
    void setTicks(Ticks ticks);

private:
    bool uploadSucceededShowing() const;

    int m_firstAnswers = 0;
    QString m_firstText;
    bool m_firstFailed = false;

    std::optional<SiteFix> m_gps;
    bool m_isPostGPS = false;
    int m_uploadImageNetType = 0;

    FormSubmission m_submission;
    QString m_identifierString;
    QString m_createdText;

    // The road of the submission under way: plain HTTP or TLS.
    bool m_plainRoad = false;
    std::optional<qint64> m_uploadSucceededAt;
    std::optional<OverlayText> m_heldText;
    Ticks m_ticks;
};
