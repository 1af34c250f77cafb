/*
 * Reads the XML form of a property list in one forward pass. fromXml builds a Reader over the
 * bytes. The Reader's document() skips the prologue and reads one value through value(), which
 * hands containers to dict() or array() (both walk their entries through children()) and text
 * elements to leaf() with one of the converters integerOf, realOf, dateOf or dataOf. The Reader
 * keeps one cursor, the first error met and a cache of key texts. A Keep passed down decides which
 * dictionary entries are stored; the rest are still parsed with a null output. Item spans are
 * recorded only for a root array.
 */
#include "PropertyList.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <limits>
#include <string_view>
#include <unordered_map>

// The XML form of property lists, read in one pass over the UTF-8 bytes straight into the
// QVariant tree. A general XML reader (or libplist's, which builds its own tree first) costs
// several times the bytes' own scan; this one knows the few elements a property list has and
// refuses everything else.
//
// XML it takes: a byte-order mark, the declaration, processing instructions, comments, a document
// type (an internal subset is skipped, its entities are not defined), attributes (ignored), the
// five named entities and character references, CDATA sections inside texts. A file that is not
// well-formed, holds an element a property list does not have, text between the elements of a
// container, more than one value, or a value that does not read as its type is Corrupt: a damaged
// value is never read as 0 or as 1970.

namespace {

// Only the four XML whitespace bytes count: a vertical tab or form feed is text, and text between
// elements is Corrupt.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Any byte from 0x80 up is accepted, so UTF-8 names pass without being decoded; no other XML
// naming rule is checked.
bool isNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ':'
        || c == '-' || c == '.' || (static_cast<unsigned char>(c) >= 0x80);
}

// Returns a view into the same bytes, so nothing is copied; all-whitespace input gives an empty
// view.
QByteArrayView trimmed(QByteArrayView text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && isSpace(text[from]))
        ++from;
    while (to > from && isSpace(text[to - 1]))
        --to;
    return text.sliced(from, to - from);
}

// Encodes one code point as 1 to 4 UTF-8 bytes; e.g. 0xE9 gives 0xC3 0xA9. Its only caller,
// entity(), has already refused zero, surrogates and anything above 0x10FFFF.
void appendUtf8(QByteArray *out, char32_t code)
{
    if (code < 0x80) {
        out->append(char(code));
    } else if (code < 0x800) {
        out->append(char(0xC0 | (code >> 6)));
        out->append(char(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out->append(char(0xE0 | (code >> 12)));
        out->append(char(0x80 | ((code >> 6) & 0x3F)));
        out->append(char(0x80 | (code & 0x3F)));
    } else {
        out->append(char(0xF0 | (code >> 18)));
        out->append(char(0x80 | ((code >> 12) & 0x3F)));
        out->append(char(0x80 | ((code >> 6) & 0x3F)));
        out->append(char(0x80 | (code & 0x3F)));
    }
}

// Takes an optional sign and an optional "0x"/"0X" prefix, then accumulates digits in unsigned 64
// bits. A second sign, an empty digit run or "0x" with nothing after it has no valid digit and
// gives nothing.
std::optional<qlonglong> integerOf(QByteArrayView text)
{
    text = trimmed(text);
    bool negative = false;
    if (!text.isEmpty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text = text.sliced(1);
    }
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text = text.sliced(2);
    }
    if (text.isEmpty())
        return std::nullopt;
    quint64 value = 0;
    for (const char c : text) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        // Refuses a non-digit, or a digit that would overflow 64 bits: with base 10 and value
        // 1844674407370955161, digit 5 still fits (the result is 2^64-1) but digit 6 fails.
        if (digit < 0 || value > (std::numeric_limits<quint64>::max() - quint64(digit)) / quint64(base))
            return std::nullopt;
        value = value * quint64(base) + quint64(digit);
    }
    if (negative) {
        // The magnitude may reach 2^63, so "-9223372036854775808" still reads as the lowest
        // qlonglong.
        if (value > quint64(std::numeric_limits<qlonglong>::max()) + 1)
            return std::nullopt;
        // The subtraction wraps in unsigned arithmetic, so 5 becomes 2^64-5, which converts to -5.
        return qlonglong(0 - value);
    }
    // Integers are kept in 64 bits; one above the signed range reads back as the writer stored it.
    return qlonglong(value);
}

