/*
 * Reads and writes property lists as trees of QVariant. Binary data is first measured without
 * recursion by BinaryShape, then parsed by libplist and converted by fromNode; other data goes to
 * fromXml. Writing normalizes the tree to booleans, qlonglong, double, strings, bytes, UTC dates,
 * lists and QVariantMap, builds libplist nodes with toNode, and formats them as XML. The library
 * is loaded only when a binary read or a write needs it. Error texts keep the first failure found.
 */
#include "PropertyList.h"

#include "AtomicFile.h"
#include "LateLibrary.h"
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

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <plist/plist.h>
#include <vector>

namespace {

// Property-list dates count seconds from 2001-01-01 00:00:00 UTC.
constexpr qint64 kPlistEpochSecs = 978307200;

// libplist is opened on first use rather than linked: the user defaults and the stores are XML,
// which our own reader reads, so a start that writes nothing needs it not at all.
// clang-format off
#define FIELDPAD_PLIST_FUNCTIONS(X) \
    X(free) X(new_bool) X(new_uint) X(new_real) X(new_string) X(new_data) X(new_date) X(new_array) \
    X(new_dict) X(array_append_item) X(dict_set_item) X(get_node_type) X(get_bool_val) X(get_uid_val) \
    X(get_uint_val) X(get_real_val) X(get_string_ptr) X(get_data_ptr) X(get_date_val) X(array_get_size) \
    X(array_get_item) X(dict_new_iter) X(dict_next_item) X(from_memory) X(to_xml) X(to_xml_free)
// clang-format on

struct PlistLibrary
{
// Each listed name becomes a null function-pointer member with the type of the libplist function
// of the same name prefixed by "plist_".
#define FIELDPAD_PLIST_MEMBER(name) decltype(&::plist_##name) name = nullptr;
    FIELDPAD_PLIST_FUNCTIONS(FIELDPAD_PLIST_MEMBER)
#undef FIELDPAD_PLIST_MEMBER
};

LateTable<PlistLibrary> &plistTable()
{
    // The table is built once, on the first call; its lambda resolves every member by its "plist_"
    // symbol name.
    static LateTable<PlistLibrary> table(QStringLiteral("plist-2.0"), 3, [](LateLibrary &file, PlistLibrary &plist) {
#define FIELDPAD_PLIST_RESOLVE(name) file.resolve(plist.name, "plist_" #name);
        FIELDPAD_PLIST_FUNCTIONS(FIELDPAD_PLIST_RESOLVE)
#undef FIELDPAD_PLIST_RESOLVE
    });
    return table;
}

// The library, or nullptr and why not.
const PlistLibrary *plistLibrary(QString *problem)
{
    return plistTable().get(problem);
}

// Carries the library because free comes from the late-loaded library. Null nodes are skipped, so
// an empty or released pointer costs nothing.
struct PlistDeleter
{
    const PlistLibrary *plist = nullptr;

