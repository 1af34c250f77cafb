#include "ShownText.h"

namespace ShownText {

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
    if (end == text.size())
        return text;
    // Not between the two halves of a character outside the basic plane.
    if (end > 0 && text.at(end - 1).isHighSurrogate())
        --end;
    return text.left(end) + QChar(0x2026);
}

} // namespace ShownText
