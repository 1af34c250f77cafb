#include "StoreFile.h"

#include "AtomicFile.h"
#include "PropertyList.h"
#include "TreatyInfo.h"

#include <QFile>
#include <QFileInfo>

#include <limits>
#include <utility>

#include <sys/stat.h>

namespace StoreFile {

namespace {

const QString PendingKey = QStringLiteral("photosToDelete");
const QString RecordIdKey = QStringLiteral("recordId");
constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// What a listed read keeps of each application: every field but what is uploaded, where it keeps
// the photographs' names (the store deletes photographs by them) and who collected it (the store
// serves each user their own applications).
const PropertyList::Keep &listedFields()
{
    static const PropertyList::Keep keep = [] {
        PropertyList::Keep photo;
        photo.keys.push_back({"filePath", {}});
        photo.others = false;
        PropertyList::Keep collector;
        collector.keys.push_back({"userId", {}});
        collector.keys.push_back({"branchOrgCode", {}});
        collector.others = false;
        PropertyList::Keep submitted;
        submitted.keys.push_back({"merPhotoList", photo});
        submitted.keys.push_back({"merInfo", collector});
        submitted.others = false;
        PropertyList::Keep application;
        application.keys.push_back({"submitDict", submitted});
        return application;
    }();
    return keep;
}

// The XML of the whole array is the XML of its elements one after the other, so a change that
// touches one application formats that one alone.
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

// The file's bytes; false (with the reason) when it cannot be read. The file is mapped rather
// than copied where it can be: a copy of a large store into fresh memory costs more than its
// parse.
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

} // namespace

Stamp Stamp::of(const QString &path)
{
    Stamp stamp;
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

QString Element::id() const
{
    const QVariant id = map.value(RecordIdKey);
    return id.typeId() == QMetaType::QString ? id.toString() : QString();
}

bool Element::makeWhole(QString *error)
{
    if (whole)
        return true;
    const PropertyList::ReadResult read = PropertyList::fromXml(xml.view());
    if (!read.ok() || read.value.typeId() != QMetaType::QVariantMap) {
        if (error)
            *error = read.errorText;
        return false;
    }
    map = read.value.toMap();
    whole = true;
    return true;
}

const QStringList &Element::photoNames() const
{
    if (!m_photosKnown) {
        m_photos = TreatyInfo::fromDictionary(map).photoNames();
        m_photosKnown = true;
    }
    return m_photos;
}

qsizetype Snapshot::find(const QString &recordId) const
{
    for (qsizetype i = 0; i < elements.size(); ++i)
        if (elements.at(i).id() == recordId)
            return i;
    return -1;
}

QList<qsizetype> Snapshot::firsts(const QSet<QString> *ids) const
{
    QList<qsizetype> positions;
    QSet<QString> seen;
    for (qsizetype i = 0; i < elements.size(); ++i) {
        const QString id = elements.at(i).id();
        if (!id.isEmpty()) {
            if (seen.contains(id))
                continue;
            seen.insert(id);
        }
        if (!ids || ids->contains(id))
            positions << i;
    }
    return positions;
}

QSet<QString> Snapshot::named(const QStringList &names) const
{
    // A scan of every application's names against the few asked about: building a set of all the
    // names first costs more than the deletions.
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

QSet<QString> Snapshot::namedPhotos() const
{
    QSet<QString> names;
    for (const Element &element : elements)
        for (const QString &name : element.photoNames())
            names.insert(name);
    return names;
}

qint64 Snapshot::nextIndex() const
{
    const auto number = [](const Element &element) {
        return wholeNumber(element.map.value(QStringLiteral("treatyIndex"))).value_or(0);
    };
    qint64 largest = 0;
    for (const Element &element : elements)
        largest = qMax(largest, number(element));
    if (largest < std::numeric_limits<qint64>::max())
        return largest + 1;
    QSet<qint64> used;
    for (const Element &element : elements)
        used.insert(number(element));
    qint64 next = 1;
    while (used.contains(next))
        ++next;
    return next;
}

Read read(const QString &path, Depth depth)
{
    Read result;
    result.snapshot.stamp = Stamp::of(path);
    // A missing file is an empty store.
    if (!result.snapshot.stamp.exists)
        return result;
    QByteArray data;
    std::shared_ptr<QFile> mapping;
    if (!readBytes(path, &data, &mapping, &result.problem)) {
        result.outcome = Read::Outcome::Unreadable;
        return result;
    }
    QList<PropertyList::Span> spans;
    const bool binary = data.startsWith("bplist00");
    const bool listed = depth == Depth::Listed && !binary;
    const PropertyList::ReadResult parsed
        = binary ? PropertyList::fromData(data) : PropertyList::fromXml(data, listed ? &listedFields() : nullptr, &spans);
    if (parsed.status != PropertyList::Status::Ok)
        result.problem = parsed.errorText;
    else if (parsed.value.typeId() != QMetaType::QVariantList)
        result.problem = QStringLiteral("the root is no array");
    QList<Element> &elements = result.snapshot.elements;
    if (result.problem.isEmpty()) {
        const QVariantList items = parsed.value.toList();
        elements.reserve(items.size());
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (items.at(i).typeId() != QMetaType::QVariantMap) {
                result.problem = QStringLiteral("element %1 is no dictionary").arg(i);
                break;
            }
            const QVariantMap map = items.at(i).toMap();
            if (map.contains(PendingKey) && !map.contains(RecordIdKey)) {
                for (const QVariant &name : map.value(PendingKey).toList())
                    if (name.typeId() == QMetaType::QString)
                        result.leftToDelete << name.toString();
            } else {
                elements.append(Element(map, binary ? Source() : lineSource(data, mapping, spans.at(i)), !listed));
            }
        }
    }
    if (!result.problem.isEmpty()) {
        result.outcome = Read::Outcome::Corrupt;
        elements.clear();
        result.leftToDelete.clear();
    }
    return result;
}

bool write(const QString &path, Snapshot &snapshot, QString *error)
{
    QList<QByteArrayView> pieces;
    if (!format(snapshot, &pieces, error))
        return false;
    // Written where it stands, mostly what was read with the changed applications between: a
    // copy of the whole file in fresh memory would cost as much as the write on a large store and
    // double what the process holds.
    if (!AtomicFile::write(path, pieces, error, OwnerOnly))
        return false;
    snapshot.stamp = Stamp::of(path);
    return true;
}

} // namespace StoreFile
