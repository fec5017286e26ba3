// The readable-head count thirty-two records at a time: each 64-byte load
// holds eight records, whose block offsets (the even words) are compared
// with the last readable one under a mask, unsigned. Built for x86-64
// outside Windows only and chosen at run time where the processor has
// AVX-512; a step holding an unreadable head is settled record by record.
#include "pak/head_run.h"

#if VESMAR_WIDE_VECTOR_CODE
#include <immintrin.h>

namespace vesmar {

VESMAR_AVX512_TARGET std::uint32_t ReadableHeadRunAvx512(const std::uint8_t* records,
                                                         std::uint32_t count,
                                                         std::uint64_t lastStart,
                                                         std::uint32_t blockSize) {
  const std::uint64_t last = LastReadableBlock(lastStart, blockSize);
  if (last >= 0xFFFFFFFFu) return count;  // every 32-bit offset is readable
  const __m512i limit = _mm512_set1_epi32(static_cast<int>(last));
  constexpr __mmask16 kOffsets = 0x5555;
  std::uint32_t i = 0;
  for (; i + 32 <= count; i += 32) {
    const std::uint8_t* at = records + std::size_t{i} * 8;
    const __mmask16 past =
        _mm512_mask_cmpgt_epu32_mask(kOffsets, _mm512_loadu_si512(at), limit) |
        _mm512_mask_cmpgt_epu32_mask(kOffsets, _mm512_loadu_si512(at + 64), limit) |
        _mm512_mask_cmpgt_epu32_mask(kOffsets, _mm512_loadu_si512(at + 128), limit) |
        _mm512_mask_cmpgt_epu32_mask(kOffsets, _mm512_loadu_si512(at + 192), limit);
    if (past != 0) break;
  }
  return i + ReadableHeadRunPlain(records + std::size_t{i} * 8, count - i, lastStart, blockSize);
}

}  // namespace vesmar
#endif
