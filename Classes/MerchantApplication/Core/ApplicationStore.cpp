#include "ApplicationStore.h"

#include "AtomicFile.h"
#include "Log.h"
#include "Paths.h"
#include "PhotoFileName.h"
#include "PropertyList.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QMetaEnum>
#include <QSet>

#include <functional>
#include <sys/stat.h>

namespace {

const QString JournalKey = QStringLiteral("uploadJournal");
const QString PendingKey = QStringLiteral("photosToDelete");
const QString StatusKey = QStringLiteral("status");
const QString IndexKey = QStringLiteral("treatyIndex");
const QString IdKey = QStringLiteral("recordId");
constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Which version of the file was read: every write replaces the file by a new one (a new inode),
// and its times and size change with it.
struct FileStamp
{
    bool exists = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = -1;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;

    bool operator==(const FileStamp &) const = default;
};

FileStamp stampOf(const QString &path)
{
    FileStamp stamp;
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = quint64(info.st_dev);
    stamp.inode = quint64(info.st_ino);
    stamp.size = qint64(info.st_size);
#if defined(Q_OS_DARWIN)
    stamp.modifiedNs = qint64(info.st_mtimespec.tv_sec) * 1000000000 + info.st_mtimespec.tv_nsec;
    stamp.changedNs = qint64(info.st_ctimespec.tv_sec) * 1000000000 + info.st_ctimespec.tv_nsec;
#else
    stamp.modifiedNs = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    stamp.changedNs = qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
#endif
    return stamp;
}

// Where an application's XML stands: a part of the bytes last read (or written in one block),
// shared by all applications of the file (one copy of the file, not one per application), or its
// own bytes once it has been formatted afresh.
struct Source
{
    QByteArray bytes;
    qsizetype from = 0;
    qsizetype size = 0;
    // The file read, mapped for as long as an application's XML is a part of it (bytes then
    // only point into the mapping).
    std::shared_ptr<QFile> mapping;

    bool isEmpty() const { return size == 0; }
    void clear() { *this = Source(); }
    QByteArrayView view() const { return QByteArrayView(bytes.constData() + from, size); }
};

// What a list of the applications reads of each one: every field but what is uploaded, where
// only the photographs' names are kept (the store deletes photographs by them). The rest of the
// text is read and checked all the same, so a damaged file is found as before.
const PropertyList::Keep &listedFields()
{
    static const PropertyList::Keep keep = [] {
        PropertyList::Keep photo;
        photo.keys.push_back({"filePath", {}});
        photo.others = false;
        PropertyList::Keep submitted;
        submitted.keys.push_back({"merPhotoList", photo});
        submitted.others = false;
        PropertyList::Keep application;
        application.keys.push_back({"submitDict", submitted});
        return application;
    }();
    return keep;
}

// One application as stored, with its XML once it has been read, written or formatted. Read for
// a list, map holds only the listed fields until wholeMap() reads the rest from the XML; a change
// takes the whole record first, and either clears the XML, so that the element is formatted afresh,
// or names the keys it changed, so that only their values are formatted into the XML it has.
struct Element
{
    explicit Element(const QVariantMap &map, const Source &xml = {}, bool whole = true)
        : map(map), xml(xml), whole(whole)
    {
    }

    QVariantMap map;
    Source xml; // empty until made
    bool whole = true;
    QStringList changedKeys; // of map, since xml was made
    // The photographs it names, once asked for: a change that drops photographs looks at every
    // application's, and building each one's TreatyInfo again for that costs more than the write.
    // The names never change with the map (status, journal and position leave them alone); an
    // edit makes a new Element.
    mutable QStringList photos;
    mutable bool photosKnown = false;

    const QStringList &photoNames() const
    {
        if (!photosKnown) {
            photos = TreatyInfo::fromDictionary(map).photoNames();
            photosKnown = true;
        }
        return photos;
    }
};

// The element's whole record, read from its XML where only the listed fields were read.
bool wholeMap(Element &element, QString *error = nullptr)
{
    if (element.whole)
        return true;
    const PropertyList::ReadResult read = PropertyList::fromXml(element.xml.view());
    if (!read.ok() || read.value.typeId() != QMetaType::QVariantMap) {
        if (error)
            *error = read.errorText;
        return false;
    }
    element.map = read.value.toMap();
    element.whole = true;
    return true;
}

// The record id an element is found by; empty when it has no text one.
QString idOf(const Element &element)
{
    const QVariant id = element.map.value(IdKey);
    return id.typeId() == QMetaType::QString ? id.toString() : QString();
}

struct Snapshot
{
    FileStamp stamp;
    QList<Element> elements;

    qsizetype find(const QString &recordId) const
    {
        for (qsizetype i = 0; i < elements.size(); ++i)
            if (idOf(elements.at(i)) == recordId)
                return i;
        return -1;
    }

    // Every photograph an application names (the listed fields hold them).
    // Those of the names that an application names. A scan of every application's names against
    // the few asked about: building a set of all the names first costs more than the deletions.
    QSet<QString> named(const QStringList &names) const
    {
        QSet<QString> held;
        if (names.isEmpty())
            return held;
        const QSet<QString> asked(names.cbegin(), names.cend());
        for (const Element &element : elements)
            for (const QString &name : element.photoNames())
                if (asked.contains(name))
                    held.insert(name);
        return held;
    }

