/*
 * Converts between Qt variant trees and XML property-list files using libplist. On the way out,
 * normalizedImpl maps each accepted Qt type to a small set of types (bool, qlonglong, double,
 * QString, QByteArray, UTC QDateTime, QVariantList, QVariantMap) and names the path of the first
 * bad value. toNode then builds libplist nodes from that set, toXml formats them, and write hands
 * the bytes to AtomicFile. On the way in, read loads the file, fromData parses it with
 * plist_from_memory, and fromNode turns the nodes back into the same types. Partial node trees are
 * owned by PlistPtr guards, so every early return frees what was built.
 */
#include "PropertyList.h"

#include "AtomicFile.h"
#include "Log.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>
#include <QTimeZone>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <plist/plist.h>

namespace {

// Property-list dates count seconds from 2001-01-01 00:00:00 UTC.
constexpr qint64 kPlistEpochSecs = 978307200;

// Frees a libplist node tree when the owning pointer goes out of scope, so a builder or parser
// that returns early releases every node made so far.
struct PlistDeleter
{
    void operator()(void *node) const
    {
        if (node)
            plist_free(node);
    }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

// Gives the name of the variant's stored type for error texts; an empty variant has no type name,
// so the text falls back to "invalid".
QString typeName(const QVariant &value)
{
    const char *name = value.metaType().name();
    return name ? QString::fromLatin1(name) : QStringLiteral("invalid");
}

// Records only the first message: once errorText holds text, a later call leaves it as it is. It
// always returns an invalid QVariant, which callers treat as the failure marker.
QVariant fail(QString *errorText, const QString &text)
{
    if (errorText && errorText->isEmpty())
        *errorText = text;
    return {};
}

// Recurses through containers and returns a copy built only from the types toNode accepts, or an
// invalid QVariant on failure. The argument where is the value's path, for example
// "items[2].name", used only in error texts.
QVariant normalizedImpl(const QVariant &value, const QString &where, QString *errorText)
{
    // At the root, where is empty, so root-level messages carry no location suffix.
    const QString at = where.isEmpty() ? QString() : QStringLiteral(" at ") + where;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return QVariant(value.toBool());
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
        // All of these fit in qlonglong, so they widen without loss; for example, a UInt of
        // 4000000000 keeps its value.
        return QVariant(value.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong v = value.toULongLong();
        // Unsigned values above the qlonglong maximum are refused rather than wrapped; for
        // example, 2^63 fails with "integer … is too large".
        if (v > qulonglong(std::numeric_limits<qlonglong>::max()))
            return fail(errorText, QStringLiteral("integer %1 is too large%2").arg(v).arg(at));
        return QVariant(qlonglong(v));
    }
    case QMetaType::Float:
    case QMetaType::Double:
        return QVariant(value.toDouble());
    case QMetaType::QString:
        return value;
    case QMetaType::QChar:
        return QVariant(QString(value.toChar()));
    case QMetaType::QByteArray:
        return value;
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        if (!dt.isValid())
            return fail(errorText, QStringLiteral("invalid date%1").arg(at));
        // Converting to UTC means the stored instant does not depend on the zone the date was made
        // in.
        return QVariant(dt.toUTC());
    }
    // Each item of a QStringList is already a QString, so it is copied into a QVariantList without
    // recursing.
    case QMetaType::QStringList: {
        QVariantList list;
        const QStringList strings = value.toStringList();
        list.reserve(strings.size());
        for (const QString &s : strings)
            list.append(s);
        return list;
    }
    case QMetaType::QVariantList: {
        QVariantList out;
        const QVariantList in = value.toList();
        out.reserve(in.size());
        for (qsizetype i = 0; i < in.size(); ++i) {
            // The child path appends the index, so the third item of "list" reports "list[2]". One
            // failing child makes the whole list fail.
            QVariant item = normalizedImpl(in.at(i), where + QStringLiteral("[%1]").arg(i), errorText);
            if (!item.isValid())
                return {};
            out.append(item);
        }
        return out;
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        QVariantMap in;
        // A hash is copied into a QVariantMap, whose keys iterate in sorted order, so the same
        // content is always processed in the same order.
        if (value.typeId() == QMetaType::QVariantMap) {
            in = value.toMap();
        } else {
            const QVariantHash hash = value.toHash();
            for (auto it = hash.cbegin(); it != hash.cend(); ++it)
                in.insert(it.key(), it.value());
        }
        QVariantMap out;
        for (auto it = in.cbegin(); it != in.cend(); ++it) {
            // Keys at the root use the bare key, and deeper keys are joined with a dot, for
            // example "a.b".
            const QString path = where.isEmpty() ? it.key() : where + QLatin1Char('.') + it.key();
            QVariant item = normalizedImpl(it.value(), path, errorText);
            if (!item.isValid())
                return {};
            out.insert(it.key(), item);
        }
        return out;
    }
    case QMetaType::QJsonValue: {
        const QJsonValue json = value.toJsonValue();
        // A property list has no null value, so a JSON null or undefined value is refused instead
        // of producing an empty entry.
        if (json.isNull() || json.isUndefined())
            return fail(errorText, QStringLiteral("null value%1").arg(at));
        return normalizedImpl(json.toVariant(), where, errorText);
    }
    case QMetaType::QJsonObject:
        return normalizedImpl(value.toJsonObject().toVariantMap(), where, errorText);
    case QMetaType::QJsonArray:
        return normalizedImpl(value.toJsonArray().toVariantList(), where, errorText);
    case QMetaType::QJsonDocument:
        return normalizedImpl(value.toJsonDocument().toVariant(), where, errorText);
    case QMetaType::UnknownType:
        return fail(errorText, QStringLiteral("empty value%1").arg(at));
    case QMetaType::Nullptr:
        return fail(errorText, QStringLiteral("null value%1").arg(at));
    default:
        return fail(errorText, QStringLiteral("a %1 cannot be stored in a property list%2").arg(typeName(value), at));
    }
}

