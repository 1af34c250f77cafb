#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

// Property-list files (user defaults, "TreatyInfo.plist", "Taskidinfo.plist") as QVariant trees.
//
// The types stay apart in both directions:
//   integer -> qlonglong   real -> double      string -> QString   bool -> bool
//   date    -> QDateTime (UTC, whole seconds in XML files)          data -> QByteArray
//   array   -> QVariantList                     dict   -> QVariantMap
// Files are read in the XML or the binary format and always written as XML.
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

} // namespace PropertyList