    void operator()(void *node) const
    {
        if (node)
            plist->free(node);
    }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

QString typeName(const QVariant &value)
{
    const char *name = value.metaType().name();
    return name ? QString::fromLatin1(name) : QStringLiteral("invalid");
}

// Only the first error is kept: the innermost failure reports first, and outer callers that fail
// in turn do not overwrite it. The invalid QVariant it returns is the failure signal, since no
// successful normalization yields one.
QVariant fail(QString *errorText, const QString &text)
{
    if (errorText && errorText->isEmpty())
        *errorText = text;
    return {};
}

// depth: the arrays and dictionaries around value.
QVariant normalizedImpl(const QVariant &value, const QString &where, QString *errorText, int depth = 0)
{
    // Paths name where a value sits: item 2 of "items" is "items[2]", and its key "name" is
    // "items[2].name".
    const QString at = where.isEmpty() ? QString() : QStringLiteral(" at ") + where;
    // Only containers are counted, with depths 0 to MaxDepth-1 allowed, so at most MaxDepth levels
    // of containers nest and a leaf may sit below the deepest one.
    const bool container = value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QVariantMap
        || value.typeId() == QMetaType::QVariantHash || value.typeId() == QMetaType::QStringList;
    // What is written must read back: the reader refuses anything deeper.
    if (container && depth >= PropertyList::MaxDepth)
        return fail(errorText, QStringLiteral("nested deeper than %1 levels%2").arg(PropertyList::MaxDepth).arg(at));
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
        // Every signed or small integer kind becomes qlonglong, so toNode needs a single integer
        // case.
        return QVariant(value.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong v = value.toULongLong();
        // An unsigned value above the qint64 maximum is refused rather than wrapped: 2^63 - 1
        // passes, 2^63 fails.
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
        // A single QChar is stored as a one-character string and reads back as a QString.
        return QVariant(QString(value.toChar()));
    case QMetaType::QByteArray:
        return value;
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        if (!dt.isValid())
            return fail(errorText, QStringLiteral("invalid date%1").arg(at));
        // Stored as UTC, so the same instant is written whatever zone it came in.
        return QVariant(dt.toUTC());
    }
    case QMetaType::QStringList: {
        // The items are strings, so they need no recursion; the container depth check above
        // already covered the list.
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
            // Stops at the first failing item and returns invalid, because the inner call has
            // already recorded the error.
            QVariant item = normalizedImpl(in.at(i), where + QStringLiteral("[%1]").arg(i), errorText, depth + 1);
            if (!item.isValid())
                return {};
            out.append(item);
        }
        return out;
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        // A hash is copied into a QVariantMap, so the output is always a map with keys in sorted
        // order, and toNode handles maps only.
        QVariantMap in;
        if (value.typeId() == QMetaType::QVariantMap) {
            in = value.toMap();
        } else {
            const QVariantHash hash = value.toHash();
            for (auto it = hash.cbegin(); it != hash.cend(); ++it)
                in.insert(it.key(), it.value());
        }
        QVariantMap out;
        for (auto it = in.cbegin(); it != in.cend(); ++it) {
            const QString path = where.isEmpty() ? it.key() : where + QLatin1Char('.') + it.key();
            QVariant item = normalizedImpl(it.value(), path, errorText, depth + 1);
            if (!item.isValid())
                return {};
            out.insert(it.key(), item);
        }
        return out;
    }
    case QMetaType::QJsonValue: {
        const QJsonValue json = value.toJsonValue();
        if (json.isNull() || json.isUndefined())
            return fail(errorText, QStringLiteral("null value%1").arg(at));
        // Unwrapping a JSON value adds no level, so the depth is passed on unchanged; the same
        // holds for the JSON object, array and document cases below.
        return normalizedImpl(json.toVariant(), where, errorText, depth);
    }
    case QMetaType::QJsonObject:
        return normalizedImpl(value.toJsonObject().toVariantMap(), where, errorText, depth);
    case QMetaType::QJsonArray:
        return normalizedImpl(value.toJsonArray().toVariantList(), where, errorText, depth);
    case QMetaType::QJsonDocument:
        return normalizedImpl(value.toJsonDocument().toVariant(), where, errorText, depth);
    case QMetaType::UnknownType:
        return fail(errorText, QStringLiteral("empty value%1").arg(at));
    case QMetaType::Nullptr:
        return fail(errorText, QStringLiteral("null value%1").arg(at));
    default:
        // Any type not listed above is refused, with its meta-type name in the message.
        return fail(errorText, QStringLiteral("a %1 cannot be stored in a property list%2").arg(typeName(value), at));
    }
}