// Expects a normalized value.
plist_t toNode(const QVariant &value, QString *errorText)
{
    // Expects output from normalizedImpl and returns a new node that the caller owns. On failure
    // it returns nullptr, and errorText holds the message.
    switch (value.typeId()) {
    case QMetaType::Bool:
        return plist_new_bool(value.toBool() ? 1 : 0);
    // A negative value survives a round trip: -1 is stored as the all-ones 64-bit pattern, and
    // fromNode casts that back to -1.
    case QMetaType::LongLong:
        // libplist keeps every integer in 64 bits and prints it signed.
        return plist_new_uint(static_cast<uint64_t>(value.toLongLong()));
    case QMetaType::Double:
        return plist_new_real(value.toDouble());
    case QMetaType::QString:
        return plist_new_string(value.toString().toUtf8().constData());
    case QMetaType::QByteArray: {
        const QByteArray data = value.toByteArray();
        return plist_new_data(data.constData(), uint64_t(data.size()));
    }
    case QMetaType::QDateTime: {
        const qint64 msecs = value.toDateTime().toMSecsSinceEpoch();
        // Seconds are floored, not truncated, so times before 1970 round downward: -1500 ms gives
        // -1.5, which floors to -2 s, where integer division would give -1.
        const qint64 secs = qint64(std::floor(double(msecs) / 1000.0));
        const qint64 rel = secs - kPlistEpochSecs;
        // The date is passed to plist_new_date as an int32_t, so offsets from the 2001 epoch
        // outside that range are refused before the cast could truncate them.
        if (rel < std::numeric_limits<int32_t>::min() || rel > std::numeric_limits<int32_t>::max()) {
            fail(errorText, QStringLiteral("date %1 is out of range").arg(value.toDateTime().toString(Qt::ISODate)));
            return nullptr;
        }
        // Files are written as XML, which keeps whole seconds; libplist would round a fraction
        // of a date before 2001 the wrong way, so drop it here.
        return plist_new_date(int32_t(rel), 0);
    }
    case QMetaType::QVariantList: {
        // Appending hands each child to the array, so if a later item fails, the guard frees the
        // array together with every child already added.
        PlistPtr array(plist_new_array());
        for (const QVariant &item : value.toList()) {
            plist_t node = toNode(item, errorText);
            if (!node)
                return nullptr;
            plist_array_append_item(array.get(), node);
        }
        return array.release();
    }
    case QMetaType::QVariantMap: {
        PlistPtr dict(plist_new_dict());
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            plist_t node = toNode(it.value(), errorText);
            if (!node)
                return nullptr;
            plist_dict_set_item(dict.get(), it.key().toUtf8().constData(), node);
        }
        return dict.release();
    }
    default:
        fail(errorText, QStringLiteral("a %1 cannot be stored in a property list").arg(typeName(value)));
        return nullptr;
    }
}

