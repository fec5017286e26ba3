// The name table as the index holds it: zero-terminated names one after
// another. Measuring it (does every name end in time?) and walking it name by
// name, eight bytes at a time; no per-name offsets are ever stored.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/cpu_features.h"

namespace vesmar {

// Bytes past the end of a table that a word-wide or vector load may touch; the loader
// allocates them and fills them with a non-zero byte.
inline constexpr std::size_t kNameTablePadding = 16;
inline constexpr std::uint8_t kNameTablePad = 0xFF;

// 0x80 in exactly the bytes of `word` that are zero (no carries between
// bytes, unlike the cheaper test that flags only the lowest zero reliably).
inline std::uint64_t ZeroBytesOf(std::uint64_t word) {
  constexpr std::uint64_t kLows = 0x7F7F7F7F7F7F7F7Fu;
  return ~(((word & kLows) + kLows) | word | kLows);
}

inline std::uint64_t LoadWord(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, 8);  // bytes in file order on every target: little-endian
  return word;
}

inline constexpr std::size_t kNameCountedStretch = 64;  // bytes tested for any terminator
inline constexpr std::size_t kNameCountedBlock = 128;   // bytes counted at once (fits a byte lane)

// Measuring a table that may arrive in pieces. Whole blocks of ordinary names
// are only counted, as they come. A name can be too long only where two whole
// stretches in a row hold no terminator (a run of 191 bytes or more covers
// two): such a block, and the one holding the last terminator, stop the
// counting, and the rest is split name by name when all of it is there.
struct NameCount {
  std::size_t at = 0;          // bytes counted: a multiple of kNameCountedBlock
  std::uint32_t found = 0;     // terminators in them
  bool previousEmpty = false;  // the last stretch counted held no terminator
  bool stopped = false;        // the rest must be split name by name
};

// Counts the whole blocks among the first `available` bytes of `table` not
// yet counted. The two ways it may take give the same counts; tests hold
// them against each other.
void CountNameBlocks(const char* table, std::size_t available, std::uint32_t count,
                     std::uint32_t limit, NameCount& progress);
void CountNameBlocksPlain(const char* table, std::size_t available, std::uint32_t count,
                          std::uint32_t limit, NameCount& progress);
#if VESMAR_SSE2_CODE
void CountNameBlocksSse2(const char* table, std::size_t available, std::uint32_t count,
                         std::uint32_t limit, NameCount& progress);
#endif

// Checks, from where the counting stopped, that `table` (`available` bytes,
// then kNameTablePadding readable bytes) begins with `count` names, each
// ending within `limit` bytes of its start, terminator included. On success
// `length` is the bytes they take.
bool FinishNameMeasure(const char* table, std::size_t available, std::uint32_t count,
                       std::uint32_t limit, const NameCount& progress, std::size_t& length);

// Both steps over a table that is all there.
inline bool MeasureNameTable(const char* table, std::size_t available, std::uint32_t count,
                             std::uint32_t limit, std::size_t& length) {
  NameCount progress;
  CountNameBlocks(table, available, count, limit, progress);
  return FinishNameMeasure(table, available, count, limit, progress, length);
}

// Walks a measured table: each Next gives the following name without its
// terminator. Only as many calls as the table has names are allowed.
class NameWalk {
 public:
  explicit NameWalk(const char* table) : word_(table), start_(table) {}

  std::string_view Next() {
    while (zeros_ == 0) {
      zeros_ = ZeroBytesOf(LoadWord(word_));
      word_ += 8;
    }
    const char* end = word_ - 8 + (std::countr_zero(zeros_) >> 3);
    zeros_ &= zeros_ - 1;
    const std::string_view name(start_, static_cast<std::size_t>(end - start_));
    start_ = end + 1;
    return name;
  }

 private:
  const char* word_;         // next eight bytes to test
  const char* start_;        // the name Next returns
  std::uint64_t zeros_ = 0;  // terminators of the last word not yet returned
};

}  // namespace vesmar
