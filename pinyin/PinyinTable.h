#pragma once

// The table the build makes from Unicode's Unihan readings (tools/lanting_pinyin_table):
// every Han character with a Mandarin reading, by code point.
namespace PinyinTable {

struct Entry {
    unsigned int cp;          // the character
    unsigned short syllable;  // the reading it sorts by: an index into kSyllables
    unsigned char tone;       // and its tone, 1 to 4, 5 for the neutral one
    unsigned int first;       // its toneless readings: kReadings[first, first + count)
    unsigned char count;
};

// Toneless syllables in ASCII (ü as v), in alphabetical order.
extern const char *const kSyllables[];
extern const int kSyllableCount;
// Sorted by code point.
extern const Entry kEntries[];
extern const int kEntryCount;
extern const unsigned short kReadings[];

}  // namespace PinyinTable
