// The 32-bit to 32-bit bilinear rows two output pixels at a time, in 16-bit
// lanes. A step from a to b by w/256 is written a * (256 - w) + b * w, then
// >> 8: the same as a + (((b - a) * w) >> 8) with its rounding down, and never
// above 255 * 256, so it fits a lane. Pixels whose right-hand neighbour would
// lie past the source rectangle take the plain path. ScaleRows44Sse2 walks
// the rows with this one (scale_dib_bilinear.cpp).
#include "bitmap/scale_rows.h"

#if VESMAR_SSE2_CODE
#include <emmintrin.h>

namespace vesmar {
namespace {

// Pixel c and c + 1 of a row in lanes 0-3 and 4-7.
VESMAR_SSE2_TARGET inline __m128i LoadPair(const std::uint8_t* row, std::int32_t c) {
  const __m128i bytes =
      _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + static_cast<std::size_t>(c) * 4));
  return _mm_unpacklo_epi8(bytes, _mm_setzero_si128());
}

// (pair * weights) with its two halves added: the step in lanes 0-3.
VESMAR_SSE2_TARGET inline __m128i Step(__m128i pair, __m128i weights) {
  const __m128i products = _mm_mullo_epi16(pair, weights);
  return _mm_srli_epi16(_mm_add_epi16(products, _mm_srli_si128(products, 8)), 8);
}

VESMAR_SSE2_TARGET inline __m128i Weights(std::int32_t w) {
  return _mm_unpacklo_epi64(_mm_set1_epi16(static_cast<short>(256 - w)),
                            _mm_set1_epi16(static_cast<short>(w)));
}

}  // namespace

VESMAR_SSE2_TARGET void ScaleRow44Sse2(const ScaleJob& job, const std::uint8_t* near,
                                       const std::uint8_t* far, std::int32_t fy,
                                       std::uint8_t* out) {
  const std::int32_t left = job.left, right = job.right, stepX = job.stepX;
  const std::int32_t srcWidth = job.srcWidth;
  near += static_cast<std::size_t>(job.srcX) * 4;
  far += static_cast<std::size_t>(job.srcX) * 4;
  out += static_cast<std::size_t>(left) * 4;
  const __m128i nearWeight = _mm_set1_epi16(static_cast<short>(256 - fy));
  const __m128i farWeight = _mm_set1_epi16(static_cast<short>(fy));
  std::int32_t u = job.startU;
  std::int32_t x = left;
  for (; x + 2 <= right; x += 2, u += 2 * stepX, out += 8) {
    const std::int32_t u1 = u + stepX;
    const std::int32_t c0 = u >> 8, c1 = u1 >> 8;
    if (c1 + 1 >= srcWidth) break;  // the accumulator only grows: the rest is plain
    const __m128i w0 = Weights(u & 0xFF), w1 = Weights(u1 & 0xFF);
    const __m128i low =
        _mm_unpacklo_epi64(Step(LoadPair(near, c0), w0), Step(LoadPair(near, c1), w1));
    const __m128i high =
        _mm_unpacklo_epi64(Step(LoadPair(far, c0), w0), Step(LoadPair(far, c1), w1));
    const __m128i mixed = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(low, nearWeight), _mm_mullo_epi16(high, farWeight)), 8);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(mixed, mixed));
  }
  for (; x < right; ++x, u += stepX, out += 4) ScalePixel<4, 4>(near, far, u, srcWidth, fy, out);
}

}  // namespace vesmar
#endif
