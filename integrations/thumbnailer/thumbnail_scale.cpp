// Box-filter shrinking in two passes' worth of arithmetic per pixel: the
// source rectangle of each output pixel is summed in 64-bit, so pictures up
// to the pixel cap cannot overflow.
#include "thumbnail_scale.h"

#include <algorithm>

namespace vesmar_thumbnail {

void ShrinkToFit(const vesmar::api::RgbaPicture& picture, std::uint32_t size,
                 vesmar::api::RgbaPicture& out) {
  out = vesmar::api::RgbaPicture{};
  const std::uint32_t longer = std::max(picture.width, picture.height);
  // Past this test `longer` is above `size` and so at least 2, which keeps the division below from
  // meeting a zero. A `size` of 0 gives a plain copy.
  if (size == 0 || longer <= size) {
    out = picture;
    return;
  }
  // For 1000 x 3 and size 128 the width is 1000 * 128 / 1000 = 128, and the height 3 * 128 / 1000
  // = 0 is raised to 1.
  const auto scaled = [&](std::uint32_t side) {
    return std::max<std::uint32_t>(1,
                                   static_cast<std::uint32_t>(std::uint64_t{side} * size / longer));
  };
  out.width = scaled(picture.width);
  out.height = scaled(picture.height);
  out.alpha = picture.alpha;
  out.pixels.resize(std::size_t{out.width} * out.height * 4);
  for (std::uint32_t y = 0; y < out.height; ++y) {
    // One box ends where the next begins, so no source row is skipped or counted twice: 10 rows
    // into 4 gives 0-2, 2-5, 5-7 and 7-10.
    const std::uint64_t top = std::uint64_t{y} * picture.height / out.height;
    const std::uint64_t bottom =
        std::max(top + 1, std::uint64_t{y + 1} * picture.height / out.height);
    for (std::uint32_t x = 0; x < out.width; ++x) {
      const std::uint64_t left = std::uint64_t{x} * picture.width / out.width;
      const std::uint64_t right =
          std::max(left + 1, std::uint64_t{x + 1} * picture.width / out.width);
      std::uint64_t sum[3] = {}, alphaSum = 0, count = 0;
      for (std::uint64_t sy = top; sy < bottom; ++sy) {
        const std::uint8_t* p = picture.pixels.data() + (sy * picture.width + left) * 4;
        for (std::uint64_t sx = left; sx < right; ++sx, p += 4, ++count) {
          for (int c = 0; c < 3; ++c) sum[c] += std::uint64_t{p[c]} * p[3];
          alphaSum += p[3];
        }
      }
      std::uint8_t* o = out.pixels.data() + (std::size_t{y} * out.width + x) * 4;
      for (int c = 0; c < 3; ++c) {
        // Half the divisor is added to round to nearest. One opaque pixel of value 255 beside a
        // transparent one gives (65025 + 127) / 255 = 255, with alpha (255 + 1) / 2 = 128. A fully
        // transparent box has no weight to divide by and becomes 0.
        o[c] = alphaSum == 0 ? 0 : static_cast<std::uint8_t>((sum[c] + alphaSum / 2) / alphaSum);
      }
      o[3] = static_cast<std::uint8_t>((alphaSum + count / 2) / count);
    }
  }
}

}  // namespace vesmar_thumbnail