// Expects a normalized value.
plist_t toNode(const PlistLibrary &plist, const QVariant &value, QString *errorText)
{
    // Only the eight types normalizedImpl produces are expected; anything else falls to the
    // default case and fails.
    switch (value.typeId()) {
    case QMetaType::Bool:
        return plist.new_bool(value.toBool() ? 1 : 0);
    case QMetaType::LongLong:
        // libplist keeps every integer in 64 bits and prints it signed.
        return plist.new_uint(static_cast<uint64_t>(value.toLongLong()));
    case QMetaType::Double:
        return plist.new_real(value.toDouble());
    case QMetaType::QString:
        return plist.new_string(value.toString().toUtf8().constData());
    case QMetaType::QByteArray: {
        const QByteArray data = value.toByteArray();
        return plist.new_data(data.constData(), uint64_t(data.size()));
    }
    case QMetaType::QDateTime: {
        const qint64 msecs = value.toDateTime().toMSecsSinceEpoch();
        // floor rounds instants before 1970 downwards: -1500 ms gives -2 seconds, not -1.
        const qint64 secs = qint64(std::floor(double(msecs) / 1000.0));
        const qint64 rel = secs - kPlistEpochSecs;
        // Property-list seconds must fit in int32, which is about 68 years either side of 2001.
        if (rel < std::numeric_limits<int32_t>::min() || rel > std::numeric_limits<int32_t>::max()) {
            fail(errorText, QStringLiteral("date %1 is out of range").arg(value.toDateTime().toString(Qt::ISODate)));
            return nullptr;
        }
        // Files are written as XML, which keeps whole seconds; libplist would round a fraction
        // of a date before 2001 the wrong way, so drop it here.
        return plist.new_date(int32_t(rel), 0);
    }
    case QMetaType::QVariantList: {
        // The unique pointer owns the partial array until release, so a failing child frees the
        // children already appended along with the array.
        PlistPtr array(plist.new_array(), PlistDeleter {&plist});
        for (const QVariant &item : value.toList()) {
            plist_t node = toNode(plist, item, errorText);
            if (!node)
                return nullptr;
            plist.array_append_item(array.get(), node);
        }
        // The caller takes ownership of the finished node.
        return array.release();
    }
    case QMetaType::QVariantMap: {
        PlistPtr dict(plist.new_dict(), PlistDeleter {&plist});
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            plist_t node = toNode(plist, it.value(), errorText);
            if (!node)
                return nullptr;
            plist.dict_set_item(dict.get(), it.key().toUtf8().constData(), node);
        }
        return dict.release();
    }
    default:
        fail(errorText, QStringLiteral("a %1 cannot be stored in a property list").arg(typeName(value)));
        return nullptr;
    }
}

bool fromNode(const PlistLibrary &plist, plist_t node, QVariant *out, QString *errorText)
{
    // Converts recursively and stops at the first failure, with the reason recorded through fail.
    switch (plist.get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t b = 0;
        plist.get_bool_val(node, &b);
        *out = QVariant(b != 0);
        return true;
    }
    case PLIST_UINT:
    case PLIST_UID: {
        uint64_t v = 0;
        // A UID node reads back as a plain integer; toNode never writes one.
        if (plist.get_node_type(node) == PLIST_UID)
            plist.get_uid_val(node, &v);
        else
            plist.get_uint_val(node, &v);
        *out = QVariant(qlonglong(static_cast<int64_t>(v)));
        return true;
    }
    case PLIST_REAL: {
        double d = 0;
        plist.get_real_val(node, &d);
        *out = QVariant(d);
        return true;
    }
    case PLIST_STRING:
    case PLIST_KEY: {
        uint64_t length = 0;
        const char *text = plist.get_string_ptr(node, &length);
        *out = QVariant(QString::fromUtf8(text, qsizetype(length)));
        return true;
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        const char *data = plist.get_data_ptr(node, &length);
        *out = QVariant(QByteArray(data, qsizetype(length)));
        return true;
    }
    case PLIST_DATE: {
        int32_t sec = 0;
        int32_t usec = 0;
        plist.get_date_val(node, &sec, &usec);
        // Microseconds are cut to whole milliseconds. For example, sec 0 and usec 0 give
        // 978307200000 ms, which is midnight on 2001-01-01 UTC.
        const qint64 msecs = (qint64(sec) + kPlistEpochSecs) * 1000 + usec / 1000;
        *out = QVariant(QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC));
        return true;
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const uint32_t n = plist.array_get_size(node);
        list.reserve(n);
        for (uint32_t i = 0; i < n; ++i) {
            QVariant item;
            if (!fromNode(plist, plist.array_get_item(node, i), &item, errorText))
                return false;
            list.append(item);
        }
        *out = list;
        return true;
    }
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter it = nullptr;
        // Every exit from the loop, including the breaks, reaches the std::free of the iterator
        // below.
        plist.dict_new_iter(node, &it);
        bool ok = true;
        while (it) {
            char *key = nullptr;
            plist_t value = nullptr;
            plist.dict_next_item(node, it, &key, &value);
            if (!key)
                break;
            const QString name = QString::fromUtf8(key);
            // The key is copied before it is freed, so the copy stays valid.
            std::free(key);
            // A key without a value: libplist's parser lets it through, the format does not.
            if (!value) {
                fail(errorText, QStringLiteral("key \"%1\" has no value").arg(name));
                ok = false;
                break;
            }
            QVariant item;
            if (!fromNode(plist, value, &item, errorText)) {
                ok = false;
                break;
            }
            // A key that appears twice keeps the value read last.
            map.insert(name, item);
        }
        std::free(it);
        // On failure out is left untouched, and the reason is already in errorText.
        if (ok)
            *out = map;
        return ok;
    }
    default:
        // Node types outside the ones handled above are refused and named by their number.
        fail(errorText, QStringLiteral("unknown node type %1").arg(int(plist.get_node_type(node))));
        return false;
    }
}

