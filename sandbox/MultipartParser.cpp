/*
 * Splits a multipart body into its parts. boundary() checks that a Content-Type is multipart and
 * pulls its boundary parameter out through parameter(). parse() walks the body from one delimiter
 * to the next, reading each part's header lines and then its content. parameter() serves both: it
 * reads the boundary from Content-Type, and name and filename from Content-Disposition.
 */
#include "MultipartParser.h"

namespace MultipartParser {

namespace {

// The value of one parameter of a header such as Content-Disposition, quoted or not.
QByteArray parameter(const QByteArray &header, const QByteArray &name, bool *found)
{
    *found = false;
    // Items are scanned left to right and the first whose key, trimmed and lowercased, equals name
    // wins, so name must be given in lower case and "filename" never matches "name". For
    // 'form-data; name="a;b"; filename="x"' the bare "form-data" is skipped for lack of "=", and
    // name yields a;b.
    qsizetype pos = 0;
    while (pos < header.size()) {
        // A quoted value may hold ";": the parameter ends at the first one outside quotes.
        qsizetype i = pos;
        bool quoted = false;
        for (; i < header.size(); ++i) {
            const char c = header.at(i);
            // Inside quotes a backslash skips the next byte, so an escaped quote does not end the
            // quoted text.
            if (c == '\\' && quoted) {
                ++i;
                continue;
            }
            if (c == '"')
                quoted = !quoted;
            else if (c == ';' && !quoted)
                break;
        }
        const QByteArray item = header.mid(pos, i - pos).trimmed();
        pos = i + 1;
        const qsizetype eq = item.indexOf('=');
        if (eq < 0 || item.left(eq).trimmed().toLower() != name)
            continue;
        QByteArray value = item.mid(eq + 1).trimmed();
        // Only a value quoted at both ends is unquoted; each backslash in it is dropped and the
        // byte after it kept, so "a\"b" gives a"b.
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"')) {
            value = value.mid(1, value.size() - 2);
            QByteArray unescaped;
            for (qsizetype k = 0; k < value.size(); ++k) {
                if (value.at(k) == '\\' && k + 1 < value.size())
                    ++k;
                unescaped += value.at(k);
            }
            value = unescaped;
        }
        *found = true;
        return value;
    }
    // No matching item gives empty with *found false; a present but empty value also gives empty,
    // but with *found true.
    return {};
}

} // namespace

QByteArray boundary(const QByteArray &contentType)
{
    // The type check ignores case and leading spaces, and the presence flag is dropped, so a
    // missing boundary and an empty one both give empty.
    if (!contentType.trimmed().toLower().startsWith("multipart/"))
        return {};
    bool found = false;
    return parameter(contentType, "boundary", &found);
}

bool parse(const QByteArray &body, const QByteArray &boundary, QList<Part> *parts, QString *error)
{
    parts->clear();
    // An empty body counts as valid before the boundary is checked, so it passes even with no
    // boundary.
    if (body.isEmpty())
        return true;
    if (boundary.isEmpty()) {
        *error = QStringLiteral("no boundary");
        return false;
    }
    const QByteArray delimiter = QByteArray("--") + boundary;
    // Bytes before the first delimiter are skipped by searching for it rather than requiring it at
    // the start.
    qsizetype pos = body.indexOf(delimiter);
    if (pos < 0) {
        *error = QStringLiteral("no delimiter in the body");
        return false;
    }
    pos += delimiter.size();
    // Each round starts right after a delimiter: "--" there closes the body, a line break opens
    // another part. With boundary x and body '--x\r\nA: b\r\n\r\nhi\r\n--x--', pos 3 sees the line
    // break and the headers run from 5 to the blank line at 9. Content starts at 13, the next
    // "\r\n--x" is at 15, so data is "hi". pos then becomes 20, where "--" ends the loop.
    while (true) {
        if (body.mid(pos, 2) == "--")
            return true; // closing delimiter
        if (body.mid(pos, 2) != "\r\n") {
            *error = QStringLiteral("delimiter not followed by a line break at %1").arg(pos);
            return false;
        }
        pos += 2;
        const qsizetype headEnd = body.indexOf("\r\n\r\n", pos);
        // A part without headers starts with the empty line right away.
        const bool noHeaders = body.mid(pos, 2) == "\r\n";
        if (headEnd < 0 && !noHeaders) {
            *error = QStringLiteral("part without the end of its headers");
            return false;
        }
        Part part;
        qsizetype contentStart = pos + 2;
        if (!noHeaders) {
            // Splitting on '\n' and trimming drops each line's '\r'. Lines without a name before a
            // colon are skipped. A repeated Content-Disposition or Content-Type replaces the
            // earlier values.
            const QList<QByteArray> lines = body.mid(pos, headEnd - pos).split('\n');
            for (const QByteArray &raw : lines) {
                const QByteArray line = raw.trimmed();
                const qsizetype colon = line.indexOf(':');
                if (colon <= 0)
                    continue;
                const QByteArray name = line.left(colon).trimmed();
                const QByteArray value = line.mid(colon + 1).trimmed();
                part.headers.append({name, value});
                const QByteArray lower = name.toLower();
                if (lower == "content-disposition") {
                    bool found = false;
                    part.name = QString::fromUtf8(parameter(value, "name", &found));
                    // hasFileName tells filename="" apart from no filename at all; both leave
                    // fileName empty.
                    part.fileName = QString::fromUtf8(parameter(value, "filename", &part.hasFileName));
                } else if (lower == "content-type") {
                    part.contentType = value;
                }
            }
            contentStart = headEnd + 4;
        }
        // The line break before a delimiter belongs to the delimiter, not to the content.
        const qsizetype next = body.indexOf(QByteArray("\r\n" + delimiter), contentStart);
        if (next < 0) {
            *error = QStringLiteral("part without a closing delimiter");
            return false;
        }
        part.data = body.mid(contentStart, next - contentStart);
        // Parts are appended as they are read, so on a later error *parts keeps those read before
        // it.
        parts->append(part);
        pos = next + 2 + delimiter.size();
    }
}

} // namespace MultipartParser
