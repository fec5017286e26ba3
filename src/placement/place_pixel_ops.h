// The per-pixel arithmetic shared by the placement paths: depth conversion
// (R, G, B source bytes to B, G, R destination bytes) and the alpha blend with
// its >> 8 colour division and rounded alpha. Internal to placement.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bitmap/dib.h"

namespace vesmar {

// Row size of a bitmap pixel area of `width` (taken as unsigned) pixels.
inline std::uint64_t DestinationStride(std::int32_t width, std::uint16_t bitsPerPixel) {
  return DibStride(static_cast<std::uint32_t>(width), bitsPerPixel);
}

// s: R, G, B (, A) as ints or bytes; d: B, G, R (, A). Alpha is kept from a
// 32-bit source, made opaque from a 24-bit one, dropped at 24 bits.
template <int SrcBytes, int DstBytes, typename Sample>
inline void ConvertPixel(const Sample* s, std::uint8_t* d) {
  d[0] = static_cast<std::uint8_t>(s[2]);
  d[1] = static_cast<std::uint8_t>(s[1]);
  d[2] = static_cast<std::uint8_t>(s[0]);
  if constexpr (DstBytes == 4) {
    if constexpr (SrcBytes == 4) {
      d[3] = static_cast<std::uint8_t>(s[3]);
    } else {
      d[3] = 255;
    }
  }
}

template <int DstBytes, typename Sample>
inline void BlendPixel(const Sample* s, std::uint8_t* d) {
  const std::uint32_t a = static_cast<std::uint32_t>(s[3]);
  const std::uint32_t keep = 255 - a;
  d[0] = static_cast<std::uint8_t>((static_cast<std::uint32_t>(s[2]) * a + d[0] * keep) >> 8);
  d[1] = static_cast<std::uint8_t>((static_cast<std::uint32_t>(s[1]) * a + d[1] * keep) >> 8);
  d[2] = static_cast<std::uint8_t>((static_cast<std::uint32_t>(s[0]) * a + d[2] * keep) >> 8);
  if constexpr (DstBytes == 4) {
    d[3] = static_cast<std::uint8_t>(a + ((d[3] * keep * 257 + 32896) >> 16));
  }
}

}  // namespace vesmar
