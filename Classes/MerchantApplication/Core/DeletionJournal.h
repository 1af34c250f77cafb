#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// The photographs the store has still to delete, kept in a small file beside it,
// "PhotosToDelete.plist" (a property list: an array of the names). A change that drops
// photographs records their names here first, then writes the store that no longer names them,
// then deletes the files and leaves here only what could not be deleted. A kill in between leaves
// the names for the next start, which finishes the deletions; a damaged journal is kept aside and
// deletes nothing (what a damaged file names is no ground for deleting anybody's photographs).
//
// A name that cannot be deleted (a folder of that name, a busy mount, an I/O error) stays and is
// tried again at the next change, without holding up any: the file is written in place of the
// old one every time. Only photographs are ever deleted (PhotoFileName::isPhotograph), never
// the store, its kept-aside copies or any other file a damaged record may name.
//
// Not thread-safe: the store keeps one per store file, under its lock.
class DeletionJournal
{
public:
    static inline const QString FileName = QStringLiteral("PhotosToDelete.plist");

    // The journal beside the store file at storePath.
    explicit DeletionJournal(const QString &storePath);

    QString path() const { return m_path; }
    const QStringList &names() const { return m_names; }
    bool contains(const QString &name) const { return m_known.contains(name); }

    // Takes in what an earlier run left: the file's names (read once per run), and names an
    // older store kept in itself. Nothing is written.
    void takeLeftOver(const QStringList &more = {});
    // Records the photographs among names that are not recorded yet, in one write, before the
    // store that drops them is written; the ones recorded now in *added. False (with the reason)
    // when the journal could not be written: then nothing was recorded.
    bool add(const QStringList &names, QStringList *added, QString *error);
    // Takes back names added for a store write that failed: the store still names them.
    void takeBack(const QStringList &added);
    // Deletes the recorded photographs except those held (an application names them), and
    // keeps only the ones that could not be deleted.
    void deleteFiles(const QSet<QString> &held);

private:
    bool write(const QStringList &names, QString *error) const;

    QString m_path;
    QStringList m_names; // in the order recorded
    QSet<QString> m_known; // the same, to look names up
    bool m_leftOverRead = false;
};