    QSet<QString> namedPhotos() const
    {
        QSet<QString> names;
        for (const Element &element : elements)
            for (const QString &name : element.photoNames())
                names.insert(name);
        return names;
    }
};

// What every store object of the process shares: the last version read or written, per path.
QHash<QString, Snapshot> &snapshots()
{
    static QHash<QString, Snapshot> cache;
    return cache;
}

// The paths whose left-over deletions this process has seen to.
QSet<QString> &tidied()
{
    static QSet<QString> paths;
    return paths;
}

// Per store path, the photographs still to delete: what its deletion journal holds.
QHash<QString, QStringList> &awaitingDeletion()
{
    static QHash<QString, QStringList> names;
    return names;
}

QSet<QString> &claimed()
{
    static QSet<QString> ids;
    return ids;
}

QList<ApplicationStore *> &instances()
{
    static QList<ApplicationStore *> list;
    return list;
}

// The XML of the whole array is the XML of its elements one after the other, so a change that
// touches one application formats that one alone: formatting five hundred applications costs many
// times the write itself.
const QByteArray PlistOpen = QByteArrayLiteral("<plist version=\"1.0\">\n");
const QByteArray PlistClose = QByteArrayLiteral("</plist>\n");

QByteArray fragment(const QVariant &value, QString *error)
{
    const QByteArray xml = PropertyList::toXml(value, error);
    const qsizetype start = xml.indexOf(PlistOpen);
    if (xml.isEmpty() || start < 0 || !xml.endsWith(PlistClose)) {
        if (error && error->isEmpty())
            *error = QStringLiteral("unexpected XML from the property-list writer");
        return {};
    }
    const qsizetype from = start + PlistOpen.size();
    return xml.mid(from, xml.size() - PlistClose.size() - from);
}

QByteArray documentHead()
{
    // The declaration and document type exactly as the property-list writer puts them.
    static const QByteArray head = []() -> QByteArray {
        const QByteArray empty = PropertyList::toXml(QVariantList());
        return empty.left(empty.indexOf(PlistOpen) + PlistOpen.size()) + QByteArrayLiteral("<array>\n");
    }();
    return head;
}

// A dictionary's XML with the values of some of its keys put in afresh (a key missing from values
// goes), the rest of the text as it was: a status change formats a status, not the whole
// application. Empty where the text is not the plain form a property-list writer makes (comments,
// character data sections, keys written with entities): that one is formatted whole.
QByteArray withValues(QByteArrayView xml, const QStringList &keys, const QVariantMap &values, QString *error)
{
    for (const char *unusual : {"<![CDATA[", "<!--", "<?"})
        if (xml.contains(QByteArrayView(unusual)))
            return {};
    struct Entry
    {
        QByteArrayView key;
        qsizetype from = 0; // its "<key>"
        qsizetype to = 0; // the next key's "<" or the closing "</dict>"
    };
    QList<Entry> entries;
    qsizetype open = -1, close = -1;
    int depth = 0;
    for (qsizetype at = xml.indexOf('<'); at >= 0 && close < 0; at = xml.indexOf('<', at + 1)) {
        const qsizetype end = xml.indexOf('>', at);
        if (end < 0)
            return {};
        const QByteArrayView tag = xml.sliced(at + 1, end - at - 1);
        const bool closing = tag.startsWith('/'), empty = tag.endsWith('/');
        const QByteArrayView name = tag.sliced(closing ? 1 : 0, tag.size() - (closing || empty ? 1 : 0));
        if (name == "dict" || name == "array") {
            if (empty)
                continue;
            if (!closing) {
                if (++depth == 1)
                    open = end + 1;
                continue;
            }
            if (--depth == 0)
                close = at;
        } else if (depth == 1 && name == "key" && !closing) {
            QByteArrayView key;
            if (!empty) {
                const qsizetype keyEnd = xml.indexOf("</key>", end);
                if (keyEnd < 0)
                    return {};
                key = xml.sliced(end + 1, keyEnd - end - 1);
                // A key written with an entity may be one of ours in disguise.
                if (key.contains('&'))
                    return {};
            }
            if (!entries.isEmpty())
                entries.last().to = at;
            entries.append({key, at, 0});
        }
        if (depth <= 0 && close < 0)
            return {};
    }
    if (open < 0 || close < 0 || depth != 0)
        return {};
    if (!entries.isEmpty())
        entries.last().to = close;
    // The indentation the keys have, for a key that was not there.
    const qsizetype first = entries.isEmpty() ? close : entries.constFirst().from;
    qsizetype indentFrom = first;
    while (indentFrom > open && (xml.at(indentFrom - 1) == ' ' || xml.at(indentFrom - 1) == '\t'))
        --indentFrom;
    const QByteArray indent = xml.sliced(indentFrom, first - indentFrom).toByteArray();
    const QByteArray newLine = '\n' + indent;

    QStringList wanted = keys;
    wanted.sort();
    wanted.removeDuplicates();
    QByteArray out;
    out.reserve(xml.size() + 256);
    out.append(xml.first(first));
    const auto put = [&](const QString &key, QByteArrayView tail) {
        if (!values.contains(key))
            return true;
        const QByteArray value = fragment(values.value(key), error);
        if (value.isEmpty())
            return false;
        out.append("<key>").append(key.toUtf8()).append("</key>\n").append(indent);
        out.append(QByteArrayView(value).chopped(value.endsWith('\n') ? 1 : 0));
        out.append(tail);
        return true;
    };
    qsizetype next = 0; // of wanted
    for (const Entry &entry : std::as_const(entries)) {
        const QString key = QString::fromUtf8(entry.key);
        // Keys not there yet go in order, before the first one after them.
        for (; next < wanted.size() && wanted.at(next) < key; ++next)
            if (!put(wanted.at(next), newLine))
                return {};
        if (!wanted.contains(key)) {
            out.append(xml.sliced(entry.from, entry.to - entry.from));
            continue;
        }
        if (next < wanted.size() && wanted.at(next) == key)
            ++next;
        else
            continue; // a key written twice: once is enough
        // What followed the old value (the line break and the next key's indentation) stays.
        qsizetype tail = entry.to;
        while (tail > entry.from && QByteArrayView(" \t\r\n").contains(xml.at(tail - 1)))
            --tail;
        if (!put(key, xml.sliced(tail, entry.to - tail)))
            return {};
    }
    for (; next < wanted.size(); ++next)
        if (!put(wanted.at(next), newLine))
            return {};
    out.append(xml.sliced(close));
    return out;
}

// The file's text as pieces to write one after the other: the applications' XML where it stands,
// next pieces that follow each other in memory taken as one.
bool format(Snapshot &snapshot, QList<QByteArrayView> *pieces, QString *error)
{
    for (Element &element : snapshot.elements) {
        if (!element.xml.isEmpty() && !element.changedKeys.isEmpty()) {
            const QByteArray xml = withValues(element.xml.view(), element.changedKeys, element.map, error);
            element.xml = xml.isEmpty() ? Source() : Source {xml, 0, xml.size(), {}};
        }
        element.changedKeys.clear();
        if (element.xml.isEmpty()) {
            // A record read for a list holds too little to be written: writing it would lose what
            // was uploaded. A change always takes the whole record first.
            if (!element.whole) {
                *error = QStringLiteral("an application changed without its whole record");
                return false;
            }
            const QByteArray xml = fragment(element.map, error);
            if (xml.isEmpty())
                return false;
            element.xml = Source {xml, 0, xml.size(), {}};
        }
    }
    static const QByteArray tail = QByteArrayLiteral("</array>\n") + PlistClose;
    static const QByteArray head = documentHead();
    pieces->clear();
    pieces->append(head);
    for (const Element &element : std::as_const(snapshot.elements)) {
        const QByteArrayView view = element.xml.view();
        QByteArrayView &last = pieces->last();
        if (last.data() + last.size() == view.data())
            last = QByteArrayView(last.data(), last.size() + view.size());
        else
            pieces->append(view);
    }
    pieces->append(tail);
    return true;
}

// Pieces beyond which a file is written as one block: many small pieces cost more calls than one copy.
constexpr qsizetype MostPieces = 64;

bool writeSnapshot(const QString &path, Snapshot &snapshot, QString *error)
{
    QList<QByteArrayView> pieces;
    if (!format(snapshot, &pieces, error))
        return false;
    // Mostly what was read, with the changed applications between: written where it stands, with
    // no copy of the whole file in fresh memory (which costs as much as the write on a large store).
    if (pieces.size() <= MostPieces) {
        if (!AtomicFile::write(path, pieces, error, OwnerOnly))
            return false;
    } else {
        // Many edits since the file was read: one block, which the elements then share.
        QByteArray bytes;
        qsizetype size = 0;
        for (const QByteArrayView piece : std::as_const(pieces))
            size += piece.size();
        bytes.reserve(size);
        for (const QByteArrayView piece : std::as_const(pieces))
            bytes.append(piece);
        if (!AtomicFile::write(path, bytes, error, OwnerOnly))
            return false;
        qsizetype at = pieces.constFirst().size();
        for (Element &element : snapshot.elements) {
            const qsizetype elementSize = element.xml.size;
            element.xml = Source {bytes, at, elementSize, {}};
            at += elementSize;
        }
    }
    snapshot.stamp = stampOf(path);
    snapshots().insert(path, snapshot);
    return true;
}

// A photograph's name as the store may delete it: never the store itself, its kept-aside copies
// or any other file a damaged application may name.
bool deletable(const QString &name)
{
    return PhotoFileName::isPhotograph(name);
}

// The deletion journal beside the store: the names of the photographs a change dropped, written
// before the store that no longer names them and removed once the files are gone. A kill in between
// leaves it for the next start, which finishes the deletions. A small file of its own, so that a
// change that drops photographs writes the store once.
QString deletionJournalPath(const QString &storePath)
{
    return QFileInfo(storePath).absolutePath() + QLatin1Char('/') + ApplicationStore::DeletionJournalName;
}

// The journal holding names, or no journal when there are none.
bool writeDeletionJournal(const QString &storePath, const QStringList &names, QString *error)
{
    const QString path = deletionJournalPath(storePath);
    if (names.isEmpty()) {
        if (!QFile::exists(path) || QFile::remove(path))
            return true;
        *error = QStringLiteral("cannot remove %1").arg(path);
        return false;
    }
    // Atomic, without waiting for the disk: that wait would double the cost of a removal, and a
    // journal lost in a power cut leaves photographs behind at worst, never deletes one wrongly
    // (it then reads as missing or damaged, and a damaged one deletes nothing).
    const QByteArray xml = PropertyList::toXml(names, error);
    return !xml.isEmpty() && AtomicFile::writeUnsynced(path, xml, error, OwnerOnly);
}

// What the journal a previous run left says. A damaged one is kept aside and deletes nothing:
// what a damaged file names is no ground for deleting anybody's photographs.
QStringList readDeletionJournal(const QString &storePath)
{
    const QString path = deletionJournalPath(storePath);
    const PropertyList::ReadResult read = PropertyList::read(path);
    if (read.status == PropertyList::Status::Missing)
        return {};
    QString problem = read.errorText;
    if (read.ok() && read.value.typeId() != QMetaType::QVariantList)
        problem = QStringLiteral("the root is no array");
    if (read.status == PropertyList::Status::IoError) {
        qCWarning(lcStore).noquote() << ApplicationStore::DeletionJournalName
                                     << "cannot be read; no photograph deleted by it:" << problem;
        return {};
    }
    if (!problem.isEmpty()) {
        QString error;
        const QString aside = AtomicFile::keepAside(path, &error);
        qCWarning(lcStore).noquote() << ApplicationStore::DeletionJournalName << "is damaged (" << problem
                                     << "); no photograph deleted by it;"
                                     << (aside.isEmpty() ? QStringLiteral("cannot be kept aside: ") + error
                                                         : QStringLiteral("kept aside as ") + aside);
        return {};
    }
    QStringList names;
    for (const QVariant &name : read.value.toList())
        if (name.typeId() == QMetaType::QString && !names.contains(name.toString()))
            names << name.toString();
    return names;
}

// Deletes the photographs awaiting deletion that no application of the snapshot names (the store
// is written already), and leaves in the journal only what could not be deleted: that waits for
// the next start. held: those of them an application names, where the caller has looked already.
void deleteAwaiting(const QString &path, const Snapshot &snapshot, const QSet<QString> *held = nullptr)
{
    QStringList &awaiting = awaitingDeletion()[path];
    if (awaiting.isEmpty())
        return;
    std::optional<QSet<QString>> found;
    if (!held) {
        found = snapshot.named(awaiting);
        held = &*found;
    }
    QStringList left;
    for (const QString &name : std::as_const(awaiting)) {
        if (held->contains(name) || !deletable(name))
            continue;
        const QString file = Paths::documentFile(name);
        // One call where the file is there, as it almost always is.
        if (!QFile::remove(file) && QFileInfo::exists(file)) {
            qCWarning(lcStore).noquote() << "cannot delete the photograph" << file << "; tried again at the next start";
            left << name;
        }
    }
    if (left == awaiting)
        return;
    awaiting = left;
    QString error;
    if (!writeDeletionJournal(path, left, &error))
        qCWarning(lcStore).noquote() << ApplicationStore::DeletionJournalName
                                     << "still lists deleted photographs, cleared at the next start:" << error;
}

// Writes the changed snapshot: the photographs in doomed that no application names any more go
// into the deletion journal first, then the store is written whole, then they are deleted. A
// failed write leaves the store and the journal as they were.
bool commit(const QString &path, Snapshot &snapshot, const QStringList &doomed, QString *error)
{
    QStringList &awaiting = awaitingDeletion()[path];
    const QStringList before = awaiting;
    // What another application still names stays: looked up once for the names dropped now and
    // those still waiting from before.
    const QSet<QString> held = snapshot.named(doomed + awaiting);
    for (const QString &name : doomed)
        if (!held.contains(name) && deletable(name) && !awaiting.contains(name))
            awaiting << name;
    if (awaiting != before && !writeDeletionJournal(path, awaiting, error)) {
        awaiting = before;
        return false;
    }
    if (!writeSnapshot(path, snapshot, error)) {
        if (awaiting != before) {
            // The store still names them: nothing of them may be deleted, now or at the next start.
            awaiting = before;
            if (QString undone; !writeDeletionJournal(path, before, &undone))
                qCWarning(lcStore).noquote() << ApplicationStore::DeletionJournalName
                                             << "lists photographs of a change not made (they stay):" << undone;
        }
        return false;
    }
    deleteAwaiting(path, snapshot, &held);
    return true;
}

// The file's bytes; false (with the reason) when it cannot be read. The file is mapped rather
// than copied where it can be: a copy of a large store into fresh memory costs more than its
// parse. Every write replaces the file by a new one, so the mapped one never changes under us.
bool readBytes(const QString &path, QByteArray *data, std::shared_ptr<QFile> *mapping, QString *error)
{
    auto file = std::make_shared<QFile>(path);
    if (QFileInfo(path).isDir()) {
        *error = QStringLiteral("%1 is a folder").arg(path);
        return false;
    }
    if (!file->open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot open %1: %2").arg(path, file->errorString());
        return false;
    }
    const qint64 size = file->size();
    if (uchar *mapped = size > 0 ? file->map(0, size) : nullptr) {
        *data = QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), qsizetype(size));
        *mapping = std::move(file);
        return true;
    }
    *data = file->readAll();
    if (file->error() != QFileDevice::NoError) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file->errorString());
        return false;
    }
    return true;
}

