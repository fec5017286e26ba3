// Counting the name table's terminators sixteen bytes at a time: the same
// blocks and the same suspicion of long stretches as the word-wide count, so
// both stop at the same block with the same count.
#include "pak/name_table.h"

#if VESMAR_SSE2_CODE
#include <emmintrin.h>

namespace vesmar {

namespace {

// The zero bytes of the 64 bytes at `at`, as 0xFF lanes: their count (as
// minus one per zero in each lane) and whether there is any.
VESMAR_SSE2_TARGET inline void CountStretch(const char* at, __m128i& lanes, bool& empty) {
  const __m128i zero = _mm_setzero_si128();
  const auto* words = reinterpret_cast<const __m128i*>(at);
  const __m128i z0 = _mm_cmpeq_epi8(_mm_loadu_si128(words), zero);
  const __m128i z1 = _mm_cmpeq_epi8(_mm_loadu_si128(words + 1), zero);
  const __m128i z2 = _mm_cmpeq_epi8(_mm_loadu_si128(words + 2), zero);
  const __m128i z3 = _mm_cmpeq_epi8(_mm_loadu_si128(words + 3), zero);
  lanes = _mm_add_epi8(lanes, _mm_add_epi8(_mm_add_epi8(z0, z1), _mm_add_epi8(z2, z3)));
  empty = _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(z0, z1), _mm_or_si128(z2, z3))) == 0;
}

}  // namespace

VESMAR_SSE2_TARGET void CountNameBlocksSse2(const char* table, std::size_t available,
                                            std::uint32_t count, std::uint32_t limit,
                                            NameCount& progress) {
  static_assert(kNameCountedBlock == 2 * kNameCountedStretch && kNameCountedStretch == 64);
  if (limit < 3 * kNameCountedStretch - 1) progress.stopped = true;
  if (progress.stopped) return;
  std::size_t at = progress.at;
  std::uint32_t found = progress.found;
  bool previousEmpty = progress.previousEmpty;
  for (; at + kNameCountedBlock <= available; at += kNameCountedBlock) {
    __m128i lanes = _mm_setzero_si128();  // per byte lane, minus the terminators met
    bool firstEmpty = false;
    bool secondEmpty = false;
    CountStretch(table + at, lanes, firstEmpty);
    CountStretch(table + at + kNameCountedStretch, lanes, secondEmpty);
    const bool suspect = (previousEmpty && firstEmpty) || (firstEmpty && secondEmpty);
    const __m128i sums =
        _mm_sad_epu8(_mm_sub_epi8(_mm_setzero_si128(), lanes), _mm_setzero_si128());
    const auto inBlock = static_cast<std::uint32_t>(_mm_cvtsi128_si32(sums) +
                                                    _mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
    if (suspect || found + inBlock >= count) {
      progress.stopped = true;
      break;
    }
    found += inBlock;
    previousEmpty = secondEmpty;
  }
  progress.at = at;
  progress.found = found;
  progress.previousEmpty = previousEmpty;
}

}  // namespace vesmar
#endif
