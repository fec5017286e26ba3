// The layout of the two four-tile pictures (virtual entries 11 and 12): four
// stored 1280x960 pictures drawn at 3/8 into the quarters of a 960x720
// canvas. Read by the mosaic and by the memory estimate of a conversion.
#pragma once

#include <cstdint>

#include "placement/cz_decode.h"

namespace vesmar {

struct MosaicTile {
  std::int32_t x;  // source pixels before the 3/8 scale, y from the top
  std::int32_t y;
  const char* entries[2];  // for virtual entries 11 and 12
};

inline constexpr MosaicTile kMosaicTiles[4] = {
    {0, 0, {"fly01", "fly05"}},
    {0, 960, {"fly02", "fly06"}},
    {1280, 0, {"fly03", "fly07"}},
    {1280, 960, {"fly04", "fly08"}},
};

inline constexpr ScaleFraction kTileScale{3, 8};

// The canvas: 24 bits, cleared first.
inline constexpr std::uint16_t kMosaicBits = 24;
inline constexpr std::uint32_t kMosaicWidth = 960;
inline constexpr std::uint32_t kMosaicHeight = 720;

// Which column of `entries` a mosaic's number takes; only 11 and 12 are mosaics.
inline bool IsMosaicNumber(std::int32_t virtualNumber) {
  return virtualNumber == 11 || virtualNumber == 12;
}
inline std::size_t MosaicColumn(std::int32_t virtualNumber) {
  return virtualNumber == 11 ? 0 : 1;
}

}  // namespace vesmar