// Converts a libplist node tree into the same types that normalization produces. It writes *out
// only on success; otherwise it returns false and errorText holds the message.
bool fromNode(plist_t node, QVariant *out, QString *errorText)
{
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t b = 0;
        plist_get_bool_val(node, &b);
        *out = QVariant(b != 0);
        return true;
    }
    case PLIST_UINT:
    case PLIST_UID: {
        uint64_t v = 0;
        // Both UIDs and integers become qlonglong, reinterpreted as signed to match toNode; stored
        // values above the signed maximum come out negative.
        if (plist_get_node_type(node) == PLIST_UID)
            plist_get_uid_val(node, &v);
        else
            plist_get_uint_val(node, &v);
        *out = QVariant(qlonglong(static_cast<int64_t>(v)));
        return true;
    }
    case PLIST_REAL: {
        double d = 0;
        plist_get_real_val(node, &d);
        *out = QVariant(d);
        return true;
    }
    case PLIST_STRING:
    case PLIST_KEY: {
        uint64_t length = 0;
        const char *text = plist_get_string_ptr(node, &length);
        *out = QVariant(QString::fromUtf8(text, qsizetype(length)));
        return true;
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        const char *data = plist_get_data_ptr(node, &length);
        *out = QVariant(QByteArray(data, qsizetype(length)));
        return true;
    }
    case PLIST_DATE: {
        int32_t sec = 0;
        int32_t usec = 0;
        plist_get_date_val(node, &sec, &usec);
        // Shifts the seconds from the 2001 epoch to Unix time and keeps only whole milliseconds:
        // sec 0 with usec 1500 gives 978307200001 ms.
        const qint64 msecs = (qint64(sec) + kPlistEpochSecs) * 1000 + usec / 1000;
        *out = QVariant(QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC));
        return true;
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const uint32_t n = plist_array_get_size(node);
        list.reserve(n);
        for (uint32_t i = 0; i < n; ++i) {
            QVariant item;
            if (!fromNode(plist_array_get_item(node, i), &item, errorText))
                return false;
            list.append(item);
        }
        *out = list;
        return true;
    }
    case PLIST_DICT: {
        QVariantMap map;
        // A null key marks the end of iteration. The iterator is freed after the loop however the
        // loop exits, including by break.
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        bool ok = true;
        while (it) {
            char *key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, it, &key, &value);
            if (!key)
                break;
            const QString name = QString::fromUtf8(key);
            // The key string is allocated by libplist and released as soon as it has been copied
            // into a QString.
            std::free(key);
            // A key without a value: libplist's parser lets it through, the format does not.
            if (!value) {
                fail(errorText, QStringLiteral("key \"%1\" has no value").arg(name));
                ok = false;
                break;
            }
            QVariant item;
            if (!fromNode(value, &item, errorText)) {
                ok = false;
                break;
            }
            // If a key repeats, a later entry replaces the earlier one in the map.
            map.insert(name, item);
        }
        std::free(it);
        // On failure, *out is left untouched, so the caller's variant keeps its previous value.
        if (ok)
            *out = map;
        return ok;
    }
    default:
        fail(errorText, QStringLiteral("unknown node type %1").arg(int(plist_get_node_type(node))));
        return false;
    }
}

} // namespace

