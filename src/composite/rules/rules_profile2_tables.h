// Constant data of the third title's rules: the numbered tables that choose a
// base by entry number (character and event archives), the five-digit names
// those bases go by, and the name branches with their rows. Selection of a
// branch and the placements of the numbered archives live in rules_profile2.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

#include "composite/rules/rule_rows.h"

namespace vesmar {

// ---- Numbered tables -------------------------------------------------------

inline constexpr std::int32_t kNoBase = 0;  // entry numbers start at 1

enum class BaseRule : std::uint8_t {
  None,      // every N of the range gets no base
  Fixed,     // every N gets `a`
  Cycle,     // a + (N - s) mod k; `nonePhase` (if >= 0) gets no base instead
  Minus,     // N - a
  EvenOdd,   // `a` for even N, `k` for odd N (kNoBase allowed)
  Sequence,  // values[(N - s) mod count]: a cycle of listed bases from s
  InOrder,   // values[N - first]: one listed base per N of the range
};

struct RowBaseRule {
  BaseRule rule = BaseRule::None;
  std::int32_t a = 0;
  std::int32_t s = 0;
  std::int32_t k = 0;
  std::int32_t nonePhase = -1;
  const std::int16_t* values = nullptr;  // Sequence, InOrder; kNoBase = none
  std::int32_t count = 0;
};

struct NumberedRow {
  std::int32_t first;  // N range, inclusive
  std::int32_t last;
  RowBaseRule base;
};

// A single N or short run whose base differs from its row's rule.
struct NumberedException {
  std::int32_t first;
  std::int32_t last;
  std::int32_t base;  // kNoBase: none
};

struct NumberedTable {
  const NumberedRow* rows;
  std::size_t rowCount;
  const NumberedException* exceptions;
  std::size_t exceptionCount;
};

// The one evaluator of both tables: the base number for entry number `n`, or
// kNoBase when the table lists none (or does not list n at all).
std::int32_t NumberedBase(const NumberedTable& table, std::int32_t n);

extern const NumberedTable kCharacterBaseTable;  // numbered character pictures
extern const NumberedTable kEventBaseTable;      // numbered event pictures

// Character pictures whose canvas is 1080 wide instead of 960.
bool HasWideCharacterCanvas(std::int32_t n);

// The base of every character picture the fifteenth virtual entry stands for.
inline constexpr std::int32_t kVirtual15First = 367;
inline constexpr std::int32_t kVirtual15Last = 565;
inline constexpr std::int32_t kVirtual15Base = 378;

// Largest base number either table names.
inline constexpr std::int32_t kLargestNumberedBase = 1888;

// The constant five-digit name ("00043") of base `number`, 1 to
// kLargestNumberedBase; nullptr outside that range.
const char* FiveDigitName(std::int32_t number);

// ---- Name branches ---------------------------------------------------------

// Tried in order after the numbered branches, each with its rows as its
// handler; the first whose prefix and path fit is the only one, and its probe
// entry confirms it.
extern const RuleBranch kNameBranches[];
extern const std::size_t kNameBranchCount;

}  // namespace vesmar
