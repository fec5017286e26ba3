// The plain blend rows, pixel by pixel, and the choice of the 32-bit row.
#include "placement/blend_row.h"

#include "placement/place_pixel_ops.h"

namespace vesmar {
namespace {

// Source and destination never overlap, which the restrict qualifiers let
// the compiler use.
template <int DstBytes>
void BlendRowPlain(const std::uint8_t* __restrict s, std::uint8_t* __restrict d, std::int32_t w) {
  for (std::int32_t j = 0; j < w; ++j, s += 4, d += DstBytes) BlendPixel<DstBytes>(s, d);
}

}  // namespace

void BlendRow24Plain(const std::uint8_t* source, std::uint8_t* destination, std::int32_t width) {
  BlendRowPlain<3>(source, destination, width);
}

void BlendRow32Plain(const std::uint8_t* source, std::uint8_t* destination, std::int32_t width) {
  BlendRowPlain<4>(source, destination, width);
}

BlendRowFunction ChooseBlendRow32() {
#if VESMAR_SSE2_CODE
  if (HasSse2()) return BlendRow32Sse2;
#endif
  return BlendRow32Plain;
}

}  // namespace vesmar
