// The one bilinear sample both scalers take (bitmap to bitmap, and decoded
// pixels into a bitmap): 8.8 fixed point with sign-propagating shifts, so
// every output byte is fixed whatever the platform.
#pragma once

#include <cstdint>

namespace vesmar {

// from + (to - from) x weight / 256, the shift rounding toward minus infinity.
inline std::int32_t Lerp8(std::int32_t from, std::int32_t to, std::int32_t weight) {
  return from + (((to - from) * weight) >> 8);
}

// Channel `ch` between the four neighbours: `a`, `b` on the nearer row (left,
// right), `c`, `d` on the further one, weighted wx across and wy down (0-255).
inline std::int32_t BilinearChannel(const std::uint8_t* a, const std::uint8_t* b,
                                    const std::uint8_t* c, const std::uint8_t* d, int ch,
                                    std::int32_t wx, std::int32_t wy) {
  return Lerp8(Lerp8(a[ch], b[ch], wx), Lerp8(c[ch], d[ch], wx), wy);
}

}  // namespace vesmar
