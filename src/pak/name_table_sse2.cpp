// Counting the name table's terminators sixteen bytes at a time: the same
// blocks and the same suspicion of long stretches as the word-wide count, so
// both stop at the same block with the same count.
#include "pak/name_table.h"

#if VESMAR_SSE2_CODE
#include <emmintrin.h>

namespace vesmar {

VESMAR_SSE2_TARGET void CountNameBlocksSse2(const char* table, std::size_t available,
                                            std::uint32_t count, std::uint32_t limit,
                                            NameCount& progress) {
  if (limit < 3 * kNameCountedStretch - 1) progress.stopped = true;
  const __m128i zero = _mm_setzero_si128();
  for (; !progress.stopped && progress.at + kNameCountedBlock <= available;
       progress.at += kNameCountedBlock) {
    __m128i lanes = zero;  // per byte lane, the terminators met
    bool suspect = false;
    bool previousEmpty = progress.previousEmpty;
    for (std::size_t stretch = progress.at; stretch < progress.at + kNameCountedBlock;
         stretch += kNameCountedStretch) {
      __m128i any = zero;
      for (std::size_t part = stretch; part < stretch + kNameCountedStretch; part += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(table + part));
        const __m128i zeros = _mm_cmpeq_epi8(bytes, zero);
        lanes = _mm_sub_epi8(lanes, zeros);
        any = _mm_or_si128(any, zeros);
      }
      const bool empty = _mm_movemask_epi8(any) == 0;
      suspect |= previousEmpty && empty;
      previousEmpty = empty;
    }
    const __m128i sums = _mm_sad_epu8(lanes, zero);
    const auto inBlock = static_cast<std::uint32_t>(_mm_cvtsi128_si32(sums) +
                                                    _mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
    if (suspect || progress.found + inBlock >= count) {
      progress.stopped = true;
      break;
    }
    progress.found += inBlock;
    progress.previousEmpty = previousEmpty;
  }
}

}  // namespace vesmar
#endif
