// Flipping a Dib top-bottom in place by exchanging whole strides, padding
// included; the middle row of an odd height stays.
#include <algorithm>

#include "bitmap/dib.h"

namespace vesmar {

void FlipDibVertical(Dib& dib) {
  if (!DibLayoutFits(dib)) return;
  const std::int64_t height = DibHeight(dib);
  const std::uint64_t rows = static_cast<std::uint64_t>(height < 0 ? -height : height);
  const auto stride = static_cast<std::size_t>(
      DibStride(static_cast<std::uint32_t>(DibWidth(dib)), DibBitsPerPixel(dib)));
  std::uint8_t* pixels = DibPixels(dib);
  for (std::uint64_t k = 0; k < rows / 2; ++k) {
    std::uint8_t* a = pixels + k * stride;
    std::uint8_t* b = pixels + (rows - 1 - k) * stride;
    std::swap_ranges(a, a + stride, b);
  }
}

}  // namespace vesmar
