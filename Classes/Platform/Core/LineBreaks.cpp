#include "LineBreaks.h"

#include <memory>
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace LineBreaks {

namespace {

using Iterator = std::unique_ptr<icu::BreakIterator>;

// The boundaries iterator finds in text (its start and end included), ascending; none when it
// could not be made.
QList<qsizetype> boundaries(icu::BreakIterator *iterator, const QString &text)
{
    QList<qsizetype> found;
    if (!iterator)
        return found;
    // An alias of the text, not a copy: it lives until the iterator lets go of it below.
    const icu::UnicodeString alias(false, reinterpret_cast<const char16_t *>(text.utf16()), int32_t(text.size()));
    iterator->setText(alias);
    for (int32_t at = iterator->first(); at != icu::BreakIterator::DONE; at = iterator->next())
        found << at;
    iterator->setText(icu::UnicodeString());
    return found;
}

Iterator made(icu::BreakIterator *iterator, UErrorCode status)
{
    Iterator owned(iterator);
    return U_SUCCESS(status) ? std::move(owned) : nullptr;
}

} // namespace

QList<qsizetype> lineEnds(const QString &text)
{
    // Both are made once per thread: making one reads its data.
    static thread_local const Iterator words = [] {
        UErrorCode status = U_ZERO_ERROR;
        return made(icu::BreakIterator::createWordInstance(icu::Locale("zh"), status), status);
    }();
    static thread_local const Iterator lines = [] {
        UErrorCode status = U_ZERO_ERROR;
        return made(icu::BreakIterator::createLineInstance(icu::Locale("zh"), status), status);
    }();
    const QList<qsizetype> breaks = boundaries(lines.get(), text);
    const QList<qsizetype> wordEnds = boundaries(words.get(), text);
    QList<qsizetype> ends;
    // Both lists ascend: one walk through them together finds the breaks that end a word.
    auto word = wordEnds.cbegin();
    for (qsizetype at : breaks) {
        if (at <= 0 || at >= text.size())
            continue;
        // Without the dictionary, the line-break rules alone decide.
        if (!wordEnds.isEmpty()) {
            while (word != wordEnds.cend() && *word < at)
                ++word;
            if (word == wordEnds.cend() || *word != at)
                continue;
        }
        ends << at;
    }
    ends << text.size();
    return ends;
}

} // namespace LineBreaks
