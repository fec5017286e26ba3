// The two CZ operations the composition pipeline builds on: decode an image
// into a new packed Dib, and draw an image over an existing one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bitmap/dib.h"

namespace vesmar {

// Decodes into a new Dib of canvasWidth x canvasHeight (0 x 0: sized from the
// image, scaled). `depth` 0 keeps the image's own depth. On failure `out` is
// empty (a block it held is released).
bool DecodeCzBase(const std::uint8_t* bytes, std::size_t size, std::int32_t canvasWidth,
                  std::int32_t canvasHeight, std::int32_t offsetX, std::int32_t offsetY,
                  std::int32_t scaleXNum, std::int32_t scaleXDen, std::int32_t scaleYNum,
                  std::int32_t scaleYDen, std::int32_t depth, Dib& out);

// Draws the image over `dib` at the given offsets plus its own, blending
// 32-bit images by alpha. A failure leaves `dib` untouched.
bool OverlayCzImage(const std::uint8_t* bytes, std::size_t size, std::int32_t offsetX,
                    std::int32_t offsetY, std::int32_t scaleXNum, std::int32_t scaleXDen,
                    std::int32_t scaleYNum, std::int32_t scaleYDen, Dib& dib);

}  // namespace vesmar
