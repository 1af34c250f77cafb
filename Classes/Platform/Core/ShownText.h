#pragma once

#include <QString>

// Texts shown in a message panel (the progress overlay, an alert) or a list row often come from
// outside: a server's "statusInfo", an error page, a push message, a field of a record. Laying out
// megabytes of text blocks the app for seconds, and nobody reads more than a few lines of it in
// such a place, so they are cut to a sensible length before layout.
namespace ShownText {

constexpr qsizetype MaxLength = 300;
constexpr int MaxLines = 12;

// text itself when it has at most MaxLength characters and MaxLines lines; otherwise its start
// within both limits (never half a character), followed by "…".
QString shortened(const QString &text);

// text itself when it has at most maxLength UTF-16 units; otherwise its start within that length
// (never half a character), followed by "…".
QString shortened(const QString &text, qsizetype maxLength);

// What a list row can show of text in maxLines lines of width points: no character is narrower
// than a point, so nothing past maxLines × width characters can ever show; the rest is cut
// (shortened), its "…" telling that the text goes on.
QString forRow(const QString &text, int width, int maxLines);

} // namespace ShownText
