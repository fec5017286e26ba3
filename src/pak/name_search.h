// Finding the first stored name that equals a lookup key once cut at its last
// '.', compared as platform/name_case.h says. The plain walk goes name by
// name; the vector searches test 16 or 32 places at a time and give the same
// answer, and can measure the table in the same pass, piece by piece.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/cpu_features.h"

namespace vesmar {

// The text up to its last '.', or all of it: a request's lookup key.
std::string_view CutAtLastDot(std::string_view text);

// Whether `stored`, cut at its last '.', equals `key` without regard to the
// case of its single-byte letters.
bool StoredNameMatches(std::string_view stored, std::string_view key);

// The index of the first of the `count` names in `table` (`length` bytes, as
// measured by MeasureNameTable, then kNameTablePadding bytes) that matches
// `key`, or `count` when none does.
std::uint32_t FindStoredName(const char* table, std::size_t length, std::uint32_t count,
                             std::string_view key);

// The ways FindStoredName may take (the widest vectors the processor has);
// tests hold them against each other.
std::uint32_t FindStoredNamePlain(const char* table, std::size_t length, std::uint32_t count,
                                  std::string_view key);
#if VESMAR_SSE2_CODE
std::uint32_t FindStoredNameSse2(const char* table, std::size_t length, std::uint32_t count,
                                 std::string_view key);
#endif
#if VESMAR_WIDE_VECTOR_CODE
std::uint32_t FindStoredNameAvx2(const char* table, std::size_t length, std::uint32_t count,
                                 std::string_view key);
#endif

// Where a search over names arriving in pieces stands (see SearchArrivedNames):
// the vector ways scan each piece, measuring as they go, while it is still in
// the cache. Plain numbers, read only by the way that wrote them.
struct NameSearchProgress {
  enum class Stage : std::uint8_t {
    NotBegun,  // too few bytes yet to look at the first names
    Scanning,  // scanned and measured up to `at`
    Counting,  // the search is settled (`match`); the names are counted from `counted`
    Apart,     // the bytes at the end are measured, then searched, as they stand
  };
  Stage stage = Stage::NotBegun;
  std::size_t at = 0;          // the next step
  std::uint32_t passed = 0;    // terminators before `at`
  bool previousEmpty = false;  // the 64 bytes before `at` held none
  std::size_t runAt = 0;       // where the last run of steps began
  std::uint32_t runPassed = 0;
  std::uint32_t match = 0;    // Counting: the first name matching, `count` or more for none
  std::size_t countedAt = 0;  // Counting: the count's own progress
  std::uint32_t countedFound = 0;
  bool countedPreviousEmpty = false;
  bool countedStopped = false;
  int learnt = 0;  // byte tests learnt so far, the key positions they test
  std::size_t learntPositions[4] = {};
};

// Takes the first `got` bytes of a table still arriving (the rest follow in
// later calls, `got` growing). Does nothing the result depends on: the
// answer is FinishNameSearch's, the same as MeasureAndFindNamePlain's.
void SearchArrivedNames(const char* table, std::size_t got, std::uint32_t count,
                        std::uint32_t limit, std::string_view key, NameSearchProgress& progress);

// MeasureAndFindNamePlain's answer over the whole table (`available` bytes,
// then kNameTablePadding readable bytes), going on from `progress`.
bool FinishNameSearch(const char* table, std::size_t available, std::uint32_t count,
                      std::uint32_t limit, std::string_view key, NameSearchProgress& progress,
                      std::size_t& length, std::uint32_t& found);

#if VESMAR_SSE2_CODE
void SearchArrivedNamesSse2(const char* table, std::size_t got, std::uint32_t count,
                            std::uint32_t limit, std::string_view key,
                            NameSearchProgress& progress);
bool FinishNameSearchSse2(const char* table, std::size_t available, std::uint32_t count,
                          std::uint32_t limit, std::string_view key, NameSearchProgress& progress,
                          std::size_t& length, std::uint32_t& found);
#endif
#if VESMAR_WIDE_VECTOR_CODE
void SearchArrivedNamesAvx2(const char* table, std::size_t got, std::uint32_t count,
                            std::uint32_t limit, std::string_view key,
                            NameSearchProgress& progress);
bool FinishNameSearchAvx2(const char* table, std::size_t available, std::uint32_t count,
                          std::uint32_t limit, std::string_view key, NameSearchProgress& progress,
                          std::size_t& length, std::uint32_t& found);
#endif

// MeasureNameTable (same result, same failure reason) and, when the table
// holds, FindStoredName over it: `found` is the match or `count`. The vector
// ways do both in one pass over the names (FinishNameSearch, when no piece
// was searched); on failure `length` is 0 and `found` is `count`. Tests hold
// the ways against each other.
bool MeasureAndFindNamePlain(const char* table, std::size_t available, std::uint32_t count,
                             std::uint32_t limit, std::string_view key, std::size_t& length,
                             std::uint32_t& found);

}  // namespace vesmar
