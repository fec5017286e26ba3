// Archives whose stored names test how a host names its files: names as long
// as a stored name can be, in characters of every width, and names that
// differ only in case. Each entry's bytes say which entry it is, so a file
// that holds another entry's bytes shows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kit/pak_writer.h"

namespace kit {

// Half-width katakana (79 and 150, with ".DATA"), kanji (80 with ".DATA",
// and 99, as many as the 199 bytes a stored name may have hold), 199-byte
// names (kanji with ".DATA", ASCII, kanji after one ASCII byte and before
// another), and pairs that differ only beyond where any cut falls.
PakPlan LongNamesArchive();

// ＡＢＣ/ａｂｃ, Α/α, А/а, Ⅰ/ⅰ, Σ/σ and ABC/abc, each with ".DATA".
PakPlan CaseNamesArchive();

// 表.DATA, ア.DATA, ソファー.DATA and plain.DATA, for patterns: 表 and ア are one
// character of two bytes (ア and ソ share their first byte).
PakPlan PatternNamesArchive();

// The bytes these archives give entry `index`.
std::vector<std::uint8_t> NamedEntryBytes(std::size_t index);

}  // namespace kit