std::optional<double> realOf(QByteArrayView text)
{
    text = trimmed(text);
    const QByteArray lower = text.toByteArray().toLower();
    if (lower == "nan" || lower == "+nan" || lower == "-nan")
        return std::numeric_limits<double>::quiet_NaN();
    if (lower == "inf" || lower == "+inf" || lower == "infinity" || lower == "+infinity")
        return std::numeric_limits<double>::infinity();
    if (lower == "-inf" || lower == "-infinity")
        return -std::numeric_limits<double>::infinity();
    if (lower.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = lower.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

// "2015-06-01T08:30:15Z", a fraction of a second allowed.
std::optional<QDateTime> dateOf(QByteArrayView text)
{
    text = trimmed(text);
    // Reads exactly `digits` decimal digits starting at `at`, failing on a short text or any
    // non-digit.
    auto number = [&](qsizetype at, qsizetype digits, int *out) {
        if (at + digits > text.size())
            return false;
        int value = 0;
        for (qsizetype i = at; i < at + digits; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return false;
            value = value * 10 + (text[i] - '0');
        }
        *out = value;
        return true;
    };
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // The size check comes first so that the fixed separator positions 4, 7, 10, 13 and 16 are
    // inside the text.
    if (text.size() < 19 || !number(0, 4, &year) || text[4] != '-' || !number(5, 2, &month) || text[7] != '-'
        || !number(8, 2, &day) || text[10] != 'T' || !number(11, 2, &hour) || text[13] != ':'
        || !number(14, 2, &minute) || text[16] != ':' || !number(17, 2, &second))
        return std::nullopt;
    qsizetype at = 19;
    int msecs = 0;
    // Fraction digits are weighted 100, 10, 1 and then 0, so ".5" gives 500 ms and ".123456" gives
    // 123 ms; further digits are consumed but ignored.
    if (at < text.size() && text[at] == '.') {
        int scale = 100;
        for (++at; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
            msecs += (text[at] - '0') * scale;
            scale /= 10;
        }
    }
    // The trailing Z is optional, and the time is taken as UTC either way.
    if (at < text.size() && text[at] == 'Z')
        ++at;
    const QDate date(year, month, day);
    const QTime time(hour, minute, second, msecs);
    // Anything left after the optional Z fails, and so do impossible fields such as month 13,
    // 2015-02-30 or hour 24, which QDate/QTime mark invalid.
    if (at != text.size() || !date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, Qt::UTC);
}

// Strips the four whitespace bytes (base64 in files is wrapped across lines), then decodes
// strictly: any other stray byte makes the value Corrupt instead of being dropped.
std::optional<QByteArray> dataOf(QByteArrayView text)
{
    QByteArray compact;
    compact.reserve(text.size());
    for (const char c : text)
        if (!isSpace(c))
            compact.append(c);
    auto decoded = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

// Holds raw pointers into the caller's bytes; texts read without entities and the keys in m_keys
// are views into those bytes, so the data must stay alive and unchanged while the Reader is used.
class Reader
{
public:
    Reader(QByteArrayView data, QList<PropertyList::Span> *rootItems)
        : m_begin(data.data()), m_p(data.data()), m_end(data.data() + data.size()), m_rootItems(rootItems)
    {
    }

    // Accepts, in this order: a byte-order mark, notes, an optional document type, then either a
    // <plist> element holding exactly one value or a lone value with no <plist> around it.
    bool document(const PropertyList::Keep *keep, QVariant *out)
    {
        if (remaining() >= 3 && std::memcmp(m_p, "\xEF\xBB\xBF", 3) == 0)
            m_p += 3;
        if (!misc())
            return false;
        if (startsWith("<!DOCTYPE")) {
            if (!doctype() || !misc())
                return false;
        }
        Tag tag;
        if (!startTag(&tag))
            return false;
        // Attributes of <plist>, such as a version, were already skipped by startTag() and are not
        // checked.
        if (tag.name == "plist") {
            // Both <plist/> and <plist></plist> are refused, so an empty document never reads as a
            // null value.
            if (tag.empty)
                return fail(QStringLiteral("an empty <plist>"));
            if (!misc())
                return false;
            if (startsWith("</"))
                return fail(QStringLiteral("an empty <plist>"));
            Tag root;
            if (!startTag(&root) || !value(root, 0, keep, out) || !misc() || !endTag("plist"))
                return false;
        } else if (!value(tag, 0, keep, out)) {
            return false;
        }
        if (!misc())
            return false;
        // Only whitespace and notes may follow the value; a second element or stray text fails
        // here.
        if (m_p != m_end)
            return fail(QStringLiteral("more than one value"));
        return true;
    }

    QString error() const
    {
        // The offset is the cursor when reading stopped; where a tag is refused, m_p is first
        // moved back to its "<" so the offset names that tag.
        return QStringLiteral("%1 (at byte %2)").arg(m_error).arg(m_p - m_begin);
    }

private:
    struct Tag
    {
        QByteArrayView name;
        bool empty = false;
        const char *start = nullptr;
    };

    qsizetype remaining() const { return m_end - m_p; }

    bool startsWith(const char *text) const
    {
        const std::size_t n = std::strlen(text);
        return std::size_t(remaining()) >= n && std::memcmp(m_p, text, n) == 0;
    }

    // Keeps only the first message, so outer callers failing in turn do not hide the inner cause;
    // it always returns false so callers can write `return fail(...)`.
    bool fail(const QString &text)
    {
        if (m_error.isEmpty())
            m_error = text;
        return false;
    }

    // Past `text`, or false at the end of the data.
    bool skipPast(const char *text)
    {
        const std::size_t n = std::strlen(text);
        // std::search returns m_end when the text is not found, which ends the read as a failure.
        const char *found = std::search(m_p, m_end, text, text + n);
        if (found == m_end)
            return fail(QStringLiteral("the file ends inside markup"));
        m_p = found + n;
        return true;
    }

    // Past a comment or processing instruction at m_p; *skipped false when there is none.
    bool note(bool *skipped)
    {
        *skipped = true;
        if (startsWith("<!--")) {
            m_p += 4;
            return skipPast("-->");
        }
        if (startsWith("<?")) {
            m_p += 2;
            return skipPast("?>");
        }
        *skipped = false;
        return true;
    }

    // Whitespace, comments and processing instructions.
    bool misc()
    {
        // Repeats until a whole pass skips nothing, so whitespace, comments and instructions may
        // come in any order and number.
        for (bool skipped = true; skipped;) {
            while (m_p < m_end && isSpace(*m_p))
                ++m_p;
            if (!note(&skipped))
                return false;
        }
        return true;
    }

    bool doctype()
    {
        // Steps past "<!DOCTYPE" (9 bytes); quoted literals are tracked so that a ">" inside one
        // does not end the declaration.
        m_p += 9;
        char quote = 0;
        for (; m_p < m_end; ++m_p) {
            const char c = *m_p;
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '[') {
                // The internal subset: declarations, skipped (quoted texts may hold "]").
                for (++m_p; m_p < m_end && *m_p != ']'; ++m_p) {
                    if (*m_p == '"' || *m_p == '\'') {
                        const char *close = static_cast<const char *>(std::memchr(m_p + 1, *m_p, std::size_t(m_end - m_p - 1)));
                        if (!close)
                            break;
                        m_p = close;
                    }
                }
                if (m_p == m_end)
                    break;
            } else if (c == '>') {
                ++m_p;
                return true;
            }
        }
        return fail(QStringLiteral("the file ends inside the document type"));
    }

    bool startTag(Tag *tag)
    {
        if (m_p == m_end)
            return fail(QStringLiteral("no value"));
        // "</", "<!" and "<?" are not element starts; the "<" position is saved in tag->start for
        // error offsets and root-item spans.
        if (*m_p != '<' || remaining() < 2 || m_p[1] == '/' || m_p[1] == '!' || m_p[1] == '?')
            return fail(QStringLiteral("an element was expected"));
        tag->start = m_p;
        const char *name = ++m_p;
        while (m_p < m_end && isNameChar(*m_p))
            ++m_p;
        tag->name = QByteArrayView(name, m_p - name);
        if (tag->name.isEmpty())
            return fail(QStringLiteral("an element without a name"));
        for (;;) {
            const char *before = m_p;
            while (m_p < m_end && isSpace(*m_p))
                ++m_p;
            if (m_p == m_end)
                return fail(QStringLiteral("the file ends inside a tag"));
            if (*m_p == '>') {
                ++m_p;
                tag->empty = false;
                return true;
            }
            if (*m_p == '/') {
                if (remaining() < 2 || m_p[1] != '>')
                    return fail(QStringLiteral("a broken tag"));
                m_p += 2;
                tag->empty = true;
                return true;
            }
            // An attribute, which a property list does not need: name="value".
            if (before == m_p)
                return fail(QStringLiteral("a broken tag"));
            const char *attribute = m_p;
            while (m_p < m_end && isNameChar(*m_p))
                ++m_p;
            if (m_p == attribute)
                return fail(QStringLiteral("a broken attribute"));
            while (m_p < m_end && isSpace(*m_p))
                ++m_p;
            if (m_p == m_end || *m_p != '=')
                return fail(QStringLiteral("a broken attribute"));
            ++m_p;
            while (m_p < m_end && isSpace(*m_p))
                ++m_p;
            if (m_p == m_end || (*m_p != '"' && *m_p != '\''))
                return fail(QStringLiteral("a broken attribute"));
            // The attribute value runs to the matching quote; it is skipped unread, but a "<"
            // inside it is refused.
            const char *close = static_cast<const char *>(std::memchr(m_p + 1, *m_p, std::size_t(m_end - m_p - 1)));
            if (!close || std::memchr(m_p, '<', std::size_t(close - m_p)))
                return fail(QStringLiteral("a broken attribute"));
            m_p = close + 1;
        }
    }

    // The name must match byte for byte; whitespace is allowed between the name and ">".
    bool endTag(QByteArrayView name)
    {
        if (!startsWith("</"))
            return fail(QStringLiteral("</%1> was expected").arg(QString::fromUtf8(name)));
        m_p += 2;
        const char *start = m_p;
        while (m_p < m_end && isNameChar(*m_p))
            ++m_p;
        if (QByteArrayView(start, m_p - start) != name)
            return fail(QStringLiteral("</%1> was expected").arg(QString::fromUtf8(name)));
        while (m_p < m_end && isSpace(*m_p))
            ++m_p;
        if (m_p == m_end || *m_p != '>')
            return fail(QStringLiteral("a broken end tag"));
        ++m_p;
        return true;
    }

    // The text of a leaf element up to its end tag, entities resolved. A text without markup is
    // a view into the data; otherwise it is put together in *buffer.
    bool text(const Tag &tag, QByteArrayView *out, QByteArray *buffer)
    {
        // An empty leaf such as <string/> reads as empty text.
        if (tag.empty) {
            *out = {};
            return true;
        }
        const char *start = m_p;
        const char *lt = static_cast<const char *>(std::memchr(m_p, '<', std::size_t(remaining())));
        if (!lt)
            return fail(QStringLiteral("the file ends inside <%1>").arg(QString::fromUtf8(tag.name)));
        // Fast path: no "&" before the first "<" and that "<" opens an end tag, so the text is a
        // view into the data and nothing is copied.
        if (!std::memchr(start, '&', std::size_t(lt - start)) && lt + 1 < m_end && lt[1] == '/') {
            m_p = lt;
            *out = QByteArrayView(start, lt - start);
            return endTag(tag.name);
        }
        // Slow path: text runs are joined with entities resolved, CDATA contents copied verbatim,
        // and comments and instructions dropped; any other element inside the leaf fails.
        buffer->clear();
        for (;;) {
            lt = static_cast<const char *>(std::memchr(m_p, '<', std::size_t(remaining())));
            if (!lt)
                return fail(QStringLiteral("the file ends inside <%1>").arg(QString::fromUtf8(tag.name)));
            while (m_p < lt) {
                const char *amp = static_cast<const char *>(std::memchr(m_p, '&', std::size_t(lt - m_p)));
                if (!amp) {
                    buffer->append(m_p, lt - m_p);
                    m_p = lt;
                    break;
                }
                buffer->append(m_p, amp - m_p);
                m_p = amp;
                if (!entity(buffer, lt))
                    return false;
            }
            if (startsWith("</")) {
                *out = *buffer;
                return endTag(tag.name);
            }
            if (startsWith("<![CDATA[")) {
                m_p += 9;
                const char *cdata = m_p;
                if (!skipPast("]]>"))
                    return false;
                // The "- 3" leaves out the closing "]]>" that skipPast() stepped over.
                buffer->append(cdata, m_p - 3 - cdata);
            } else {
                bool skipped = false;
                if (!note(&skipped))
                    return false;
                if (!skipped)
                    return fail(QStringLiteral("an element inside <%1>").arg(QString::fromUtf8(tag.name)));
            }
        }
    }

    // One entity reference at m_p (before `limit`), appended to out as UTF-8.
    bool entity(QByteArray *out, const char *limit)
    {
        // The ";" is looked for only before `limit`, the next "<", so a reference cannot reach
        // across markup.
        const char *semicolon = static_cast<const char *>(std::memchr(m_p, ';', std::size_t(limit - m_p)));
        if (!semicolon)
            return fail(QStringLiteral("a broken entity reference"));
        const QByteArrayView name(m_p + 1, semicolon - m_p - 1);
        m_p = semicolon + 1;
        if (name == "amp")
            out->append('&');
        else if (name == "lt")
            out->append('<');
        else if (name == "gt")
            out->append('>');
        else if (name == "quot")
            out->append('"');
        else if (name == "apos")
            out->append('\'');
        else if (name.size() > 1 && name[0] == '#') {
            // Only a lowercase "x" marks hexadecimal; any other letter after "#" fails the digit
            // check.
            const bool hex = name[1] == 'x';
            const QByteArrayView digits = name.sliced(hex ? 2 : 1);
            // At most 8 digits are taken, which keeps toUInt within 32 bits; "&#xE9;" gives 0xE9
            // and two UTF-8 bytes.
            bool ok = !digits.isEmpty() && digits.size() <= 8;
            for (const char c : digits)
                ok = ok && (hex ? std::isxdigit(static_cast<unsigned char>(c)) : (c >= '0' && c <= '9'));
            const quint32 code = ok ? digits.toByteArray().toUInt(&ok, hex ? 16 : 10) : 0;
            if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
                return fail(QStringLiteral("a broken character reference"));
            appendUtf8(out, char32_t(code));
        } else {
            return fail(QStringLiteral("an unknown entity &%1;").arg(QString::fromUtf8(name)));
        }
        return true;
    }

    // The shared text of a key met before: a file of many records names the same keys in each.
    QString keyText(QByteArrayView key, bool fromData)
    {
        // A key put together in a buffer is not cached, because its view would dangle once that
        // buffer is gone.
        if (!fromData)
            return QString::fromUtf8(key);
        // The cache is keyed by views into the data, so each distinct key is converted once and
        // later records get the same QString, sharing its storage.
        const std::string_view view(key.data(), std::size_t(key.size()));
        auto found = m_keys.find(view);
        if (found != m_keys.end())
            return found->second;
        const QString text = QString::fromUtf8(key);
        m_keys.emplace(view, text);
        return text;
    }

    // A value held as text, read by convert (nothing when the text is no such value).
    template<typename Convert>
    bool leaf(const Tag &tag, QVariant *out, const QString &kind, Convert convert)
    {
        QByteArrayView content;
        QByteArray buffer;
        if (!text(tag, &content, &buffer))
            return false;
        // A text that is not kept need not become one.
        if (!out && tag.name == "string")
            return true;
        const auto value = convert(content);
        // The message quotes at most the first 40 bytes of the refused text.
        if (!value)
            return fail(QStringLiteral("\"%1\" is no %2")
                            .arg(QString::fromUtf8(content.first(qMin<qsizetype>(40, content.size()))), kind));
        if (out)
            *out = QVariant(*value);
        return true;
    }

    // One value, from its start tag on. depth: the containers around it. Without out, the value
    // is read and checked but not kept.
    bool value(const Tag &tag, int depth, const PropertyList::Keep *keep, QVariant *out)
    {
        const QByteArrayView name = tag.name;
        if (name == "dict")
            return dict(tag, depth, keep, out);
        if (name == "array")
            return array(tag, depth, keep, out);
        // <true/> and <true></true> are both taken; only whitespace and notes may stand between
        // the tags.
        if (name == "true" || name == "false") {
            if (!tag.empty) {
                if (!misc() || !endTag(name))
                    return false;
            }
            if (out)
                *out = QVariant(name == "true");
            return true;
        }
        if (name == "string")
            return leaf(tag, out, QStringLiteral("text"), [](QByteArrayView text) {
                return std::optional<QString>(QString::fromUtf8(text));
            });
        if (name == "integer")
            return leaf(tag, out, QStringLiteral("integer"), integerOf);
        if (name == "real")
            return leaf(tag, out, QStringLiteral("real"), realOf);
        if (name == "date")
            return leaf(tag, out, QStringLiteral("date"), dateOf);
        if (name == "data")
            return leaf(tag, out, QStringLiteral("base64"), dataOf);
        // Unknown element: the cursor goes back to its "<" so the error offset points at it.
        m_p = tag.start;
        return fail(QStringLiteral("<%1> is no property-list value").arg(QString::fromUtf8(name)));
    }

    bool container(const Tag &tag, int depth)
    {
        // depth counts the containers around this one, root 0; depths 0 to 127 pass, so at most
        // 128 nested containers read and the next one is Corrupt.
        if (depth >= PropertyList::MaxDepth) {
            m_p = tag.start;
            return fail(QStringLiteral("nested deeper than %1 levels").arg(PropertyList::MaxDepth));
        }
        return true;
    }

    // Past whitespace and comments to the next tag; true at an end tag.
    bool atEnd(const Tag &tag, bool *end)
    {
        // Anything other than whitespace, notes or a tag between children fails, whether in a dict
        // or an array.
        if (!misc())
            return false;
        if (m_p == m_end)
            return fail(QStringLiteral("the file ends inside <%1>").arg(QString::fromUtf8(tag.name)));
        if (*m_p != '<')
            return fail(QStringLiteral("text inside <%1>").arg(QString::fromUtf8(tag.name)));
        *end = startsWith("</");
        return true;
    }

    // The children of a container, each read by `each` from its start tag on; then the end tag.
    template<typename Each>
    bool children(const Tag &tag, int depth, Each each)
    {
        // Depth is checked before the empty case, so even an empty <array/> nested too deep fails.
        if (!container(tag, depth))
            return false;
        if (tag.empty)
            return true;
        for (;;) {
            bool end = false;
            if (!atEnd(tag, &end))
                return false;
            if (end)
                return endTag(tag.name);
            if (!each())
                return false;
        }
    }

    bool array(const Tag &tag, int depth, const PropertyList::Keep *keep, QVariant *out)
    {
        QVariantList list;
        // Spans are taken only for the root array; each runs from the item's "<" to just past its
        // end tag, as offsets from the start of the data.
        QList<PropertyList::Span> *spans = depth == 0 ? m_rootItems : nullptr;
        const bool read = children(tag, depth, [&] {
            Tag item;
            QVariant value;
            // The same Keep goes to every item, and without `out` the items are parsed and checked
            // but not collected.
            if (!startTag(&item) || !this->value(item, depth + 1, keep, out ? &value : nullptr))
                return false;
            if (spans)
                spans->append({item.start - m_begin, m_p - m_begin});
            if (out)
                list.append(std::move(value));
            return true;
        });
        if (read && out)
            *out = std::move(list);
        return read;
    }

    bool dict(const Tag &tag, int depth, const PropertyList::Keep *keep, QVariant *out)
    {
        QVariantMap map;
        const bool read = children(tag, depth, [&] {
            Tag key;
            if (!startTag(&key))
                return false;
            // Every entry starts with <key>; any other element here fails with the cursor put back
            // on it.
            if (key.name != "key") {
                m_p = key.start;
                return fail(QStringLiteral("<%1> where a key was expected").arg(QString::fromUtf8(key.name)));
            }
            QByteArrayView keyBytes;
            QByteArray buffer;
            if (!text(key, &keyBytes, &buffer))
                return false;
            // A key inside the data came by the fast path; one elsewhere lives in the local
            // buffer.
            const bool fromData = keyBytes.data() >= m_begin && keyBytes.data() < m_end;
            bool end = false;
            if (!atEnd(tag, &end))
                return false;
            // A key directly followed by the dict's end tag has no value and fails.
            if (end)
                return fail(QStringLiteral("key \"%1\" has no value").arg(QString::fromUtf8(keyBytes)));
            // What to keep of the value: all of it, the part named, or nothing.
            const PropertyList::Keep *inner = nullptr;
            // With no Keep every value is kept whole; with one, a named key is kept through its
            // own Keep and other keys follow `others`, with a null inner Keep meaning whole.
            bool kept = out != nullptr;
            if (kept && keep) {
                kept = keep->others;
                for (const auto &[name, what] : keep->keys)
                    if (QByteArrayView(name) == keyBytes) {
                        kept = true;
                        inner = &what;
                        break;
                    }
            }
            Tag item;
            QVariant value;
            if (!startTag(&item) || !this->value(item, depth + 1, inner, kept ? &value : nullptr))
                return false;
            if (kept)
                map.insert(keyText(keyBytes, fromData), std::move(value));
            return true;
        });
        if (read && out)
            *out = std::move(map);
        return read;
    }

    const char *m_begin;
    const char *m_p;
    const char *m_end;
    QList<PropertyList::Span> *m_rootItems;
    QString m_error;
    // Views into the data, valid only as long as the data the Reader was given.
    std::unordered_map<std::string_view, QString> m_keys;
};

} // namespace

namespace PropertyList {

// The result starts as Corrupt and becomes Ok only after a full read; the value holds its own
// copies, so the data need only outlive this call.
ReadResult fromXml(QByteArrayView data, const Keep *keep, QList<Span> *rootItems)
{
    ReadResult result;
    result.status = Status::Corrupt;
    if (rootItems)
        rootItems->clear();
    Reader reader(data, rootItems);
    QVariant value;
    if (!reader.document(keep, &value)) {
        result.errorText = QStringLiteral("not a property list: ") + reader.error();
        // Spans gathered before the failure are dropped, so a caller never sees spans of a failed
        // read.
        if (rootItems)
            rootItems->clear();
        return result;
    }
    result.status = Status::Ok;
    result.value = std::move(value);
    return result;
}

} // namespace PropertyList
