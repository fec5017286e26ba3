// CZ3 and CZ4 reconstruction fused with the unscaled copy: one forward pass
// from the decompressed payload to B, G, R (, A) in the bitmap, with no source
// pixel block between. Adding the row above commutes with the byte reordering,
// so the row above is taken from the bitmap itself.
#include "placement/reconstruct_into_area.h"

#include "cz/cz_pixels.h"
#include "placement/place_pixel_ops.h"

namespace vesmar {
namespace {

// One row per kind and depth pair; the rows never overlap.
template <int SrcBytes, int DstBytes>
void StoredRow(const std::uint8_t* __restrict s, std::uint8_t* __restrict d, std::int32_t w) {
  for (std::int32_t j = 0; j < w; ++j, s += SrcBytes, d += DstBytes) {
    ConvertPixel<SrcBytes, DstBytes>(s, d);
  }
}

template <int SrcBytes, int DstBytes>
void DeltaRow(const std::uint8_t* __restrict s, const std::uint8_t* __restrict above,
              std::uint8_t* __restrict d, std::int32_t w) {
  for (std::int32_t j = 0; j < w; ++j, s += SrcBytes, above += DstBytes, d += DstBytes) {
    d[0] = static_cast<std::uint8_t>(above[0] + s[2]);
    d[1] = static_cast<std::uint8_t>(above[1] + s[1]);
    d[2] = static_cast<std::uint8_t>(above[2] + s[0]);
    if constexpr (DstBytes == 4) {
      if constexpr (SrcBytes == 4) {
        d[3] = static_cast<std::uint8_t>(above[3] + s[3]);
      } else {
        d[3] = 255;
      }
    }
  }
}

template <int DstBytes>
void StoredPlaneRow(const std::uint8_t* __restrict c, const std::uint8_t* __restrict a,
                    std::uint8_t* __restrict d, std::int32_t w) {
  for (std::int32_t j = 0; j < w; ++j, c += 3, d += DstBytes) {
    d[0] = c[2];
    d[1] = c[1];
    d[2] = c[0];
    if constexpr (DstBytes == 4) d[3] = a[j];
  }
}

template <int DstBytes>
void DeltaPlaneRow(const std::uint8_t* __restrict c, const std::uint8_t* __restrict a,
                   const std::uint8_t* __restrict above, std::uint8_t* __restrict d,
                   std::int32_t w) {
  for (std::int32_t j = 0; j < w; ++j, c += 3, above += DstBytes, d += DstBytes) {
    d[0] = static_cast<std::uint8_t>(above[0] + c[2]);
    d[1] = static_cast<std::uint8_t>(above[1] + c[1]);
    d[2] = static_cast<std::uint8_t>(above[2] + c[0]);
    if constexpr (DstBytes == 4) d[3] = static_cast<std::uint8_t>(above[3] + a[j]);
  }
}

// Memory row of the picture row holding source row 0; source row y + 1 lies
// one stride lower in memory, so the row above any row is one stride higher.
std::uint8_t* FirstAreaRow(const AreaRows& area, int dstBytes) {
  return area.destination +
         static_cast<std::size_t>(area.dstHeight - 1 - area.dstY) * area.dstStride +
         static_cast<std::size_t>(area.dstX) * static_cast<std::size_t>(dstBytes);
}

template <int SrcBytes, int DstBytes>
void RowsInto(const CzHeader& header, const std::uint8_t* raw, const AreaRows& area) {
  const std::size_t srcStride = std::size_t{header.width} * SrcBytes;
  const std::size_t dstStride = area.dstStride;
  const std::uint8_t* s = raw + static_cast<std::size_t>(area.srcX) * SrcBytes;
  std::uint8_t* d = FirstAreaRow(area, DstBytes);
  const std::uint32_t band = CzBandHeight(header.height);
  std::uint32_t place = 0;
  for (std::int32_t y = 0; y < area.h; ++y, s += srcStride, d -= dstStride) {
    if (place == 0) {
      StoredRow<SrcBytes, DstBytes>(s, d, area.w);
    } else {
      DeltaRow<SrcBytes, DstBytes>(s, d + dstStride, d, area.w);
    }
    if (++place == band) place = 0;
  }
}

template <int DstBytes>
void PlanesInto(const CzHeader& header, const std::uint8_t* raw, const AreaRows& area) {
  const std::size_t width = header.width;
  const std::size_t dstStride = area.dstStride;
  const std::size_t srcX = static_cast<std::size_t>(area.srcX);
  const std::uint8_t* c = raw + srcX * 3;
  const std::uint8_t* a = raw + width * header.height * 3 + srcX;
  std::uint8_t* d = FirstAreaRow(area, DstBytes);
  const std::uint32_t band = CzBandHeight(header.height);
  std::uint32_t place = 0;
  for (std::int32_t y = 0; y < area.h; ++y, c += 3 * width, a += width, d -= dstStride) {
    if (place == 0) {
      StoredPlaneRow<DstBytes>(c, a, d, area.w);
    } else {
      DeltaPlaneRow<DstBytes>(c, a, d + dstStride, d, area.w);
    }
    if (++place == band) place = 0;
  }
}

}  // namespace

void ReconstructRowsIntoArea(const CzHeader& header, const std::uint8_t* raw,
                             const AreaRows& area) {
  const bool src32 = header.bitsPerPixel == 32, dst32 = area.dstBpp == 32;
  if (!src32 && !dst32) RowsInto<3, 3>(header, raw, area);
  if (!src32 && dst32) RowsInto<3, 4>(header, raw, area);
  if (src32 && !dst32) RowsInto<4, 3>(header, raw, area);
  if (src32 && dst32) RowsInto<4, 4>(header, raw, area);
}

void ReconstructPlanesIntoArea(const CzHeader& header, const std::uint8_t* raw,
                               const AreaRows& area) {
  if (area.dstBpp == 32) {
    PlanesInto<4>(header, raw, area);
  } else {
    PlanesInto<3>(header, raw, area);
  }
}

}  // namespace vesmar