// Where an application's XML stands in the file: its own lines, from the indentation before its
// start tag to the line break after its end tag, so that the file written again looks the same.
Source lineSource(const QByteArray &data, const std::shared_ptr<QFile> &mapping, const PropertyList::Span &span)
{
    qsizetype from = span.from;
    while (from > 0 && (data.at(from - 1) == ' ' || data.at(from - 1) == '\t'))
        --from;
    qsizetype to = span.to;
    if (to < data.size() && data.at(to) == '\n')
        ++to;
    return Source {data, from, to - from, mapping};
}

StoreResult failure(StoreError error, const QString &detail)
{
    StoreResult result;
    result.error = error;
    result.detail = detail;
    return result;
}

void notify(const QStringList &recordIds)
{
    // A copy: a receiver may make or destroy a store object.
    const QList<ApplicationStore *> stores = instances();
    for (ApplicationStore *store : stores)
        if (instances().contains(store))
            Q_EMIT store->changed(recordIds);
}

// How much of each application a read keeps.
enum class Depth {
    Whole, // every field
    Listed, // listedFields(), the rest read from the XML when it is needed
};

// The current version of the file: what was last read or written when the file is still that one,
// otherwise read afresh. The first read of a process deletes what an interrupted change left.
StoreResult readSnapshot(const QString &path, Snapshot *out, Depth depth = Depth::Listed)
{
    const FileStamp stamp = stampOf(path);
    const auto cached = snapshots().constFind(path);
    if (cached != snapshots().cend() && cached->stamp == stamp) {
        *out = *cached;
        return {};
    }
    Snapshot snapshot;
    snapshot.stamp = stamp;
    // Names to delete that a store written before the deletion journal kept in itself.
    QStringList kept;
    // A missing file is an empty store.
    if (stamp.exists) {
        QByteArray data;
        std::shared_ptr<QFile> mapping;
        QString unreadable;
        if (!readBytes(path, &data, &mapping, &unreadable)) {
            qCWarning(lcStore).noquote() << ApplicationStore::FileName << "cannot be read and stays as it is:" << unreadable;
            return failure(StoreError::Unreadable, unreadable);
        }
        // The store writes XML, parsed here in one pass with where each application stands; a
        // binary file (another writer's) is read whole and formatted afresh at its first change.
        QList<PropertyList::Span> spans;
        const bool binary = data.startsWith("bplist00");
        const bool listed = depth == Depth::Listed && !binary;
        const PropertyList::ReadResult read = binary
            ? PropertyList::fromData(data)
            : PropertyList::fromXml(data, listed ? &listedFields() : nullptr, &spans);
        QString problem;
        if (read.status != PropertyList::Status::Ok)
            problem = read.errorText;
        else if (read.value.typeId() != QMetaType::QVariantList)
            problem = QStringLiteral("the root is no array");
        if (problem.isEmpty()) {
            const QVariantList items = read.value.toList();
            snapshot.elements.reserve(items.size());
            for (qsizetype i = 0; i < items.size() && problem.isEmpty(); ++i) {
                if (items.at(i).typeId() != QMetaType::QVariantMap) {
                    problem = QStringLiteral("element %1 is no dictionary").arg(i);
                    break;
                }
                const QVariantMap map = items.at(i).toMap();
                if (map.contains(PendingKey) && !map.contains(IdKey)) {
                    for (const QVariant &name : map.value(PendingKey).toList())
                        if (name.typeId() == QMetaType::QString && !kept.contains(name.toString()))
                            kept << name.toString();
                } else {
                    snapshot.elements.append(
                        Element(map, binary ? Source() : lineSource(data, mapping, spans.at(i)), !listed));
                }
            }
        }
        if (!problem.isEmpty()) {
            snapshots().remove(path);
            QString error;
            const QString aside = AtomicFile::keepAside(path, &error);
            if (aside.isEmpty()) {
                qCWarning(lcStore).noquote() << ApplicationStore::FileName << "is no store (" << problem
                                             << ") and cannot be kept aside, so it stays:" << error;
                return failure(StoreError::Unreadable, problem + QStringLiteral("; ") + error);
            }
            qCWarning(lcStore).noquote() << ApplicationStore::FileName << "is no store (" << problem << "), kept aside as" << aside;
            StoreResult result = failure(StoreError::CorruptKeptAside, problem);
            result.keptAsidePath = aside;
            notify({});
            return result;
        }
    }
    snapshots().insert(path, snapshot);
    bool tidy = false;
    if (!tidied().contains(path)) {
        tidied().insert(path);
        QStringList &awaiting = awaitingDeletion()[path];
        for (const QString &name : readDeletionJournal(path))
            if (!awaiting.contains(name))
                awaiting << name;
        tidy = !awaiting.isEmpty();
        if (tidy)
            qCInfo(lcStore).noquote() << "deleting photographs an interrupted change left:"
                                      << awaiting.join(QStringLiteral(", "));
    }
    if (!kept.isEmpty()) {
        // Into the journal, and the store written without them, as a change would.
        qCInfo(lcStore).noquote() << "deleting photographs an interrupted change left in the store:"
                                  << kept.join(QStringLiteral(", "));
        if (QString error; !commit(path, snapshot, kept, &error))
            qCWarning(lcStore).noquote() << ApplicationStore::FileName
                                         << "still lists photographs to delete, tried again at the next start:" << error;
    } else if (tidy) {
        deleteAwaiting(path, snapshot);
    }
    *out = snapshot;
    return {};
}

