#pragma once

#include "RemoteCall.h"
#include "SubmissionJob.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

// A form's submission as the Core session behind its screen holds it: its kind (an UploadKind,
// registered with UploadKinds), its journal, whether the back end has its text or may have it,
// and one submission at a time. Every submission with a journal takes this shape: the kind in its
// part's UploadKinds, the session building the SubmissionJob::Order from its record and sending it
// here, the screen only asking the user and saying the outcome.
//
// Once the journal says the text was accepted the submission is locked: what the text sent (its
// fields, photographs and signature) can no longer change, and the next send() posts nothing and
// only finishes what the journal still owes, with the journal's files. That holds from the text's
// answer on, and from the opening of a journal a killed visit left accepted. A text whose answer
// was lost is in doubt until it is sent again or refused: the journal keeps it as it went.
//
//     FormSubmission submission(kind);         // the part's UploadKinds::...()
//     submission.open(recordKey);              // or no key: a new one on the first send
//     if (submission.isAccepted()) ... lock the form ...
//     submission.send(order, screen, callbacks);
class FormSubmission
{
public:
    explicit FormSubmission(const UploadKind &kind);

    // Names the journal (FileSubmissionJournal::pathFor(kind.name, key)) and takes up what it
    // keeps: an accepted text locks, and the files of a registration a kill interrupted are deleted.
    void open(const QString &key);
    // The journal's key; a new one is made on the first send when none was opened.
    QString key() const { return m_state->key; }

    // The back end has the text.
    bool isAccepted() const { return m_state->accepted; }
    // The text went but its answer was lost (now or before a kill): the back end may have it.
    bool isInDoubt() const { return m_state->inDoubt; }
    // Whether the next send posts its text (the screen says it is sending), rather than only
    // finishing what the journal owes or finding the text still in doubt. resendInDoubt: the
    // user's "重新上传".
    bool postsText(bool resendInDoubt) const { return !isAccepted() && (resendInDoubt || !isInDoubt()); }
    // The record id the accepted or doubtful text was sent under (the journal's).
    QString acceptedRecordId() const { return m_state->recordId; }
    // What the journal keeps: the text as it went, its record id and files.
    SubmissionRecord journaled() const;
    // The files the journal names: they stay in Documents, whoever leaves.
    QStringList journalFiles() const { return journaled().fileNames; }
    // The text in doubt as it went, for the user's "重新上传" (the log's prefix is the caller's).
    SubmissionJob::Text sentText(const QString &answerLogPrefix) const;

    // One submission at a time, from the questions the screen asks before it sends to the job's
    // end.
    OneAtATime &guard() { return m_guard; }
    bool isBusy() const { return m_guard.isBusy(); }

    // Starts the job on the order's network, record id and user. Unless the submission is
    // accepted the order's text and files go as given; once it is, they are dropped and the
    // journal's finish. The guard is the caller's to take and free.
    void send(SubmissionJob::Order order, QObject *context, SubmissionJob::Callbacks callbacks);

private:
    struct State
    {
        QString key;
        bool accepted = false;
        bool inDoubt = false;
        QString recordId;
        QString sendingRecordId; // the record id of the send under way
    };

    std::shared_ptr<SubmissionJournal> journal();

    UploadKind m_kind;
    std::shared_ptr<State> m_state;
    OneAtATime m_guard;
};
