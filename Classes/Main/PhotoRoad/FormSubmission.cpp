#include "FormSubmission.h"

#include <QUuid>

FormSubmission::FormSubmission(const UploadKind &kind) : m_kind(kind), m_state(std::make_shared<State>())
{
}

std::shared_ptr<SubmissionJournal> FormSubmission::journal()
{
    if (m_state->key.isEmpty())
        m_state->key = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return std::make_shared<FileSubmissionJournal>(FileSubmissionJournal::pathFor(m_kind.name, m_state->key));
}

void FormSubmission::open(const QString &key)
{
    m_state->key = key;
    const std::shared_ptr<SubmissionJournal> kept = journal();
    // Read also while a restart's job sends its photographs: the text is accepted all the same.
    const SubmissionRecord record = kept->read();
    if (record.stage == SubmissionRecord::Stage::Registered) {
        // Killed between the registration and the deletion: nothing left but to delete.
        if (!SubmissionJob::isRunning(*kept))
            SubmissionJob::resume(m_kind, kept, nullptr, {});
        return;
    }
    m_state->accepted = record.textAccepted();
    m_state->inDoubt = record.stage == SubmissionRecord::Stage::Posting;
    m_state->recordId = m_state->accepted || m_state->inDoubt ? record.recordId : QString();
}

SubmissionRecord FormSubmission::journaled() const
{
    if (m_state->key.isEmpty())
        return {};
    return FileSubmissionJournal(FileSubmissionJournal::pathFor(m_kind.name, m_state->key)).read();
}

SubmissionJob::Text FormSubmission::sentText(const QString &answerLogPrefix) const
{
    const SubmissionRecord sent = journaled();
    return {sent.textPath, sent.textBody, answerLogPrefix};
}

void FormSubmission::send(SubmissionJob::Order order, QObject *context, SubmissionJob::Callbacks callbacks)
{
    order.kind = m_kind;
    order.journal = journal();
    if (m_state->accepted) {
        // What the back end has is the journal's: nothing typed or taken since goes with it.
        order.text = {};
        order.fileNames.clear();
    }
    if (!order.recordId.isEmpty())
        m_state->sendingRecordId = order.recordId;
    // Kept apart from the screen: the lock holds for whoever still holds the submission.
    auto accepted = [state = m_state, then = std::move(callbacks.textAccepted)](const SubmissionJob::Result &result) {
        state->accepted = true;
        if (!state->sendingRecordId.isEmpty())
            state->recordId = state->sendingRecordId;
        if (then)
            then(result);
    };
    callbacks.textAccepted = std::move(accepted);
    auto finished = [state = m_state, then = std::move(callbacks.finished)](const SubmissionJob::Result &result) {
        // A busy journal was not read: what was known of it stands.
        if (result.outcome != SubmissionJob::Outcome::Busy) {
            state->inDoubt = result.record.stage == SubmissionRecord::Stage::Posting;
            if (state->inDoubt)
                state->recordId = result.record.recordId;
        }
        if (then)
            then(result);
    };
    callbacks.finished = std::move(finished);
    SubmissionJob::start(order, context, std::move(callbacks));
}
