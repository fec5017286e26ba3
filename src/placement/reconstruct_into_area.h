// Undoing the differences of CZ3 rows and CZ4 planes straight into a bitmap's
// pixel area, converting as an unscaled copy would. Only for copies of whole
// top rows: the row above is read back from the area, so no row may be cut.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cz/cz_header.h"

namespace vesmar {

// Where source rows 0 to h - 1, columns srcX to srcX + w - 1, land: the
// top-left corner (dstX, dstY) of a bitmap pixel area, which holds them all.
struct AreaRows {
  std::uint8_t* destination = nullptr;  // bottom-up rows of dstStride bytes
  std::size_t dstStride = 0;
  std::int32_t dstHeight = 0;
  std::uint16_t dstBpp = 0;  // 24 or 32
  std::int32_t srcX = 0, dstX = 0, dstY = 0, w = 0, h = 0;
};

// `raw`: height rows of width x (bitsPerPixel / 8) bytes, depth 24 or 32.
void ReconstructRowsIntoArea(const CzHeader& header, const std::uint8_t* raw, const AreaRows& area);
// `raw`: the colour plane (3 bytes a pixel) then the alpha plane.
void ReconstructPlanesIntoArea(const CzHeader& header, const std::uint8_t* raw,
                               const AreaRows& area);

}  // namespace vesmar
