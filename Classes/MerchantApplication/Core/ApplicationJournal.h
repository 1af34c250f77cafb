#pragma once

#include "StoreFile.h"
#include "SubmissionJournal.h"
#include "TreatyStatus.h"

#include <QString>
#include <QVariantMap>

#include <optional>

// The upload journal a stored application keeps beside it, under "uploadJournal" (never inside
// what is uploaded), and the status that goes with it: a journal that says the back end has the
// text goes with 3 or 4, any other with neither, and both are written in one write.
namespace ApplicationJournal {

// The journal as an application's dictionary keeps it. One kept the older way ({"textInDoubt",
// "textAccepted", "uploadedPhotos", "uploadReturnInfo"}), and a status 3 or 4 without one, read
// as the record they stand for; a journal that is no record reads as none (its status stands for
// it).
SubmissionRecord of(const QVariantMap &application);

// Keeps the journal in the application, with the status that goes with it
// (treatyStatusWithJournal: 3 once the back end has the text, 4 once the upload server has the
// photographs, neither while the back end has not the text). A text the back end has is never
// put in doubt again: a journal at Posting over one that has it changes nothing.
bool put(StoreFile::Element &element, const SubmissionRecord &record, QString *error = nullptr);

// The status, with the journal it goes with: 3 and 4 keep a journal that says the back end has
// the text (or make one), 0, 1 and 2 clear it.
bool setStatus(StoreFile::Element &element, TreatyStatus status, QString *error = nullptr);

// A change of the journal, the status (as setStatus()) and the position its text went with (kept
// in its submitDict as "locationInfo"), each where given.
bool apply(StoreFile::Element &element, const std::optional<SubmissionRecord> &record,
           const std::optional<TreatyStatus> &status, const QVariant &locationInfo, QString *error);

} // namespace ApplicationJournal
