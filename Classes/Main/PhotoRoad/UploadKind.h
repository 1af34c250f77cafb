#pragma once

#include "Engine.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class SubmissionJournal;

// One kind of upload: what differs between the users of the photo road, as the user of it
// describes itself. The road knows no kind by name; each part of the app defines its own kinds
// beside its records and registers those whose submissions keep a journal (UploadKinds below),
// so that a restart finds their unfinished submissions.
//
// A form's new kind of submission follows the one model: the kind beside its siblings in its
// part's "<Part>UploadKinds", registered with UploadKinds from the part's scene function; a
// FormSubmission of that kind in the Core session behind the screen, which builds the
// SubmissionJob::Order from its record; the screen asks the user, sends through the session and
// says the outcome.
struct UploadKind
{
    // "<type>" of the registration text, and the kind of the kind's submission journals
    // (FileSubmissionJournal::pathFor(name, key)).
    QString name;
    // What the log calls one of the kind's submissions, before "submission" ("a trial's").
    QString logName;
    bool signatureItems = true; // a file named "...signature..." is registered as a signature
    QString uploadingText; // shown while the files travel
    QString registrationFailureText; // shown when the registration gets no answer
    // Status -1 in the registration's answer: the expired sign-in, or a refusal like any other.
    bool answerExpiredEndsSignIn = true;
    // Status -1 in the text of a failed request (the submission's text, the registration): the
    // expired sign-in, or a failure like any other.
    bool failureExpiredEndsSignIn = false;
    // How the files go into the upload's form (Engine's default: "image0", ... as they lie).
    Engine::UploadForm uploadForm;
    // For a submission (SubmissionJob): a batch without files is uploaded and registered all
    // the same, rather than skipped.
    bool sendsEmptyBatch = false;
    // For a submission: the user's next attempt after the upload server stored the files
    // registers those, rather than uploading every file again.
    bool keepsStoredUpload = false;
    // Where a restart finds the kind's unfinished submissions; unset: its file journals
    // (FileSubmissionJournal::pending(name)).
    std::function<QList<std::shared_ptr<SubmissionJournal>>()> pendingJournals;

    // The unfinished submissions of the kind, oldest first.
    QList<std::shared_ptr<SubmissionJournal>> pending() const;
};

// The kinds whose submissions a restart goes on with (SubmissionJob::resumePending). Each part of
// the app registers its own where it registers its scenes; registering a name again replaces the
// kind of that name.
namespace UploadKinds {

void add(const UploadKind &kind);
// Every registered kind, in the order first registered.
QList<UploadKind> all();

} // namespace UploadKinds