// Texts and whole numbers name an application; anything else names none.
QString idText(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    if (const std::optional<qint64> number = wholeNumber(value))
        return QString::number(*number);
    return {};
}

QVariantList listOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QJsonArray)
        return value.toJsonArray().toVariantList();
    if (value.typeId() == QMetaType::QJsonValue)
        return value.toJsonValue().toArray().toVariantList();
    if (value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList)
        return value.toList();
    return {};
}

// The application as the file will hold it: in the types a read gives back.
StoreResult storable(const TreatyInfo &application, QVariantMap *map)
{
    QString error;
    const QVariant value = PropertyList::normalized(application.toDictionary(), &error);
    if (!value.isValid())
        return failure(StoreError::WriteFailed, QStringLiteral("the application cannot be stored: ") + error);
    *map = value.toMap();
    return {};
}

StoreResult missingPhotographs(const TreatyInfo &application)
{
    StoreResult result;
    for (const QString &name : application.photoNames()) {
        const QString file = Paths::documentFile(name);
        if (file.isEmpty() || !QFileInfo(file).isFile())
            result.missingPhotos << name;
    }
    if (!result.missingPhotos.isEmpty()) {
        result.error = StoreError::PhotographMissing;
        result.detail = QStringLiteral("no file for ") + result.missingPhotos.join(QStringLiteral(", "));
    }
    return result;
}

