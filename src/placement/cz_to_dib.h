// The two CZ operations the composition pipeline builds on: decode an image
// into a new packed Dib, and draw an image over an existing one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bitmap/dib.h"
#include "placement/cz_decode.h"

namespace vesmar {

// Decodes into a new packed Dib shaped by `canvas`. On failure `out` is empty
// (a block it held is released).
bool DecodeCzBase(const std::uint8_t* bytes, std::size_t size, const CzCanvas& canvas,
                  const CzPlacement& placement, Dib& out);

// Draws the image over `dib` as placed, blending 32-bit images by alpha. A
// failure leaves `dib` untouched.
bool OverlayCzImage(const std::uint8_t* bytes, std::size_t size, const CzPlacement& placement,
                    Dib& dib);

}  // namespace vesmar
