#include "TemporaryTaskSession.h"

#include "PhotoUploadProtocol.h"
#include "TemporaryTaskActions.h"
#include "UserRecord.h"

#include <QElapsedTimer>
#include <QGeoPositionInfo>

namespace {

qint64 sinceStart()
{
    static const QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}

} // namespace

TemporaryTaskSession::TemporaryTaskSession() : m_submission(TaskUploadKinds::temporaryTask()), m_ticks(sinceStart)
{
}

void TemporaryTaskSession::setTicks(Ticks ticks)
{
    m_ticks = ticks ? std::move(ticks) : Ticks(sinceStart);
}

// ---- the first two answers

void TemporaryTaskSession::startLoading()
{
    m_firstAnswers = 0;
    m_firstText.clear();
    m_firstFailed = false;
}

std::optional<QString> TemporaryTaskSession::firstAnswerIn(const QString &text, bool failed)
{
    ++m_firstAnswers;
    if (failed || !m_firstFailed)
        m_firstText = text;
    m_firstFailed = m_firstFailed || failed;
    if (m_firstAnswers < 2)
        return std::nullopt;
    return m_firstText;
}

// ---- position and answers

bool TemporaryTaskSession::takeFix(LocationManager *manager, const QGeoPositionInfo &location)
{
    return SiteFix::takeFirst(manager, location, m_gps);
}

void TemporaryTaskSession::setAnswers(bool atSite, int uploadType)
{
    m_isPostGPS = atSite;
    m_uploadImageNetType = uploadType;
}

QVariantMap TemporaryTaskSession::body(const TemporaryTaskInfo::Form &form, bool atSite) const
{
    return TemporaryTaskInfo::make(UserRecord::stored(), form, atSite, m_gps);
}

// ---- the submission

SubmissionJob::Order TemporaryTaskSession::submissionOrder(const TemporaryTaskInfo::Form &form,
                                                           const QStringList &picArr, bool resendInDoubt)
{
    const UserRecord user = UserRecord::stored();
    SubmissionJob::Order order;
    order.userInfo = user.fields();
    order.uploadType = m_uploadImageNetType;
    order.resendInDoubt = resendInDoubt;
    // A new record id for every upload.
    m_identifierString = PhotoUploadProtocol::newRecordId();
    order.recordId = m_identifierString;
    if (isInDoubt()) {
        // The back end may hold it as it went: it goes again that way, or not at all.
        order.text = m_submission.sentText(QStringLiteral("YES"));
        order.fileNames = m_submission.journalFiles();
    } else if (!isAccepted()) {
        order.text = {TemporaryTaskActions::temporaryTask(user), body(form, m_isPostGPS), QStringLiteral("YES")};
        order.fileNames = picArr;
    }
    return order;
}

bool TemporaryTaskSession::sendsText(const SubmissionJob::Order &order) const
{
    return m_submission.postsText(order.resendInDoubt);
}

void TemporaryTaskSession::submit(const SubmissionJob::Order &order, QObject *context,
                                  SubmissionJob::Callbacks callbacks)
{
    m_plainRoad = !PhotoUploadProtocol::uploadTarget(PhotoUploadProtocol::uploadAddress(order.userInfo, order.uploadType)).tls;
    m_uploadSucceededAt.reset();
    m_heldText.reset();
    // The job calls back only while context lives, and the session lives as long as its screen.
    auto showText = [this, show = std::move(callbacks.showText)](const QString &text, double hideAfterSeconds) {
        if (const std::optional<OverlayText> now = photoStepText(text, hideAfterSeconds); now && show)
            show(now->text, now->hideAfterSeconds);
    };
    auto accepted = [this, then = std::move(callbacks.textAccepted)](const SubmissionJob::Result &result) {
        if (result.textPosted)
            m_createdText = TemporaryTaskInfo::createdText(result.responseString);
        if (then)
            then(result);
    };
    m_submission.send(order, context, {std::move(showText), std::move(accepted), std::move(callbacks.finished)});
}

QString TemporaryTaskSession::createdText() const
{
    return m_createdText.isEmpty() ? TemporaryTaskInfo::createdText(QString()) : m_createdText;
}

// ---- the plain road's overlay

bool TemporaryTaskSession::uploadSucceededShowing() const
{
    return m_uploadSucceededAt && m_ticks() - *m_uploadSucceededAt < UploadSucceededMs;
}

std::optional<TemporaryTaskSession::OverlayText> TemporaryTaskSession::photoStepText(const QString &text,
                                                                                     double hideAfterSeconds)
{
    if (m_plainRoad && text == UploadSucceededText) {
        // The plain road's photographs are in: that stays readable, the registration runs unseen
        // behind it, and the screen does not leave before it has been read.
        m_uploadSucceededAt = m_ticks();
        return OverlayText {text, UploadSucceededMs / 1000.0};
    }
    if (uploadSucceededShowing()) {
        // The registration's own texts wait; its outcome decides whether they are shown. A spinner's
        // text (one that does not hide) is not kept.
        if (hideAfterSeconds >= 0)
            m_heldText = OverlayText {text, hideAfterSeconds};
        return std::nullopt;
    }
    return OverlayText {text, hideAfterSeconds};
}

qint64 TemporaryTaskSession::leaveAfterMs()
{
    const qint64 left = uploadSucceededShowing() ? UploadSucceededMs - (m_ticks() - *m_uploadSucceededAt) : 0;
    m_heldText.reset();
    return qMax<qint64>(left, 0);
}

std::optional<TemporaryTaskSession::OverlayText> TemporaryTaskSession::releaseHeldText()
{
    // A failure is said at once.
    m_uploadSucceededAt.reset();
    return std::exchange(m_heldText, std::nullopt);
}