StoreResult busy(const QStringList &recordIds)
{
    StoreResult result;
    for (const QString &id : recordIds)
        if (claimed().contains(id))
            result.recordIds << id;
    if (!result.recordIds.isEmpty()) {
        result.error = StoreError::RecordInUpload;
        result.detail = QStringLiteral("in a running upload: ") + result.recordIds.join(QStringLiteral(", "));
    }
    return result;
}

using Stage = SubmissionRecord::Stage;

bool deliveredStatus(const QVariant &status)
{
    return treatyTextDelivered(wholeNumber(status));
}

// The journal as an element keeps it; see the header for the older form it may still have.
SubmissionRecord journalOf(const QVariantMap &element)
{
    SubmissionRecord record;
    QVariantMap kept;
    if (RecordFields::asMap(element.value(JournalKey), &kept)) {
        if (kept.contains(QStringLiteral("stage"))) {
            if (std::unique_ptr<SubmissionRecord> read = SubmissionRecord::fromJson(QJsonObject::fromVariantMap(kept)))
                record = *read;
            else
                qCWarning(lcStore).noquote() << "an application's upload journal is no record; its status stands for it:"
                                             << element.value(IdKey).toString();
        } else {
            const auto flag = [&kept](const char *key) {
                const QVariant value = kept.value(QLatin1String(key));
                return value.typeId() == QMetaType::Bool && value.toBool();
            };
            QStringList uploaded;
            for (const QVariant &name : kept.value(QStringLiteral("uploadedPhotos")).toList())
                if (name.typeId() == QMetaType::QString)
                    uploaded << name.toString();
            if (flag("textAccepted") && !uploaded.isEmpty()) {
                record.stage = Stage::Uploaded;
                record.fileNames = uploaded;
                record.uploadReturnInfo = kept.value(QStringLiteral("uploadReturnInfo")).toList();
            } else if (flag("textAccepted")) {
                record.stage = Stage::Accepted;
            } else if (flag("textInDoubt")) {
                record.stage = Stage::Posting;
            }
        }
    }
    // A status that says the back end has the text, written before there was a journal, is one.
    if (!record.textAccepted() && deliveredStatus(element.value(StatusKey))) {
        record = SubmissionRecord();
        record.stage = Stage::Accepted;
    }
    return record;
}

