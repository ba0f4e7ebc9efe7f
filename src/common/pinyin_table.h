// Reading table of the two-byte GBK codes (generated into pinyin_table.cpp).
#pragma once

namespace PinyinTable {
constexpr int Rows = 126;      // first byte 0x81 .. 0xFE
constexpr int Columns = 191;   // second byte 0x40 .. 0xFE
extern const int SyllableCount;
extern const char *const Syllables[];
extern const unsigned short Index[Rows * Columns];
} // namespace PinyinTable
