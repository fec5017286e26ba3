// The readable-head count sixteen records at a time: the block offsets are
// gathered four to a vector, leaving the sizes between them behind, and each
// compared with the last readable one as a signed number after flipping the
// top bit (SSE2 has no unsigned compare). A step holding an unreadable head
// is settled record by record.
#include "pak/head_run.h"

#if VESMAR_SSE2_CODE
#include <emmintrin.h>

namespace vesmar {

namespace {

// The four records at `at` whose block offsets pass `limit` (both flipped),
// as all-ones lanes: the offsets of two loads gathered into one vector.
VESMAR_SSE2_TARGET inline __m128i PastIn(const std::uint8_t* at, __m128i flip, __m128i limit) {
  const auto* words = reinterpret_cast<const float*>(at);
  const __m128i offsets = _mm_castps_si128(
      _mm_shuffle_ps(_mm_loadu_ps(words), _mm_loadu_ps(words + 4), _MM_SHUFFLE(2, 0, 2, 0)));
  return _mm_cmpgt_epi32(_mm_xor_si128(offsets, flip), limit);
}

}  // namespace

VESMAR_SSE2_TARGET std::uint32_t ReadableHeadRunSse2(const std::uint8_t* records,
                                                     std::uint32_t count, std::uint64_t lastStart,
                                                     std::uint32_t blockSize) {
  const std::uint64_t last = LastReadableBlock(lastStart, blockSize);
  if (last >= 0xFFFFFFFFu) return count;  // every 32-bit offset is readable
  const __m128i flip = _mm_set1_epi32(static_cast<int>(0x80000000u));
  const __m128i limit =
      _mm_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(last) ^ 0x80000000u));
  std::uint32_t i = 0;
  for (; i + 16 <= count; i += 16) {
    const std::uint8_t* at = records + std::size_t{i} * 8;
    const __m128i past =
        _mm_or_si128(_mm_or_si128(PastIn(at, flip, limit), PastIn(at + 32, flip, limit)),
                     _mm_or_si128(PastIn(at + 64, flip, limit), PastIn(at + 96, flip, limit)));
    if (_mm_movemask_epi8(past) != 0) break;
  }
  return i + ReadableHeadRunPlain(records + std::size_t{i} * 8, count - i, lastStart, blockSize);
}

}  // namespace vesmar
#endif
