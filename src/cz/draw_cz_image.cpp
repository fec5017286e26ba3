// Decoding a CZ image and placing it into an existing pixel area: extent from
// the crop size, scaled destination extent, then one placement. Nothing is
// written to the destination unless the placement itself goes ahead.
#include "cz/cz_decode.h"
#include "cz/cz_pixels.h"
#include "cz/place_pixel_ops.h"
#include "cz/place_pixels.h"

namespace vesmar {
namespace {

// extent x num / den as unsigned 32-bit arithmetic, truncating.
std::int32_t ScaleExtent(std::int32_t extent, std::int32_t num, std::int32_t den) {
  const std::uint32_t product =
      static_cast<std::uint32_t>(extent) * static_cast<std::uint32_t>(num);
  return static_cast<std::int32_t>(product / static_cast<std::uint32_t>(den));
}

}  // namespace

bool DrawCzImage(const std::uint8_t* data, std::size_t length, std::int32_t dstWidth,
                 std::int32_t dstHeight, std::int32_t x, std::int32_t y, std::uint16_t dstBpp,
                 std::int32_t scaleXNum, std::int32_t scaleXDen, std::int32_t scaleYNum,
                 std::int32_t scaleYDen, std::uint8_t blend, std::uint64_t capacity,
                 std::uint8_t* pixels, std::int32_t& stage) {
  CzHeader header;
  CzPalette palette;
  CzPixels source;
  if (!DecodeCzPixels(data, length, header, palette, source, stage)) return false;
  stage = StagePlace;
  if (scaleXDen == 0 || scaleYDen == 0 || dstWidth <= 0 || dstHeight <= 0) return false;
  const std::int32_t extW = header.cropWidth != 0 ? header.cropWidth : header.width;
  const std::int32_t extH = header.cropHeight != 0 ? header.cropHeight : header.height;
  const std::uint64_t needed =
      std::uint64_t{static_cast<std::uint32_t>(dstHeight)} * DestinationStride(dstWidth, dstBpp);
  if (capacity < needed) return false;
  if (!PlacePixels(source.pixels.bytes.get(), pixels, header.width, header.height, dstWidth,
                   dstHeight, source.bitsPerPixel, dstBpp, 0, 0, extW, extH, x, y,
                   ScaleExtent(extW, scaleXNum, scaleXDen), ScaleExtent(extH, scaleYNum, scaleYDen),
                   blend)) {
    return false;
  }
  stage = StageDone;
  return true;
}

}  // namespace vesmar
