// How many entries in a row have their 15-byte heads inside the file, counted
// off the entry table as it is read. The plain loop and the vector ones give
// the same count; tests hold them against each other.
#pragma once

#include <cstdint>

#include "platform/cpu_features.h"

namespace vesmar {

// The number of records, from the first of `records` (8 bytes each, block
// offset then size), before the first whose head starts past `lastStart`:
// blockOffset * blockSize > lastStart. `count` when every one is readable.
std::uint32_t ReadableHeadRun(const std::uint8_t* records, std::uint32_t count,
                              std::uint64_t lastStart, std::uint32_t blockSize);

std::uint32_t ReadableHeadRunPlain(const std::uint8_t* records, std::uint32_t count,
                                   std::uint64_t lastStart, std::uint32_t blockSize);
#if VESMAR_SSE2_CODE
std::uint32_t ReadableHeadRunSse2(const std::uint8_t* records, std::uint32_t count,
                                  std::uint64_t lastStart, std::uint32_t blockSize);
#endif
#if VESMAR_WIDE_VECTOR_CODE
std::uint32_t ReadableHeadRunAvx512(const std::uint8_t* records, std::uint32_t count,
                                    std::uint64_t lastStart, std::uint32_t blockSize);
#endif

// The largest block offset whose head starts no later than `lastStart`:
// blockOffset * blockSize > lastStart exactly when blockOffset > this.
inline std::uint64_t LastReadableBlock(std::uint64_t lastStart, std::uint32_t blockSize) {
  return lastStart / blockSize;
}

}  // namespace vesmar
