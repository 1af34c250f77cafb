#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

class QFile;

// The file of the local store, "TreatyInfo.plist", as the store holds it in memory: an XML
// property list whose root is an array of application dictionaries, each kept with its own XML
// where it stands in the file read. A change formats only the applications it changed (or only
// the keys it changed) and writes the file whole from the rest as it was: formatting tens of
// thousands of applications costs many times the write itself.
//
// Nothing here is shared: a read or a write runs on any thread, and the store decides which
// version of the file everyone sees (ApplicationStore).
namespace StoreFile {

// Which version of the file was read: every write replaces the file by a new one (a new inode),
// and its times and size change with it.
struct Stamp
{
    bool exists = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = -1;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;

    bool operator==(const Stamp &) const = default;
    static Stamp of(const QString &path);
};

// Where an application's XML stands: a part of the bytes read (or written in one block), shared
// by all applications of the file, or its own bytes once it has been formatted afresh.
struct Source
{
    QByteArray bytes;
    qsizetype from = 0;
    qsizetype size = 0;
    // The file read, mapped for as long as an application's XML is a part of it (bytes then only
    // point into the mapping). Every write replaces the file, so the mapped one never changes.
    std::shared_ptr<QFile> mapping;

    bool isEmpty() const { return size == 0; }
    QByteArrayView view() const { return QByteArrayView(bytes.constData() + from, size); }
};

// How much of each application a read keeps.
enum class Depth {
    Whole, // every field
    // Every field but what is uploaded ("submitDict"), of which it keeps the photographs' names
    // and who collected it; the rest is read from the XML when it is needed. The rest of the text
    // is read and checked all the same, so a damaged file is found as by a whole read.
    Listed,
};

// One application as stored. Read listed, map holds only the listed fields until makeWhole()
// reads the rest from the XML; a change takes the whole record first, and either clears the XML,
// so that the element is formatted afresh, or names the keys it changed, so that only their
// values are formatted into the XML it has.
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

    // Its "recordId"; empty when it has no text one.
    QString id() const;
    // The whole record, read from its XML where only the listed fields were read.
    bool makeWhole(QString *error = nullptr);
    // The photographs it names. Cached: a change that drops photographs looks at every
    // application's, and building each one's record again for that costs more than the write.
    // The names never change with the map (status, journal and position leave them alone); an
    // edit makes a new Element.
    const QStringList &photoNames() const;

private:
    mutable QStringList m_photos;
    mutable bool m_photosKnown = false;
};

struct Snapshot
{
    Stamp stamp;
    QList<Element> elements;

    // The first application with that id, or -1: a damaged file may hold an id twice, and the
    // store serves only the first of them (the later one stays in the file as it is).
    qsizetype find(const QString &recordId) const;
    // The positions of the first application of each id among these ids (of every id, and every
    // application without one, with none), in list order.
    QList<qsizetype> firsts(const QSet<QString> *ids = nullptr) const;
    // Those of the names that an application names (any of them, the later of two with one id
    // too).
    QSet<QString> named(const QStringList &names) const;
    // Every photograph name an application names.
    QSet<QString> namedPhotos() const;
    // The number a new application gets: one more than the largest "treatyIndex" stored; past the
    // largest number there is (a tampered store), the smallest one not in use.
    qint64 nextIndex() const;
};

struct Read
{
    enum class Outcome {
        Ok, // a missing file is an empty store
        Unreadable, // there, but it cannot be read (permissions, a folder in its place)
        Corrupt, // no array of dictionaries
    };
    Outcome outcome = Outcome::Ok;
    QString problem;
    Snapshot snapshot;
    // Names to delete that a store written before there was a deletion journal kept in an element
    // of its own at the end of the array ({"photosToDelete": [...]}); that element is no
    // application and is not in the snapshot.
    QStringList leftToDelete;
};

// Reads the file. The store writes XML, parsed in one pass with where each application stands;
// a binary file (another writer's) is read whole and formatted afresh at its first change.
Read read(const QString &path, Depth depth);

// Writes the snapshot as the whole file, atomically and owner-only; afterwards its stamp is the
// new file's. False (with the reason) leaves the file as it was.
bool write(const QString &path, Snapshot &snapshot, QString *error);

} // namespace StoreFile
