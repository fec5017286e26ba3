// Finding the first stored name that equals a lookup key once cut at its last
// '.', compared as platform/name_case.h says. The plain walk goes name by
// name; the vector searches test 16, 32 or 64 places at a time and give the
// same answer, and can measure the table in the same pass.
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
std::uint32_t FindStoredNameAvx512(const char* table, std::size_t length, std::uint32_t count,
                                   std::string_view key);
#endif

// MeasureNameTable (same result, same failure reason) and, when the table
// holds, FindStoredName over it: `found` is the match or `count`. The vector
// way does both in one pass over the names; on failure `length` is 0 and
// `found` is `count`.
bool MeasureAndFindName(const char* table, std::size_t available, std::uint32_t count,
                        std::uint32_t limit, std::string_view key, std::size_t& length,
                        std::uint32_t& found);

// The ways it may take; tests hold them against each other.
bool MeasureAndFindNamePlain(const char* table, std::size_t available, std::uint32_t count,
                             std::uint32_t limit, std::string_view key, std::size_t& length,
                             std::uint32_t& found);
#if VESMAR_SSE2_CODE
bool MeasureAndFindNameSse2(const char* table, std::size_t available, std::uint32_t count,
                            std::uint32_t limit, std::string_view key, std::size_t& length,
                            std::uint32_t& found);
#endif
#if VESMAR_WIDE_VECTOR_CODE
bool MeasureAndFindNameAvx2(const char* table, std::size_t available, std::uint32_t count,
                            std::uint32_t limit, std::string_view key, std::size_t& length,
                            std::uint32_t& found);
bool MeasureAndFindNameAvx512(const char* table, std::size_t available, std::uint32_t count,
                              std::uint32_t limit, std::string_view key, std::size_t& length,
                              std::uint32_t& found);
#endif

}  // namespace vesmar
