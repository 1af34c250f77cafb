#pragma once

#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

// How far the bulk upload got with one stored application, kept by the store beside the
// application (under "uploadJournal", never inside what is uploaded) and written together with its
// status, so that an upload cut off by a kill resumes without sending again what was accepted:
//
//   textInDoubt       the text was on its way when the upload ended without its answer (a kill):
//                     the back end may have it, so it is sent again only when the user says so
//   textAccepted      the back end took the application's text (status 3 and on)
//   uploadedPhotos    the photographs the upload server confirmed, by file name
//   uploadReturnInfo  the server's entries for them (UploadFileName, FilePath, FileType,
//                     FileSize), which the registration names
//
// A registered application is removed from the store with its photographs; an edit starts its
// journal afresh, since the text sent is no longer the text stored.
struct UploadJournal
{
    bool textInDoubt = false;
    bool textAccepted = false;
    QStringList uploadedPhotos;
    QVariantList uploadReturnInfo;

    bool isEmpty() const { return !textInDoubt && !textAccepted && uploadedPhotos.isEmpty() && uploadReturnInfo.isEmpty(); }

    // The stored form; empty for an empty journal.
    QVariantMap toDictionary() const;
    static UploadJournal fromDictionary(const QVariant &dictionary);

    bool operator==(const UploadJournal &) const = default;
};
