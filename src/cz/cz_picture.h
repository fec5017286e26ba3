// A picture as the CZ writer takes it and as DecodeCzPicture gives it back:
// top-down rows at 8 bits (palette indices), 24 (R, G, B) or 32 (R, G, B, A),
// and the lossless conversions between those depths.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "cz/cz_encode_failure.h"
#include "cz/cz_header.h"

namespace vesmar {

struct CzPicture {
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::uint16_t bitsPerPixel = 32;   // 8, 24 or 32
  std::vector<std::uint8_t> pixels;  // width x height x bitsPerPixel / 8 bytes, no filler
  CzPalette palette;                 // the 256 entries an 8-bit picture indexes
};

// Reads a CZ picture's pixels as stored: an 8-bit picture keeps its indices
// and palette (not expanded, unlike a decode for display), CZ4 comes out at 32
// bits. Only the leading width x height pixels of a longer payload are kept.
// On failure `picture` is empty.
bool DecodeCzPicture(const std::uint8_t* data, std::size_t length, CzPicture& picture);

// `picture` at `bitsPerPixel` (8, 24 or 32) without losing anything: a
// palette is made of the picture's colours (the `preferred` one, when given
// and it holds every colour, else the colours in order of first appearance,
// the rest of the 256 entries 0); 24 bits need every pixel opaque. The same
// depth is a plain copy. On failure `out` is empty and `why` says why.
bool ConvertCzPicture(const CzPicture& picture, std::uint16_t bitsPerPixel,
                      const CzPalette* preferred, CzPicture& out, CzEncodeFailure& why);

}  // namespace vesmar