// A binary property list ("bplist00"): a table of objects, where arrays, sets and dictionaries
// refer to other objects by index, and a trailer that names the top object.
class BinaryShape
{
public:
    // Keeps only a pointer into data, so the QByteArray must outlive the object.
    explicit BinaryShape(const QByteArray &data)
        : m_data(reinterpret_cast<const uchar *>(data.constData())), m_size(quint64(data.size()))
    {
    }

    // Checks the nesting from the top object: false (with the reason) when it is deeper than
    // maxDepth, would unfold into more than maxValues values through shared references, refers
    // to itself, or cannot be followed at all.
    bool check(int maxDepth, quint64 maxValues, QString *why)
    {
        // An 8-byte "bplist00" header and a 32-byte trailer, with room left for at least one
        // object byte.
        constexpr quint64 headerSize = 8;
        constexpr quint64 trailerSize = 32;
        if (m_size < headerSize + trailerSize + 1)
            return refuse(why, QStringLiteral("binary property list too short"));
        // Trailer layout, all big-endian: byte 6 is the offset size, byte 7 the reference size,
        // then 8 bytes each for the object count, the top object and the start of the offset
        // table.
        const uchar *trailer = m_data + m_size - trailerSize;
        m_offsetSize = trailer[6];
        m_refSize = trailer[7];
        const quint64 count = be(trailer + 8, 8);
        const quint64 top = be(trailer + 16, 8);
        m_tableOffset = be(trailer + 24, 8);
        m_objectsEnd = m_size - trailerSize;
        // The last test checks that count offsets fit between the table start and the trailer; it
        // divides instead of multiplying so the check itself cannot overflow.
        if (m_offsetSize < 1 || m_offsetSize > 8 || m_refSize < 1 || m_refSize > 8 || count == 0 || top >= count
            || m_tableOffset < headerSize || m_tableOffset > m_objectsEnd
            || count > (m_objectsEnd - m_tableOffset) / m_offsetSize)
            return refuse(why, QStringLiteral("binary property list with a broken trailer"));
        // Objects must lie before the offset table, and containerRefs bounds every read by this
        // end.
        m_objectsEnd = m_tableOffset;

        enum : uchar { Unvisited, Open, Done };
        // Open marks an object that is on the stack now, so reaching an Open child means a cycle.
        std::vector<uchar> state(count, Unvisited);
        std::vector<int> height(count, 0); // nesting of containers below and including the object
        std::vector<quint64> values(count, 1); // values it unfolds into
        struct Frame
        {
            quint64 object;
            quint64 refs; // first reference, in bytes from the start
            quint64 refCount;
            quint64 next = 0;
        };
        // An explicit stack replaces recursion, so the walk uses no call stack however deep the
        // file nests.
        std::vector<Frame> stack;

        // Visits one object: a leaf is done at once, a container goes on the stack.
        auto visit = [&](quint64 object) -> bool {
            bool container = false;
            quint64 refs = 0;
            quint64 refCount = 0;
            if (!containerRefs(object, &container, &refs, &refCount))
                return refuse(why, QStringLiteral("binary property list with a broken object"));
            // stack.size() is the number of open containers above this object, which is the same
            // depth rule normalizedImpl applies on writing.
            if (container && int(stack.size()) >= maxDepth)
                return refuse(why, QStringLiteral("nested deeper than %1 levels").arg(maxDepth));
            // A leaf or an empty container is finished at once; an empty container still counts as
            // one level.
            if (refCount == 0) {
                height[object] = container ? 1 : 0;
                state[object] = Done;
                return true;
            }
            state[object] = Open;
            stack.push_back(Frame {object, refs, refCount});
            return true;
        };
        if (!visit(top))
            return false;
        while (!stack.empty()) {
            // Re-read on each pass, because visit may grow the stack and move its frames.
            Frame &frame = stack.back();
            if (frame.next < frame.refCount) {
                const quint64 child = be(m_data + frame.refs + frame.next * m_refSize, m_refSize);
                ++frame.next;
                if (child >= count)
                    return refuse(why, QStringLiteral("binary property list refers to a missing object"));
                if (state[child] == Open)
                    return refuse(why, QStringLiteral("binary property list contains itself"));
                // A finished child shared from elsewhere is not walked again, but its height is
                // checked at this new depth: with a height of 3 under a stack of maxDepth - 2, it
                // is refused.
                if (state[child] == Done) {
                    if (int(stack.size()) + height[child] > maxDepth)
                        return refuse(why, QStringLiteral("nested deeper than %1 levels").arg(maxDepth));
                    continue;
                }
                if (!visit(child))
                    return false;
                continue;
            }
            // All children known: the container's own figures.
            const quint64 object = frame.object;
            // Height is one more than the deepest child, and values is one plus the children's
            // values.
            int deepest = 0;
            quint64 total = 1;
            for (quint64 i = 0; i < frame.refCount; ++i) {
                const quint64 child = be(m_data + frame.refs + i * m_refSize, m_refSize);
                deepest = std::max(deepest, height[child]);
                // The sum is capped at maxValues + 1, so shared references that double counts at
                // each level cannot overflow. For example, a dictionary with two keys both
                // pointing at one array of 1000 strings totals 1 + 1 + 1 + 1001 + 1001 = 3005.
                total = std::min(maxValues + 1, total + values[child]);
            }
            height[object] = deepest + 1;
            values[object] = total;
            state[object] = Done;
            stack.pop_back();
            // Refused as soon as any container passes the limit, before its parents are summed.
            if (total > maxValues)
                return refuse(why,
                              QStringLiteral("binary property list unfolds into more than %1 values").arg(maxValues));
        }
        return true;
    }

private:
    // Writes the reason and returns false, so each check can end with a single return.
    static bool refuse(QString *why, const QString &text)
    {
        *why = text;
        return false;
    }

