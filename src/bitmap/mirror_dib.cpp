// Mirroring a Dib left-right in place, whole pixels at a time; padding and the
// middle pixel of an odd width stay where they are.
#include <utility>

#include "bitmap/dib.h"

namespace vesmar {

void MirrorDibHorizontal(Dib& dib) {
  if (!DibLayoutFits(dib)) return;
  const std::uint16_t bits = DibBitsPerPixel(dib);
  if (!IsDibDepth(bits)) return;
  const std::uint32_t width = static_cast<std::uint32_t>(DibWidth(dib));
  const std::int64_t height = DibHeight(dib);
  const std::uint64_t rows = static_cast<std::uint64_t>(height < 0 ? -height : height);
  const auto stride = static_cast<std::size_t>(DibStride(width, bits));
  const std::size_t pixelBytes = bits / 8;
  std::uint8_t* row = DibPixels(dib);
  for (std::uint64_t r = 0; r < rows; ++r, row += stride) {
    std::uint8_t* left = row;
    std::uint8_t* right = row + (width - 1) * pixelBytes;
    for (std::uint32_t j = 0; j < width / 2; ++j, left += pixelBytes, right -= pixelBytes) {
      for (std::size_t c = 0; c < pixelBytes; ++c) std::swap(left[c], right[c]);
    }
  }
}

}  // namespace vesmar
