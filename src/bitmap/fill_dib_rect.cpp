// Filling a rectangle of a Dib (y from the top) with one colour, clipped to the
// picture. A rectangle that misses the picture is a failure, not a no-op.
#include <algorithm>

#include "bitmap/dib.h"

namespace vesmar {

bool FillDibRect(Dib& dib, const FillRect& rect) {
  if (!DibLayoutFits(dib)) return false;
  const std::int32_t pictureHeight = DibHeight(dib);
  const std::uint16_t bits = DibBitsPerPixel(dib);
  if (pictureHeight < 0 || !IsDibDepth(bits)) return false;
  if (rect.width <= 0 || rect.height <= 0) return false;
  const std::int32_t pictureWidth = DibWidth(dib);
  // 64-bit edges: x + width may not fit 32 bits.
  const std::int64_t left = std::max<std::int64_t>(rect.x, 0);
  const std::int64_t top = std::max<std::int64_t>(rect.y, 0);
  const std::int64_t right =
      std::min<std::int64_t>(std::int64_t{rect.x} + rect.width, pictureWidth);
  const std::int64_t bottom =
      std::min<std::int64_t>(std::int64_t{rect.y} + rect.height, pictureHeight);
  if (right - left <= 0 || bottom - top <= 0) return false;

  const auto stride =
      static_cast<std::size_t>(DibStride(static_cast<std::uint32_t>(pictureWidth), bits));
  const std::size_t pixelBytes = bits / 8;
  std::uint8_t color[4];
  for (int i = 0; i < 4; ++i) color[i] = static_cast<std::uint8_t>(rect.color >> (8 * i));
  std::uint8_t* pixels = DibPixels(dib);
  for (std::int64_t row = pictureHeight - bottom; row <= pictureHeight - top - 1; ++row) {
    std::uint8_t* p = pixels + static_cast<std::size_t>(row) * stride +
                      static_cast<std::size_t>(left) * pixelBytes;
    for (std::int64_t x = left; x < right; ++x, p += pixelBytes) {
      for (std::size_t c = 0; c < pixelBytes; ++c) p[c] = color[c];
    }
  }
  return true;
}

}  // namespace vesmar
