/*
 * Maps a code unit to its pinyin initial through the generated table.
 */
#include "hanziInitialLetter.h"

char hanziInitialLetter(char16_t c)
{
    if (c < kHanziInitialFirst || c > kHanziInitialLast)
        return '#';
    return kHanziInitialTable[c - kHanziInitialFirst];
}
