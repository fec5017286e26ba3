// The readable-head count a record at a time, and the choice of the vector
// count where the processor has them.
#include "pak/head_run.h"

#include "platform/byte_reader.h"

namespace vesmar {

std::uint32_t ReadableHeadRunPlain(const std::uint8_t* records, std::uint32_t count,
                                   std::uint64_t lastStart, std::uint32_t blockSize) {
  const std::uint64_t last = LastReadableBlock(lastStart, blockSize);
  for (std::uint32_t i = 0; i < count; ++i) {
    if (LoadU32Le(records + std::size_t{i} * 8) > last) return i;
  }
  return count;
}

std::uint32_t ReadableHeadRun(const std::uint8_t* records, std::uint32_t count,
                              std::uint64_t lastStart, std::uint32_t blockSize) {
#if VESMAR_WIDE_VECTOR_CODE
  if (HasAvx512Bw()) return ReadableHeadRunAvx512(records, count, lastStart, blockSize);
#endif
#if VESMAR_SSE2_CODE
  if (HasSse2()) return ReadableHeadRunSse2(records, count, lastStart, blockSize);
#endif
  return ReadableHeadRunPlain(records, count, lastStart, blockSize);
}

}  // namespace vesmar