// The record as the file keeps it: what a bulk upload leaves empty stays out.
QVariant storedJournal(const SubmissionRecord &record)
{
    QVariantMap map = record.toJson().toVariantMap();
    for (const char *key : {"textPath", "recordId"})
        if (map.value(QLatin1String(key)).toString().isEmpty())
            map.remove(QLatin1String(key));
    if (!record.textBody.isValid() || record.textBody.isNull())
        map.remove(QStringLiteral("textBody"));
    if (record.uploadType == 0)
        map.remove(QStringLiteral("uploadType"));
    if (record.uploadReturnInfo.isEmpty())
        map.remove(QStringLiteral("uploadReturnInfo"));
    return PropertyList::normalized(map);
}

// Keeps the journal in the element, with the status that goes with it (treatyStatusWithJournal).
bool putJournal(Element &element, const SubmissionRecord &record, QString *error = nullptr)
{
    if (!wholeMap(element, error))
        return false;
    if (record.stage == Stage::None) {
        element.map.remove(JournalKey);
    } else {
        const QVariant kept = storedJournal(record);
        if (!kept.isValid()) {
            if (error)
                *error = QStringLiteral("the upload journal cannot be stored");
            return false;
        }
        element.map.insert(JournalKey, kept);
    }
    const std::optional<qint64> status = wholeNumber(element.map.value(StatusKey));
    if (const std::optional<qint64> next = treatyStatusWithJournal(record.stage, status); next != status)
        element.map.insert(StatusKey, qlonglong(*next));
    element.changedKeys << JournalKey << StatusKey;
    return true;
}

bool setElementStatus(Element &element, TreatyStatus status, QString *error)
{
    if (!wholeMap(element, error))
        return false;
    SubmissionRecord journal = journalOf(element.map);
    if (treatyTextDelivered(qint64(status))) {
        if (!journal.textAccepted()) {
            journal = SubmissionRecord();
            journal.stage = Stage::Accepted;
        }
    } else {
        journal = SubmissionRecord();
    }
    element.map.insert(StatusKey, qlonglong(status));
    return putJournal(element, journal, error);
}

// One change: applied to the current version of the file, which is then written whole. Photographs
// the change puts in *doomed are deleted after the write, as commit() says.
using Change = std::function<StoreResult(Snapshot &snapshot, QStringList *doomed)>;

StoreResult modify(const Change &change)
{
    const QString path = ApplicationStore::filePath();
    Snapshot snapshot;
    if (StoreResult read = readSnapshot(path, &snapshot); !read.ok())
        return read;
    QStringList doomed;
    StoreResult result = change(snapshot, &doomed);
    if (!result.ok() || result.recordIds.isEmpty())
        return result;
    QString error;
    if (!commit(path, snapshot, doomed, &error)) {
        qCWarning(lcStore).noquote() << ApplicationStore::FileName << "not written, the previous one stands:" << error;
        return failure(StoreError::WriteFailed, error);
    }
    notify(result.recordIds);
    return result;
}

// Removes the applications with these ids and their photographs.
StoreResult removeApplications(const QStringList &recordIds)
{
    return modify([&](Snapshot &snapshot, QStringList *doomed) {
        StoreResult result;
        for (qsizetype i = snapshot.elements.size() - 1; i >= 0; --i) {
            if (!recordIds.contains(idOf(snapshot.elements.at(i))))
                continue;
            const Element &element = snapshot.elements.at(i);
            *doomed << element.photoNames();
            if (!result.recordIds.contains(idOf(element)))
                result.recordIds.prepend(idOf(element));
            snapshot.elements.removeAt(i);
        }
        if (result.recordIds.isEmpty())
            return failure(StoreError::NotFound, recordIds.join(QStringLiteral(", ")));
        return result;
    });
}

// One stored application's journal for a SubmissionJob (ApplicationStore::journal).
class StoredJournal : public SubmissionJournal
{
public:
    explicit StoredJournal(const QString &recordId) : m_recordId(recordId) { }

    QString identity() const override { return ApplicationStore::filePath() + QLatin1Char('#') + m_recordId; }

    SubmissionRecord read() override
    {
        Snapshot snapshot;
        if (!readSnapshot(ApplicationStore::filePath(), &snapshot).ok())
            return {};
        const qsizetype at = snapshot.find(m_recordId);
        return at < 0 ? SubmissionRecord() : journalOf(snapshot.elements.at(at).map);
    }

    bool write(const SubmissionRecord &record, QString *errorText) override
    {
        // Registered: the application is done. It goes with its photographs in this one write,
        // and they are deleted after it, as every removal does.
        if (record.stage == Stage::Registered)
            return kept(removeApplications({m_recordId}), errorText);
        return kept(modify([&](Snapshot &snapshot, QStringList *) {
                        const qsizetype at = snapshot.find(m_recordId);
                        if (at < 0)
                            return failure(StoreError::NotFound, m_recordId);
                        QString error;
                        if (!putJournal(snapshot.elements[at], record, &error))
                            return failure(StoreError::WriteFailed, error);
                        StoreResult result;
                        result.recordIds << m_recordId;
                        return result;
                    }),
                    errorText);
    }

    void clear() override
    {
        const SubmissionRecord record = read();
        if (record.stage == Stage::None)
            return;
        StoreResult result;
        if (record.textAccepted()) {
            // Nothing more owed for a text the back end has: the submission is done.
            result = removeApplications({m_recordId});
        } else {
            SubmissionRecord none;
            result = modify([&](Snapshot &snapshot, QStringList *) {
                const qsizetype at = snapshot.find(m_recordId);
                StoreResult changed;
                if (at >= 0 && putJournal(snapshot.elements[at], none))
                    changed.recordIds << m_recordId;
                return changed;
            });
        }
        if (!result.ok())
            qCWarning(lcStore).noquote() << "an application's upload journal not cleared:" << m_recordId
                                         << storeErrorName(result.error) << result.detail;
    }

private:
    static bool kept(const StoreResult &result, QString *errorText)
    {
        if (!result.ok() && errorText)
            *errorText = storeErrorName(result.error) + QStringLiteral(": ") + result.detail;
        return result.ok();
    }

    QString m_recordId;
};

} // namespace

UploadClaim::UploadClaim(const QStringList &recordIds)
    : m_recordIds(recordIds)
{
    for (const QString &id : recordIds)
        claimed().insert(id);
}

