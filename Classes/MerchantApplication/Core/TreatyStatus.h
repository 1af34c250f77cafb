#pragma once

#include "SubmissionJournal.h"

#include <QString>

#include <optional>

// The state of a stored application, kept in "TreatyInfo.plist" as its code.
enum class TreatyStatus : int {
    Untreated = 0, // saved by the form, every present section complete
    Failed = 1, // the back end refused the text upload and named the application
    Incomplete = 2, // saved with a required value missing: not uploaded until an edit completes it
    PhotosNotUploaded = 3, // the text is accepted, the photographs are not uploaded yet
    PhotosNotSynced = 4, // the photographs are uploaded, their registration failed
};

// The text the saved-applications list shows for a status code; empty for a code that is none of
// the above.
QString treatyStatusText(int code);
inline QString treatyStatusText(TreatyStatus status)
{
    return treatyStatusText(int(status));
}

// Whether a stored status says that the back end has the application's text (3 or 4). A file
// written before the upload journals has only this to say so.
bool treatyTextDelivered(std::optional<qint64> code);

// The status an application has with its upload journal at stage, current being the status it
// had: the one rule by which 3 and 4 are written, whoever writes the journal.
//  - the back end does not have the text (no journal, or the text in doubt): the form's status (0,
//    2) or a refusal's (1) stands; a 3 or 4 left from an earlier text goes back to 0;
//  - it has the text, the upload server not yet the photographs: 3; a 4 stays 4 (a registration
//    that failed with nothing uploaded, or a status from before the journals);
//  - the upload server has the photographs: 4 until the registration removes the application.
std::optional<qint64> treatyStatusWithJournal(SubmissionRecord::Stage stage, std::optional<qint64> current);
