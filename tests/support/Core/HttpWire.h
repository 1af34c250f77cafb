#pragma once

#include <QByteArray>

#include <optional>

// The test servers' reading of HTTP/1.1 requests off a byte stream.
namespace HttpWire {

// Takes the first whole request (head and a body of its Content-Length) off the front of buffer
// and returns its head (request line and headers); nothing, and buffer unchanged, while it has not
// all arrived.
inline std::optional<QByteArray> takeRequest(QByteArray &buffer)
{
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return std::nullopt;
    const QByteArray head = buffer.left(end);
    qsizetype length = 0;
    for (const QByteArray &line : head.split('\n'))
        if (line.toLower().startsWith("content-length:"))
            length = line.mid(15).trimmed().toLongLong();
    if (buffer.size() < end + 4 + length)
        return std::nullopt;
    buffer.remove(0, end + 4 + length);
    return head;
}

} // namespace HttpWire
