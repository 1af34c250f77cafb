#pragma once

#include "MerPhoto.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

class AnswerEnvelope;
class UserRecord;

// The photographs of the one application the collection form has open, and what becomes of their
// files. Documents is shared by every application, the store's and the one being collected, so:
//
// - a new photograph never takes a name that a stored application, this one or the store's own
//   deletions still hold, even where the file has gone (listsFile);
// - in an edit of a stored application nothing the store holds changes before the user saves: a
//   removal keeps the stored file, and a retake goes into a new file that the form's list names
//   in place of the old one. Saving hands the list to the store, which deletes the files the old
//   version named and the new one no longer does, after the file is written;
// - leaving without saving deletes the files taken since the form opened and nothing else.
//
// The form's PhotoOwner writes and deletes the files as it is told here; abandon() deletes itself.
class ApplicationPhotos
{
public:
    // How the form was opened; the values of its operatingFlag.
    enum Flag : qint64 { NewApplication = 0, EditStored = 1, Returned = 2 };

    // merPhotoList: the photo records handed over with the application (flags 1 and 2), in the
    // order taken.
    ApplicationPhotos(qint64 operatingFlag, const QString &recordId, const QVariantList &merPhotoList = {});

    // The request for the document types of the template's photo entry (its "actionId" and
    // "templetVersion"): a GET with an empty parameter dictionary, every value escaped.
    static QString documentTypesPath(const UserRecord &user, const QString &actionId, const QString &templetVersion);

    // The document types of that request's answer: its "jsonData" records, in order. None when
    // the list is absent, null or holds anything but records: the section cannot show it.
    static std::optional<QVariantList> documentTypes(const AnswerEnvelope &answer);

    qint64 operatingFlag() const { return m_flag; }
    QString recordId() const { return m_recordId; }
    // The records as the form saves them, in the order taken.
    QVariantList merPhotoList() const { return m_list; }
    QStringList fileNames() const;
    // Files written since the form opened that it still names (what leaving would delete).
    QStringList takenSinceOpened() const { return m_taken; }

    // Whether a new photograph may not take this name.
    bool listsFile(const QString &fileName) const;
    // The names the store held when it was asked (ApplicationStore::photoNamesInUse, read on the
    // store's worker), which listsFile asks from then on instead of scanning the store on the
    // caller's thread. While the form is open only the form takes photographs, so a name the
    // store takes on later is one of the form's own or one the store held already.
    void setStoreNames(const QSet<QString> &names) { m_storeNames = names; }
    bool knowsStoreNames() const { return m_storeNames.has_value(); }

    // A photograph was written as fileName for documentType: its record goes to the end.
    void didTake(const QString &fileName, const QVariantMap &documentType, const MerPhoto::Owner &owner);
    // The user removed the photograph: the first record naming it goes. True when its file is to
    // be deleted now, false when the stored application still names it (it goes when the edit is
    // saved, and stays when the edit is left).
    bool didRemove(const QString &fileName);
    // Whether a retake must write a new file instead of over this one.
    bool retakesAsNewFile(const QString &fileName) const;
    // The retaken picture is in newName: the first record naming fileName names newName instead.
    void didRetakeAs(const QString &fileName, const QString &newName);

    // The form is left without saving: the files taken since it opened are deleted, never one
    // the store holds nor one of kept (what a submission's journal names). Returns the names
    // deleted.
    QStringList abandon(const QStringList &kept = {});
    // The store took the application: its files are the store's now.
    void saved();

private:
    qsizetype find(const QString &fileName) const;

    qint64 m_flag;
    QString m_recordId;
    QVariantList m_list;
    QStringList m_stored; // what the stored application names (an edit only)
    QStringList m_taken;
    std::optional<QSet<QString>> m_storeNames;
};
