// The 32-bit copy row four pixels at a time: swapping the two 16-bit halves
// of each pixel puts B where R was and R where B was, and G and A are taken
// from the pixel as it stands.
#include "placement/copy_row.h"

#if VESMAR_SSE2_CODE
#include <emmintrin.h>

#include "placement/place_pixel_ops.h"

namespace vesmar {

VESMAR_SSE2_TARGET void CopyRow32Sse2(const std::uint8_t* source, std::uint8_t* destination,
                                      std::int32_t width) {
  const __m128i evenBytes = _mm_set1_epi32(0x00FF00FF);  // bytes 0 and 2 of each pixel
  std::int32_t j = 0;
  for (; j + 4 <= width; j += 4, source += 16, destination += 16) {
    const __m128i rgba = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source));
    const __m128i barg = _mm_shufflehi_epi16(_mm_shufflelo_epi16(rgba, _MM_SHUFFLE(2, 3, 0, 1)),
                                             _MM_SHUFFLE(2, 3, 0, 1));
    const __m128i bgra =
        _mm_or_si128(_mm_and_si128(evenBytes, barg), _mm_andnot_si128(evenBytes, rgba));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(destination), bgra);
  }
  for (; j < width; ++j, source += 4, destination += 4) ConvertPixel<4, 4>(source, destination);
}

}  // namespace vesmar
#endif