UploadClaim::~UploadClaim()
{
    for (const QString &id : std::as_const(m_recordIds))
        claimed().remove(id);
}

QString ApplicationStore::filePath()
{
    return Paths::documentFile(FileName);
}

ApplicationStore::ApplicationStore(QObject *parent)
    : QObject(parent)
{
    instances().append(this);
}

ApplicationStore::~ApplicationStore()
{
    instances().removeOne(this);
}

namespace {

// The stored applications, all of them (no ids) or those with the ids given; whole or with their
// listed fields.
StoreContents contentsOf(const std::optional<QStringList> &recordIds, Depth depth)
{
    StoreContents contents;
    Snapshot snapshot;
    contents.result = readSnapshot(ApplicationStore::filePath(), &snapshot, depth);
    if (!contents.result.ok())
        return contents;
    contents.applications.reserve(recordIds ? recordIds->size() : snapshot.elements.size());
    bool read = false;
    for (Element &element : snapshot.elements) {
        if (recordIds && !recordIds->contains(idOf(element)))
            continue;
        if (depth == Depth::Whole && !element.whole) {
            QString error;
            if (!wholeMap(element, &error)) {
                contents.applications.clear();
                contents.result = failure(StoreError::Unreadable, error);
                return contents;
            }
            read = true;
        }
        contents.applications.append(
            {TreatyInfo::fromDictionary(element.map), journalOf(element.map)});
    }
    // What was read whole stays read for the next one who asks, as long as the file is that one.
    if (read && !recordIds)
        snapshots().insert(ApplicationStore::filePath(), snapshot);
    return contents;
}

} // namespace

StoreContents ApplicationStore::load()
{
    return contentsOf(std::nullopt, Depth::Whole);
}

StoreContents ApplicationStore::load(const QStringList &recordIds)
{
    return contentsOf(recordIds, Depth::Whole);
}

StoreContents ApplicationStore::list()
{
    return contentsOf(std::nullopt, Depth::Listed);
}

StoreResult ApplicationStore::append(const TreatyInfo &application)
{
    const QString id = application.id();
    if (id.isEmpty())
        return failure(StoreError::NoRecordId, QStringLiteral("append without a record id"));
    if (StoreResult missing = missingPhotographs(application); !missing.ok())
        return missing;
    QVariantMap map;
    if (StoreResult converted = storable(application, &map); !converted.ok())
        return converted;
    return modify([&](Snapshot &snapshot, QStringList *) {
        if (snapshot.find(id) >= 0)
            return failure(StoreError::AlreadyStored, id);
        qint64 largest = 0;
        for (const Element &element : std::as_const(snapshot.elements))
            largest = qMax(largest, wholeNumber(element.map.value(IndexKey)).value_or(0));
        StoreResult result;
        result.treatyIndex = largest + 1;
        result.recordIds << id;
        map.insert(IndexKey, qlonglong(result.treatyIndex));
        map.remove(JournalKey);
        snapshot.elements.append(Element(map));
        return result;
    });
}

StoreResult ApplicationStore::replace(const TreatyInfo &application)
{
    const QString id = application.id();
    if (id.isEmpty())
        return failure(StoreError::NoRecordId, QStringLiteral("replace without a record id"));
    if (StoreResult inUpload = busy({id}); !inUpload.ok())
        return inUpload;
    if (StoreResult missing = missingPhotographs(application); !missing.ok())
        return missing;
    QVariantMap map;
    if (StoreResult converted = storable(application, &map); !converted.ok())
        return converted;
    return modify([&](Snapshot &snapshot, QStringList *doomed) {
        const qsizetype at = snapshot.find(id);
        if (at < 0)
            return failure(StoreError::NotFound, id);
        const QVariantMap old = snapshot.elements.at(at).map;
        const QStringList kept = application.photoNames();
        for (const QString &name : snapshot.elements.at(at).photoNames())
            if (!kept.contains(name))
                *doomed << name;
        // The number stays whatever it was, even one that is not a whole number.
        if (old.contains(IndexKey))
            map.insert(IndexKey, old.value(IndexKey));
        else
            map.remove(IndexKey);
        map.remove(JournalKey);
        snapshot.elements[at] = Element(map);
        StoreResult result;
        result.recordIds << id;
        result.treatyIndex = wholeNumber(old.value(IndexKey)).value_or(0);
        return result;
    });
}

StoreResult ApplicationStore::setStatus(const QStringList &recordIds, TreatyStatus status)
{
    return modify([&](Snapshot &snapshot, QStringList *) {
        StoreResult result;
        for (Element &element : snapshot.elements) {
            const QString id = idOf(element);
            if (!id.isEmpty() && recordIds.contains(id)) {
                if (QString error; !setElementStatus(element, status, &error))
                    return failure(StoreError::WriteFailed, error);
                if (!result.recordIds.contains(id))
                    result.recordIds << id;
            }
        }
        if (result.recordIds.isEmpty())
            return failure(StoreError::NotFound, recordIds.join(QStringLiteral(", ")));
        return result;
    });
}

StoreResult ApplicationStore::setStatusForAnswer(const QVariant &merChantList, TreatyStatus status)
{
    QStringList ids;
    for (const QVariant &entry : listOf(merChantList)) {
        QVariantMap map;
        if (!RecordFields::asMap(entry, &map))
            continue;
        const QString id = idText(map.value(QStringLiteral("id")));
        if (!id.isEmpty() && !ids.contains(id))
            ids << id;
    }
    if (ids.isEmpty())
        return {};
    StoreResult result = setStatus(ids, status);
    // An answer naming nothing stored is no failure: it changes nothing.
    if (result.error == StoreError::NotFound)
        return {};
    return result;
}

