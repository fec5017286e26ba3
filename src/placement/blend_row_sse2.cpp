// The alpha blend four pixels at a time in 16-bit lanes. Every intermediate
// fits 16 bits: s * a + d * (255 - a) is at most 255 * 255, and the alpha's
// rounded division by 255, (x * 257 + 32896) >> 16, is rewritten for
// t = x + 128 as (t + (t >> 8)) >> 8, which is the same for every x up to
// 255 * 255. So the bytes are those of the plain blend.
#include "placement/blend_row.h"

#if VESMAR_SSE2_CODE
#include <emmintrin.h>

#include "placement/place_pixel_ops.h"

namespace vesmar {
namespace {

// Two pixels in 16-bit lanes: source R, G, B, A and destination B, G, R, A.
VESMAR_SSE2_TARGET __m128i BlendTwo(__m128i source, __m128i destination) {
  const __m128i bgra = _mm_shufflehi_epi16(_mm_shufflelo_epi16(source, _MM_SHUFFLE(3, 0, 1, 2)),
                                           _MM_SHUFFLE(3, 0, 1, 2));
  const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(source, _MM_SHUFFLE(3, 3, 3, 3)),
                                            _MM_SHUFFLE(3, 3, 3, 3));
  const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(255), alpha);
  const __m128i kept = _mm_mullo_epi16(destination, keep);
  const __m128i colour = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(bgra, alpha), kept), 8);
  const __m128i t = _mm_add_epi16(kept, _mm_set1_epi16(128));
  const __m128i rounded = _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
  const __m128i newAlpha = _mm_add_epi16(alpha, rounded);
  // Lanes 3 and 7 are the alpha channels.
  const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
  return _mm_or_si128(_mm_and_si128(alphaLanes, newAlpha), _mm_andnot_si128(alphaLanes, colour));
}

}  // namespace

VESMAR_SSE2_TARGET void BlendRow32Sse2(const std::uint8_t* source, std::uint8_t* destination,
                                       std::int32_t width) {
  const __m128i zero = _mm_setzero_si128();
  std::int32_t j = 0;
  for (; j + 4 <= width; j += 4, source += 16, destination += 16) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(destination));
    const __m128i low = BlendTwo(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
    const __m128i high = BlendTwo(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(destination), _mm_packus_epi16(low, high));
  }
  for (; j < width; ++j, source += 4, destination += 4) BlendPixel<4>(source, destination);
}

}  // namespace vesmar
#endif
