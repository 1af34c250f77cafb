#pragma once

#include <QString>

// Texts shown in a message panel (the progress overlay, an alert) often come from outside: a
// server's "statusInfo", an error page, a push message. Laying out megabytes of text blocks the
// app for seconds, and nobody reads more than a few lines in such a panel, so they are cut to a
// sensible length before layout.
namespace ShownText {

constexpr qsizetype MaxLength = 300;
constexpr int MaxLines = 12;

// text itself when it has at most MaxLength characters and MaxLines lines; otherwise its start
// within both limits (never half a character), followed by "…".
QString shortened(const QString &text);

} // namespace ShownText
