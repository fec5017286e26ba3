// The readable-head count eight records at a time: each block offset is
// compared with the last readable one as a signed number after flipping the
// top bit (SSE2 has no unsigned compare), the sizes between them masked off.
// A step holding an unreadable head is settled record by record.
#include "pak/head_run.h"

#if VESMAR_SSE2_CODE
#include <emmintrin.h>

namespace vesmar {

VESMAR_SSE2_TARGET std::uint32_t ReadableHeadRunSse2(const std::uint8_t* records,
                                                     std::uint32_t count, std::uint64_t lastStart,
                                                     std::uint32_t blockSize) {
  const std::uint64_t last = LastReadableBlock(lastStart, blockSize);
  if (last >= 0xFFFFFFFFu) return count;  // every 32-bit offset is readable
  const __m128i flip = _mm_set1_epi32(static_cast<int>(0x80000000u));
  const __m128i limit =
      _mm_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(last) ^ 0x80000000u));
  const __m128i offsets = _mm_set_epi32(0, -1, 0, -1);  // lanes 0 and 2 of a load: block offsets
  std::uint32_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const auto* at = reinterpret_cast<const __m128i*>(records + std::size_t{i} * 8);
    __m128i past = _mm_cmpgt_epi32(_mm_xor_si128(_mm_loadu_si128(at), flip), limit);
    past = _mm_or_si128(past, _mm_cmpgt_epi32(_mm_xor_si128(_mm_loadu_si128(at + 1), flip), limit));
    past = _mm_or_si128(past, _mm_cmpgt_epi32(_mm_xor_si128(_mm_loadu_si128(at + 2), flip), limit));
    past = _mm_or_si128(past, _mm_cmpgt_epi32(_mm_xor_si128(_mm_loadu_si128(at + 3), flip), limit));
    if (_mm_movemask_epi8(_mm_and_si128(past, offsets)) != 0) break;
  }
  return i + ReadableHeadRunPlain(records + std::size_t{i} * 8, count - i, lastStart, blockSize);
}

}  // namespace vesmar
#endif
