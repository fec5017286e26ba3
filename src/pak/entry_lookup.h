// Finding an entry by name (extension ignored, ASCII case folded) or, in
// archives without names, by 1-based number; and reading a whole entry.
// Lookups are linear: no name index survives a call.
#pragma once

#include <cstdint>
#include <vector>

#include "pak/pak_index.h"
#include "platform/file.h"

namespace vesmar {

inline constexpr std::uint32_t kEntryHeadSize = 15;

// Finds `name`; on success `entryHead` holds the entry's first 15 bytes when
// the archive stores names (untouched otherwise) and `entryIndex` its index.
bool FindEntry(FileHandle file, const char* name, const PakIndex& index,
               std::uint8_t (&entryHead)[kEntryHeadSize], std::uint32_t& entryIndex);

// Reads the whole entry named `name`. On failure `bytes` is empty.
bool ReadEntry(FileHandle file, const PakIndex& index, const char* name,
               std::vector<std::uint8_t>& bytes, std::uint32_t& entryIndex);

// Decimal value of an all-digit text up to 1,000,000,000, or -1.
std::int32_t ParseEntryNumber(const char* text);

// Writes `value`'s digits and a terminator into `buffer` (at least 11 bytes);
// returns the number of digits.
std::int32_t FormatDecimal(std::int32_t value, char* buffer);

}  // namespace vesmar
