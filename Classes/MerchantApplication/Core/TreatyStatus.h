#pragma once

#include <QString>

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
