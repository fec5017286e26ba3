// Gradient-plus-noise pixels; see picture_content.h.
#include "kit/picture_content.h"

namespace kit {

// Builds each pixel from a position-based ramp plus an offset of -3 to 4 from a linear
// congruential generator, then clamps it to a byte. The generator steps once per pixel, not per
// channel, so one seed gives equally sized RGB and RGBA pictures the same noise.
std::vector<std::uint8_t> GradientNoisePixels(std::uint32_t width, std::uint32_t height,
                                              std::uint32_t channels, std::uint32_t seed) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * channels);
  std::uint32_t state = seed * 2654435761u + 1u;
  std::size_t at = 0;
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      state = state * 1664525u + 1013904223u;
      const auto noise = static_cast<std::int32_t>((state >> 24) & 7u) - 3;
      const std::uint32_t gx = width > 1 ? x * 255u / (width - 1) : 0;
      const std::uint32_t gy = height > 1 ? y * 255u / (height - 1) : 0;
      const std::int32_t base[4] = {static_cast<std::int32_t>(gx), static_cast<std::int32_t>(gy),
                                    static_cast<std::int32_t>((gx + gy) / 2), 255};
      for (std::uint32_t c = 0; c < channels; ++c) {
        std::int32_t value = base[c % 4] + (c == 3 ? 0 : noise);
        if (c == 3) {
          // A soft transparent hole in the middle exercises alpha blending.
          const std::int64_t dx = static_cast<std::int64_t>(x) * 2 - width;
          const std::int64_t dy = static_cast<std::int64_t>(y) * 2 - height;
          const std::int64_t r2 =
              (dx * dx + dy * dy) * 16 / (static_cast<std::int64_t>(width) * width + 1);
          // An r2 of 1, 2 or 3 gives alpha 64, 128 or 192; the hole's radius, about a quarter of
          // the width, ignores the height.
          value = r2 < 1 ? 0 : (r2 < 4 ? static_cast<std::int32_t>(r2 * 64) : 255);
        }
        // The column sets the high four bits, the row the low four: gx 200 and gy 100 give 192 + 6
        // = 198 before noise.
        if (channels == 1) value = static_cast<std::int32_t>((gx / 16) * 16 + (gy / 16)) + noise;
        pixels[at++] = static_cast<std::uint8_t>(value < 0 ? 0 : (value > 255 ? 255 : value));
      }
    }
  }
  return pixels;
}

}  // namespace kit
