/*
 * Holds the registered upload kinds in one static list and lists a kind's unfinished submissions,
 * through its own pendingJournals when that is set, otherwise as file journals found under its
 * name.
 */
#include "UploadKind.h"

#include "SubmissionJournal.h"

namespace {

QList<UploadKind> &registry()
{
    static QList<UploadKind> kinds;
    return kinds;
}

} // namespace

QList<std::shared_ptr<SubmissionJournal>> UploadKind::pending() const
{
    if (pendingJournals)
        return pendingJournals();
    QList<std::shared_ptr<SubmissionJournal>> journals;
    for (const QString &path : FileSubmissionJournal::pending(name))
        journals << std::make_shared<FileSubmissionJournal>(path);
    return journals;
}

namespace UploadKinds {

void add(const UploadKind &kind)
{
    // A name already registered is overwritten in place, so the kind keeps its first position in
    // all().
    for (UploadKind &known : registry())
        if (known.name == kind.name) {
            known = kind;
            return;
        }
    registry() << kind;
}

QList<UploadKind> all()
{
    return registry();
}

} // namespace UploadKinds
