/*
 * Keeps the list of photographs still to delete in memory and in a property-list file beside the
 * store. m_names holds the order recorded and m_known the same names as a set; every change keeps
 * both equal. The calls go takeLeftOver at start, add before a store write, takeBack if that write
 * fails and deleteFiles after it succeeds. Each change rewrites the whole file, and an empty list
 * removes it.
 */
#include "DeletionJournal.h"

#include "AtomicFile.h"
#include "Log.h"
#include "Paths.h"
#include "PhotoFileName.h"
#include "PropertyList.h"

#include <QFile>
#include <QFileInfo>

namespace {

// The journal file is readable and writable only by its owner.
constexpr QFileDevice::Permissions JournalOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// What the journal a previous run left says; none when it is missing, unreadable or damaged (a
// damaged one is kept aside).
QStringList readJournalFile(const QString &path)
{
    const PropertyList::ReadResult read = PropertyList::read(path);
    // A missing journal simply means nothing was left to delete, so no warning is logged.
    if (read.status == PropertyList::Status::Missing)
        return {};
    QString problem = read.errorText;
    // A file that parses but whose root is not an array is treated as damaged, like a parse error.
    if (read.ok() && read.value.typeId() != QMetaType::QVariantList)
        problem = QStringLiteral("the root is no array");
    // An unreadable file stays where it is, since it may read correctly later; only a damaged one
    // is moved aside so later runs do not read it again.
    if (read.status == PropertyList::Status::IoError) {
        qCWarning(lcStore).noquote() << DeletionJournal::FileName << "cannot be read; no photograph deleted by it:"
                                     << problem;
        return {};
    }
    if (!problem.isEmpty()) {
        QString error;
        const QString aside = AtomicFile::keepAside(path, &error);
        qCWarning(lcStore).noquote() << DeletionJournal::FileName << "is damaged (" << problem
                                     << "); no photograph deleted by it;"
                                     << (aside.isEmpty() ? QStringLiteral("cannot be kept aside: ") + error
                                                         : QStringLiteral("kept aside as ") + aside);
        return {};
    }
    QStringList names;
    // Entries that are not strings are skipped.
    for (const QVariant &name : read.value.toList())
        if (name.typeId() == QMetaType::QString)
            names << name.toString();
    return names;
}

} // namespace

DeletionJournal::DeletionJournal(const QString &storePath)
    : m_path(QFileInfo(storePath).absolutePath() + QLatin1Char('/') + FileName)
{
}

void DeletionJournal::takeLeftOver(const QStringList &more)
{
    QStringList found = more;
    // The file is read only on the first call; its names are placed before more so the recorded
    // order is kept.
    if (!m_leftOverRead) {
        m_leftOverRead = true;
        found = readJournalFile(m_path) + found;
    }
    const qsizetype before = m_names.size();
    // m_known drops names already recorded, so repeated calls add no duplicates.
    for (const QString &name : std::as_const(found))
        if (!m_known.contains(name)) {
            m_known.insert(name);
            m_names << name;
        }
    if (m_names.size() > before)
        qCInfo(lcStore).noquote() << "deleting" << m_names.size() - before << "photographs an interrupted change left";
}

bool DeletionJournal::add(const QStringList &names, QStringList *added, QString *error)
{
    added->clear();
    QSet<QString> adding;
    for (const QString &name : names)
        if (!m_known.contains(name) && PhotoFileName::isPhotograph(name) && !adding.contains(name)) {
            adding.insert(name);
            *added << name;
        }
    if (added->isEmpty())
        return true;
    // The file is written with the full new list before memory changes, so a failed write leaves
    // both as they were.
    if (!write(m_names + *added, error)) {
        added->clear();
        return false;
    }
    m_names << *added;
    m_known.unite(adding);
    return true;
}

void DeletionJournal::takeBack(const QStringList &added)
{
    if (added.isEmpty())
        return;
    const QSet<QString> back(added.cbegin(), added.cend());
    m_names.removeIf([&back](const QString &name) { return back.contains(name); });
    m_known.subtract(back);
    // If this write fails, the file still lists the taken-back names while memory no longer does.
    if (QString error; !write(m_names, &error))
        qCWarning(lcStore).noquote() << FileName << "lists photographs of a change not made (they stay):" << error;
}

void DeletionJournal::deleteFiles(const QSet<QString> &held)
{
    if (m_names.isEmpty())
        return;
    QStringList left;
    for (const QString &name : std::as_const(m_names)) {
        // Held names and non-photographs are skipped and never reach left, so they also drop out
        // of the journal.
        if (held.contains(name) || !PhotoFileName::isPhotograph(name))
            continue;
        const QString file = Paths::documentFile(name);
        // One call where the file is there, as it almost always is.
        if (!QFile::remove(file) && QFileInfo::exists(file))
            left << name;
    }
    if (!left.isEmpty())
        qCWarning(lcStore).noquote() << "cannot delete" << left.size() << "photographs, tried again later:"
                                     << left.first() << (left.size() > 1 ? QStringLiteral("...") : QString());
    // left is a subset of m_names, so equal sizes mean nothing was deleted or dropped and no write
    // is needed.
    if (left.size() == m_names.size())
        return;
    m_names = left;
    m_known = QSet<QString>(left.cbegin(), left.cend());
    if (QString error; !write(left, &error))
        qCWarning(lcStore).noquote() << FileName << "still lists deleted photographs, cleared later:" << error;
}

bool DeletionJournal::write(const QStringList &names, QString *error) const
{
    if (names.isEmpty()) {
        // An empty list removes the file; a file that is already absent counts as success.
        if (!QFileInfo::exists(m_path) || QFile::remove(m_path))
            return true;
        *error = QStringLiteral("cannot remove %1").arg(m_path);
        return false;
    }
    // Without waiting for the disk: that wait would double the cost of a removal, and a journal
    // lost in a power cut leaves photographs behind at worst, never deletes one wrongly (it then
    // reads as missing or damaged, and a damaged one deletes nothing).
    const QByteArray xml = PropertyList::toXml(names, error);
    // An empty serialisation counts as a failed write.
    return !xml.isEmpty() && AtomicFile::writeUnsynced(m_path, xml, error, JournalOwnerOnly);
}