    // Reads n bytes as a big-endian unsigned number: 01 02 gives 258.
    static quint64 be(const uchar *p, int n)
    {
        quint64 v = 0;
        for (int i = 0; i < n; ++i)
            v = (v << 8) | p[i];
        return v;
    }

    // Whether the object is a container, where its references start and how many there are.
    // False when the object cannot be read.
    bool containerRefs(quint64 object, bool *container, quint64 *refs, quint64 *refCount) const
    {
        // Stays within the table, because the trailer check fitted count offsets and callers pass
        // only objects below count.
        const quint64 offset = be(m_data + m_tableOffset + object * m_offsetSize, m_offsetSize);
        // An object must start after the header and before the offset table.
        if (offset < 8 || offset >= m_objectsEnd)
            return false;
        const uchar marker = m_data[offset];
        // The high nibble gives the type and the low nibble the count.
        const int type = marker >> 4;
        // 0xA array, 0xC set, 0xD dictionary (keys, then values).
        *container = type == 0xA || type == 0xC || type == 0xD;
        *refs = 0;
        *refCount = 0;
        if (!*container)
            return true;
        quint64 pos = offset + 1;
        quint64 n = marker & 0x0F;
        // A count nibble of 0xF means an integer object follows: marker 0x1n with 2^n bytes, so
        // 0x11 means a 2-byte count.
        if (n == 0x0F) {
            if (pos >= m_objectsEnd || (m_data[pos] & 0xF0) != 0x10)
                return false;
            const int bytes = 1 << (m_data[pos] & 0x0F);
            if (bytes > 8 || pos + 1 + quint64(bytes) > m_objectsEnd)
                return false;
            n = be(m_data + pos + 1, bytes);
            pos += 1 + quint64(bytes);
        }
        if (type == 0xD) {
            // A dictionary holds n key references followed by n value references, so there are
            // twice as many references; the guard keeps the doubling from overflowing.
            if (n > std::numeric_limits<quint64>::max() / 2)
                return false;
            n *= 2;
        }
        // All references must fit before the end of the objects; the division again avoids
        // overflow.
        if (n > (m_objectsEnd - pos) / m_refSize)
            return false;
        *refs = pos;
        *refCount = n;
        return true;
    }

    const uchar *m_data;
    quint64 m_size;
    // These four fields are set by check before any other member uses them.
    int m_offsetSize = 0;
    int m_refSize = 0;
    quint64 m_tableOffset = 0;
    quint64 m_objectsEnd = 0;
};

} // namespace