StoreResult ApplicationStore::setTextInDoubt(const QStringList &recordIds, bool inDoubt,
                                             const std::optional<QVariantMap> &locationInfo)
{
    QVariant location;
    if (locationInfo) {
        QString error;
        location = PropertyList::normalized(*locationInfo, &error);
        if (!location.isValid())
            return failure(StoreError::WriteFailed, QStringLiteral("the position cannot be stored: ") + error);
    }
    return modify([&](Snapshot &snapshot, QStringList *) {
        StoreResult result;
        for (Element &element : snapshot.elements) {
            const QString id = idOf(element);
            if (id.isEmpty() || !recordIds.contains(id))
                continue;
            if (QString error; !wholeMap(element, &error))
                return failure(StoreError::Unreadable, error);
            SubmissionRecord journal = journalOf(element.map);
            QVariantMap submitDict;
            const bool placed = location.isValid() && RecordFields::asMap(element.map.value(QStringLiteral("submitDict")), &submitDict);
            // A text the back end has is never in doubt; one that is not out is not made so.
            const bool change = !journal.textAccepted() && (journal.stage == Stage::Posting) != inDoubt;
            // Nothing to write for an application already as asked.
            if (!change && !placed)
                continue;
            if (placed) {
                submitDict.insert(QStringLiteral("locationInfo"), location);
                element.map.insert(QStringLiteral("submitDict"), submitDict);
                element.changedKeys << QStringLiteral("submitDict");
            }
            if (change) {
                journal = SubmissionRecord();
                journal.stage = inDoubt ? Stage::Posting : Stage::None;
            }
            if (QString error; !putJournal(element, journal, &error))
                return failure(StoreError::WriteFailed, error);
            result.recordIds << id;
        }
        return result;
    });
}

StoreResult ApplicationStore::settleTexts(const QStringList &posted, const QStringList &named,
                                          std::optional<TreatyStatus> namedStatus)
{
    return modify([&](Snapshot &snapshot, QStringList *) {
        StoreResult result;
        for (Element &element : snapshot.elements) {
            const QString id = idOf(element);
            if (id.isEmpty() || result.recordIds.contains(id))
                continue;
            if (namedStatus && named.contains(id)) {
                if (QString error; !setElementStatus(element, *namedStatus, &error))
                    return failure(StoreError::WriteFailed, error);
            } else if (posted.contains(id)) {
                const SubmissionRecord journal = journalOf(element.map);
                if (journal.stage != Stage::Posting)
                    continue;
                if (QString error; !putJournal(element, SubmissionRecord(), &error))
                    return failure(StoreError::WriteFailed, error);
            } else {
                continue;
            }
            result.recordIds << id;
        }
        return result;
    });
}

StoreResult ApplicationStore::recordPhotosUploaded(const QList<PhotosUploaded> &uploads)
{
    QList<QVariantList> entries;
    for (const PhotosUploaded &upload : uploads) {
        QString error;
        const QVariant normalized = PropertyList::normalized(upload.uploadReturnInfo, &error);
        if (!normalized.isValid())
            return failure(StoreError::WriteFailed, QStringLiteral("the upload's entries cannot be stored: ") + error);
        entries << normalized.toList();
    }
    return modify([&](Snapshot &snapshot, QStringList *) {
        StoreResult result;
        for (qsizetype i = 0; i < uploads.size(); ++i) {
            const qsizetype at = snapshot.find(uploads.at(i).recordId);
            if (at < 0)
                return failure(StoreError::NotFound, uploads.at(i).recordId);
            Element &element = snapshot.elements[at];
            SubmissionRecord journal = journalOf(element.map);
            if (journal.stage != Stage::Uploaded) {
                journal.fileNames.clear();
                journal.uploadReturnInfo.clear();
            }
            journal.stage = Stage::Uploaded;
            for (const QString &name : uploads.at(i).fileNames)
                if (!journal.fileNames.contains(name))
                    journal.fileNames << name;
            journal.uploadReturnInfo << entries.at(i);
            QString error;
            if (!putJournal(element, journal, &error))
                return failure(StoreError::WriteFailed, error);
            if (!result.recordIds.contains(uploads.at(i).recordId))
                result.recordIds << uploads.at(i).recordId;
        }
        return result;
    });
}

StoreResult ApplicationStore::recordRegistered(const QStringList &recordIds)
{
    return modify([&](Snapshot &snapshot, QStringList *) {
        StoreResult result;
        for (Element &element : snapshot.elements) {
            const QString id = idOf(element);
            if (id.isEmpty() || !recordIds.contains(id) || result.recordIds.contains(id))
                continue;
            SubmissionRecord journal = journalOf(element.map);
            if (!journal.textAccepted())
                continue;
            journal.stage = Stage::Registered;
            if (QString error; !putJournal(element, journal, &error))
                return failure(StoreError::WriteFailed, error);
            result.recordIds << id;
        }
        return result;
    });
}

StoreResult ApplicationStore::removeByUser(const QStringList &recordIds)
{
    if (StoreResult inUpload = busy(recordIds); !inUpload.ok())
        return inUpload;
    return removeApplications(recordIds);
}

StoreResult ApplicationStore::removeRegistered(const QStringList &recordIds)
{
    return removeApplications(recordIds);
}

ApplicationStore::Claim ApplicationStore::claimForUpload(const QStringList &recordIds)
{
    Claim claim;
    claim.result = busy(recordIds);
    if (claim.result.ok())
        claim.claim = std::make_shared<UploadClaim>(recordIds);
    return claim;
}

QStringList ApplicationStore::photoNamesInUse()
{
    Snapshot snapshot;
    if (!readSnapshot(filePath(), &snapshot).ok())
        return {};
    QStringList names = snapshot.namedPhotos().values();
    for (const QString &name : std::as_const(awaitingDeletion()[filePath()]))
        if (!names.contains(name))
            names << name;
    return names;
}

std::shared_ptr<SubmissionJournal> ApplicationStore::journal(const QString &recordId)
{
    return std::make_shared<StoredJournal>(recordId);
}

SubmissionRecord ApplicationStore::journalIn(const QVariantMap &element)
{
    return journalOf(element);
}

bool ApplicationStore::inUpload(const QString &recordId)
{
    return claimed().contains(recordId);
}

QString storeErrorName(StoreError error)
{
    return QString::fromLatin1(QMetaEnum::fromType<StoreError>().valueToKey(int(error)));
}
