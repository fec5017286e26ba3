// How a stored entry appears to the host: its listed name (stored name, or
// "%05d" number, with the extension derived from its first four bytes) and
// the `method` bytes of its record. Inline: a listing forms one per record,
// and the call would cost as much as the work.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "pak/entry_extension.h"
#include "pak/entry_lookup.h"
#include "pak/name_table.h"
#include "pak/pak_index.h"
#include "plugin/file_info_record.h"

namespace vesmar {

// The first 4 bytes of the entry, then 4 zeros; "data" when the entry's first
// byte is 0, since hosts end a listing at a record whose method starts with 0.
inline void FillMethod(const std::uint8_t (&entryHead)[kEntryHeadSize], std::uint8_t (&method)[8]) {
  std::memset(method, 0, sizeof method);
  if (entryHead[0] == 0) {
    std::memcpy(method, "data", 4);
  } else {
    std::memcpy(method, entryHead, 4);
  }
}

namespace naming_detail {

// "%05u" of an entry number (1 to 100000), without printf's cost per call.
inline std::size_t FormatEntryNumber(std::uint32_t number, char* text) {
  char digits[10];
  std::size_t length = 0;
  do {
    digits[length++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number != 0);
  while (length < 5) digits[length++] = '0';
  for (std::size_t k = 0; k < length; ++k) text[k] = digits[length - 1 - k];
  return length;
}

// Copies the name at `names` into `fileName` eight bytes at a time, zeros in
// the last word past its end, moves `names` past its terminator and returns
// its length; `hasDot` tells whether it holds a '.'. A measured table's names
// end within kPakNameLimit bytes, so the words stay inside the field; the
// last one reads up to seven bytes past the terminator, which the index
// region's padding after its names allows.
inline std::size_t CopyNextStoredName(const char*& names, char (&fileName)[kRecordNameSize],
                                      bool& hasDot) {
  static_assert(kPakNameLimit <= kRecordNameSize && kRecordNameSize % 8 == 0);
  constexpr std::uint64_t kDots = 0x2E2E2E2E2E2E2E2Eu;
  std::uint64_t dots = 0;
  std::size_t at = 0;
  for (; at < kRecordNameSize; at += 8) {
    std::uint64_t word = LoadWord(names + at);
    const std::uint64_t zeros = ZeroBytesOf(word);
    if (zeros != 0) {
      const auto end = static_cast<std::size_t>(std::countr_zero(zeros) >> 3);
      word &= (std::uint64_t{1} << (end * 8)) - 1;
      dots |= ZeroBytesOf(word ^ kDots);  // the zeros past the end are not dots
      std::memcpy(fileName + at, &word, 8);
      hasDot = dots != 0;
      names += at + end + 1;
      return at + end;
    }
    dots |= ZeroBytesOf(word ^ kDots);
    std::memcpy(fileName + at, &word, 8);
  }
  // Not in a measured table: the field is full and stays terminated.
  fileName[kRecordNameSize - 1] = 0;
  hasDot = dots != 0;
  names += at;
  return kRecordNameSize - 1;
}

}  // namespace naming_detail

// Writes entry i's listed name into `fileName` and returns its length (at
// most 199); a few bytes after it may be zeroed, the rest are left as they
// were, for the caller to zero. In an archive with names, `storedNames`
// points at the entry's stored name in the loaded index and is moved on to
// the next one, so a listing walks the names in table order. A stored name
// without '.' too long for '.', extension and terminator is listed without
// the extension.
inline std::size_t FormListedName(const PakIndex& index, std::uint32_t i, const char*& storedNames,
                                  const std::uint8_t (&entryHead)[kEntryHeadSize],
                                  char (&fileName)[kRecordNameSize]) {
  std::size_t length = 0;
  if (PakHasNames(index)) {
    bool hasDot = false;
    length = naming_detail::CopyNextStoredName(storedNames, fileName, hasDot);  // at most 199
    if (hasDot) return length;
  } else {
    // Six digits at most: entry numbers go up to 100000.
    length = naming_detail::FormatEntryNumber(i + 1, fileName);
  }
  std::uint32_t extension = 0;
  const std::size_t extensionLength = EntryExtensionWord(entryHead, extension);
  if (length + 1 + extensionLength + 1 > kRecordNameSize) return length;  // listed as stored
  fileName[length] = '.';
  // The whole word where it fits, zeros and all; else the extension alone.
  if (length + 1 + 4 <= kRecordNameSize) {
    std::memcpy(fileName + length + 1, &extension, 4);
  } else {
    std::memcpy(fileName + length + 1, &extension, extensionLength);
  }
  return length + 1 + extensionLength;
}

}  // namespace vesmar
