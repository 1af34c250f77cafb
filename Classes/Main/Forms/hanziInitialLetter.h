#pragma once

#include <cstddef>

// The first letter of a Chinese character's pinyin, for grouping choice lists by letter.
//
// Covers the CJK unified ideographs U+4E00..U+9FA5 with one lower-case letter each, only the 23
// letters that begin a syllable (never i, u or v). Every other code unit, and the few characters
// of the range that have no Mandarin reading at all, give '#'.
char hanziInitialLetter(char16_t c);

// The table behind it, generated at build time (tools/gen_pinyin_table), at index c − 0x4E00.
inline constexpr char16_t kHanziInitialFirst = 0x4E00;
inline constexpr char16_t kHanziInitialLast = 0x9FA5;
inline constexpr std::size_t kHanziInitialCount = kHanziInitialLast - kHanziInitialFirst + 1;
extern const char kHanziInitialTable[kHanziInitialCount];
