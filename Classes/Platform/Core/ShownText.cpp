#include "ShownText.h"

#include <QtGlobal>

namespace ShownText {

namespace {

// The start of text up to end, not between the two halves of a character outside the basic
// plane, and "…".
QString cutAt(const QString &text, qsizetype end)
{
    if (end > 0 && text.at(end - 1).isHighSurrogate())
        --end;
    return text.left(end) + QChar(0x2026);
}

} // namespace

QString shortened(const QString &text)
{
    qsizetype end = qMin(text.size(), MaxLength);
    int lines = 1;
    for (qsizetype i = 0; i < end; ++i) {
        if (text.at(i) == QLatin1Char('\n') && ++lines > MaxLines) {
            end = i;
            break;
        }
    }
    return end == text.size() ? text : cutAt(text, end);
}

QString shortened(const QString &text, qsizetype maxLength)
{
    return text.size() <= maxLength ? text : cutAt(text, qMax<qsizetype>(maxLength, 0));
}

QString forRow(const QString &text, int width, int maxLines)
{
    return shortened(text, qsizetype(qMax(width, 1)) * qMax(maxLines, 1));
}

} // namespace ShownText