namespace PropertyList {

// The status starts as Corrupt, so each early return reports corrupt content; only a fully
// converted tree sets it to Ok.
ReadResult fromData(const QByteArray &data)
{
    ReadResult result;
    result.status = Status::Corrupt;
    if (data.isEmpty()) {
        result.errorText = QStringLiteral("empty file");
        return result;
    }
    // plist_from_memory takes a uint32_t length, so larger data is refused before the cast would
    // cut the length short.
    if (data.size() > qsizetype(std::numeric_limits<uint32_t>::max())) {
        result.errorText = QStringLiteral("file too large");
        return result;
    }
    plist_t root = nullptr;
    plist_from_memory(data.constData(), uint32_t(data.size()), &root);
    // The guard frees the parsed tree on every path, including after fromNode fails partway
    // through.
    PlistPtr guard(root);
    if (!root) {
        result.errorText = QStringLiteral("not a property list");
        return result;
    }
    QVariant value;
    QString error;
    if (!fromNode(root, &value, &error)) {
        result.errorText = error;
        return result;
    }
    result.status = Status::Ok;
    result.value = value;
    return result;
}

// A path that does not exist gives Missing with no error text. A folder, or a file that cannot be
// opened or read, gives IoError. Content errors come from fromData, prefixed with the path.
ReadResult read(const QString &path)
{
    ReadResult result;
    QFileInfo info(path);
    if (!info.exists()) {
        result.status = Status::Missing;
        return result;
    }
    QFile file(path);
    if (info.isDir() || !file.open(QIODevice::ReadOnly)) {
        result.status = Status::IoError;
        result.errorText = info.isDir() ? QStringLiteral("%1 is a folder").arg(path)
                                        : QStringLiteral("cannot open %1: %2").arg(path, file.errorString());
        return result;
    }
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        result.status = Status::IoError;
        result.errorText = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return result;
    }
    // The result of fromData replaces the whole result, status included.
    result = fromData(data);
    if (!result.ok())
        result.errorText = QStringLiteral("%1: %2").arg(path, result.errorText);
    return result;
}

// Always overwrites errorText when it is given. Because error starts empty and is only set on
// failure, a successful call clears it.
QVariant normalized(const QVariant &value, QString *errorText)
{
    QString error;
    QVariant out = normalizedImpl(value, QString(), &error);
    if (errorText)
        *errorText = error;
    return out;
}

// Returns empty bytes with errorText set when normalization, node building or formatting fails,
// and clears errorText on success.
QByteArray toXml(const QVariant &root, QString *errorText)
{
    QString error;
    const QVariant value = normalizedImpl(root, QString(), &error);
    if (!value.isValid()) {
        if (errorText)
            *errorText = error;
        return {};
    }
    PlistPtr node(toNode(value, &error));
    if (!node) {
        if (errorText)
            *errorText = error;
        return {};
    }
    char *xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(node.get(), &xml, &length);
    if (!xml) {
        if (errorText)
            *errorText = QStringLiteral("cannot format the property list");
        return {};
    }
    // The buffer belongs to libplist, so it is copied into a QByteArray before being freed with
    // plist_to_xml_free.
    QByteArray out(xml, qsizetype(length));
    plist_to_xml_free(xml);
    if (errorText)
        errorText->clear();
    return out;
}

// Treats empty XML as failure and prefixes the path to the message. Otherwise it returns the
// result of AtomicFile::write, which receives errorText unchanged.
bool write(const QString &path, const QVariant &root, QString *errorText)
{
    QString error;
    const QByteArray xml = toXml(root, &error);
    if (xml.isEmpty()) {
        if (errorText)
            *errorText = QStringLiteral("%1: %2").arg(path, error);
        return false;
    }
    return AtomicFile::write(path, xml, errorText);
}

} // namespace PropertyList