namespace PropertyList {

ReadResult fromData(const QByteArray &data)
{
    ReadResult result;
    // The status starts as Corrupt, so each early return below reports corruption unless it says
    // otherwise.
    result.status = Status::Corrupt;
    if (data.isEmpty()) {
        result.errorText = QStringLiteral("empty file");
        return result;
    }
    // The length is handed to from_memory as a uint32, so anything longer is refused.
    if (data.size() > qsizetype(std::numeric_limits<uint32_t>::max())) {
        result.errorText = QStringLiteral("file too large");
        return result;
    }
    // Any data without the binary header is treated as XML and needs no libplist.
    if (!data.startsWith("bplist00"))
        return fromXml(data);
    // libplist, and the conversion below, go down nested arrays and dictionaries by recursion: a
    // file nested tens of thousands of levels deep would overflow the stack before it could be
    // kept aside. The nesting is therefore measured on the raw bytes first, without recursion.
    QString shape;
    BinaryShape binary(data);
    if (!binary.check(MaxDepth, MaxBinaryValues, &shape)) {
        result.errorText = shape;
        return result;
    }
    QString missing;
    const PlistLibrary *plist = plistLibrary(&missing);
    if (!plist) {
        // The file may be sound: it is not read, and not called corrupt either.
        result.status = Status::IoError;
        result.errorText = missing;
        return result;
    }
    plist_t root = nullptr;
    plist->from_memory(data.constData(), uint32_t(data.size()), &root);
    // Frees the parsed tree on every return below.
    PlistPtr guard(root, PlistDeleter {plist});
    if (!root) {
        result.errorText = QStringLiteral("not a property list");
        return result;
    }
    QVariant value;
    QString error;
    if (!fromNode(*plist, root, &value, &error)) {
        result.errorText = error;
        return result;
    }
    result.status = Status::Ok;
    result.value = value;
    return result;
}

// A missing file reports Missing with no error text; a folder, an open failure or a read failure
// reports IoError; anything else is decided by fromData, with the path put before its error.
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
    // On failure the path is put before fromData's reason, for example "path: empty file".
    result = fromData(data);
    if (!result.ok())
        result.errorText = QStringLiteral("%1: %2").arg(path, result.errorText);
    return result;
}

// errorText is always written, so it is empty on success.
QVariant normalized(const QVariant &value, QString *errorText)
{
    QString error;
    QVariant out = normalizedImpl(value, QString(), &error);
    if (errorText)
        *errorText = error;
    return out;
}

// Returns an empty array on any failure, with the first reason in errorText, and clears errorText
// on success.
QByteArray toXml(const QVariant &root, QString *errorText)
{
    QString error;
    const QVariant value = normalizedImpl(root, QString(), &error);
    if (!value.isValid()) {
        if (errorText)
            *errorText = error;
        return {};
    }
    const PlistLibrary *plist = plistLibrary(&error);
    if (!plist) {
        if (errorText)
            *errorText = error;
        return {};
    }
    PlistPtr node(toNode(*plist, value, &error), PlistDeleter {plist});
    if (!node) {
        if (errorText)
            *errorText = error;
        return {};
    }
    char *xml = nullptr;
    uint32_t length = 0;
    // The buffer comes from the library and is copied before to_xml_free releases it.
    plist->to_xml(node.get(), &xml, &length);
    if (!xml) {
        if (errorText)
            *errorText = QStringLiteral("cannot format the property list");
        return {};
    }
    QByteArray out(xml, qsizetype(length));
    plist->to_xml_free(xml);
    if (errorText)
        errorText->clear();
    return out;
}

void setLibraryForTesting(const QString &name)
{
    plistTable().setNameForTesting(name);
}

bool write(const QString &path, const QVariant &root, QString *errorText)
{
    QString error;
    const QByteArray xml = toXml(root, &error);
    // An empty result from toXml is the failure signal, and its reason is prefixed with the path.
    if (xml.isEmpty()) {
        if (errorText)
            *errorText = QStringLiteral("%1: %2").arg(path, error);
        return false;
    }
    // The file itself is written by AtomicFile::write, whose result and error text are passed
    // back.
    return AtomicFile::write(path, xml, errorText);
}

} // namespace PropertyList
