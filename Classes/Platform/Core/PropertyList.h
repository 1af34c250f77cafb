#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QVariant>

#include <utility>
#include <vector>

// Property-list files (user defaults, "TreatyInfo.plist", "Taskidinfo.plist") as QVariant trees.
//
// The types stay apart in both directions:
//   integer -> qlonglong   real -> double      string -> QString   bool -> bool
//   date    -> QDateTime (UTC, whole seconds in XML files)          data -> QByteArray
//   array   -> QVariantList                     dict   -> QVariantMap
// Files are read in the XML or the binary format and always written as XML. libplist, which reads
// the binary format and writes, is opened on its first use: without it those fail and say so (a
// binary file is then IoError, not Corrupt), while XML files still read.
namespace PropertyList {

// Arrays and dictionaries nest at most this deep, in files read and in values written; a file
// nested deeper is Corrupt.
constexpr int MaxDepth = 128;
// Values a binary file may unfold into through references shared between its containers (a few
// hundred bytes could otherwise stand for billions of values).
constexpr quint64 MaxBinaryValues = 2'000'000;

enum class Status {
    Ok, // the file was read and parsed
    Missing, // there is no such file: a first start, nothing to worry about
    Corrupt, // the file exists but is not a property list, or nests too deep (keep it aside:
             // AtomicFile::keepAside())
    IoError, // the file exists but could not be read (permissions, a folder in its place, ...)
};

struct ReadResult
{
    Status status = Status::Missing;
    QVariant value; // valid only when status is Ok
    QString errorText;

    bool ok() const { return status == Status::Ok; }
};

ReadResult read(const QString &path);
// Parses a property list held in memory (XML or binary). Empty or unparsable data is Corrupt.
ReadResult fromData(const QByteArray &data);

// What a read keeps of the dictionaries it meets: the keys named, each with what to keep of its
// value, and the other keys whole or not at all; arrays hand it on to their items. No keys named
// and others kept: the value whole. What is not kept is still read and checked: a reader that
// needs a few fields of many records builds no more, and a damaged file is still found.
struct Keep
{
    std::vector<std::pair<QByteArray, Keep>> keys;
    bool others = true;
};

// Where an item of the root array stands in the text read: from the "<" of its start tag to just
// past its end tag.
struct Span
{
    qsizetype from = 0;
    qsizetype to = 0;
};

// Parses the XML form: a whole document, or a lone value such as one item a Span gives.
// rootItems, when given, receives where each item of a root array stands.
ReadResult fromXml(QByteArrayView data, const Keep *keep = nullptr, QList<Span> *rootItems = nullptr);

// Writes the whole file atomically: a crash, a full disk or a folder we may not write to leave the
// previous file as it was. Fails (and writes nothing) when the value holds something a property
// list cannot carry: an invalid or null QVariant, a pixmap, a date outside what the format holds.
bool write(const QString &path, const QVariant &root, QString *errorText = nullptr);
// The XML text write() would store; empty on failure.
QByteArray toXml(const QVariant &root, QString *errorText = nullptr);

// Brings a value into the canonical types above: every integer type becomes qlonglong, float
// becomes double, QStringList and QJson containers become lists and maps, QVariantHash becomes a
// map, dates become UTC. Returns an invalid QVariant (and says why) when something inside cannot
// be stored. A qulonglong above the qlonglong range is refused rather than wrapped.
QVariant normalized(const QVariant &value, QString *errorText = nullptr);

// From now on the library of that name stands in for libplist ("plist-2.0" again when empty).
void setLibraryForTesting(const QString &name);

} // namespace PropertyList
