// Decoding a CZ image and placing it into an existing pixel area: extent from
// the crop size, scaled destination extent, then one placement. Nothing is
// written to the destination unless the placement itself goes ahead.
// An unscaled copy of whole top rows of a CZ3 or CZ4 image is reconstructed
// straight into the area, with no source pixel block in between.
#include <cstring>

#include "cz/cz_pixels.h"
#include "placement/cz_decode.h"
#include "placement/place_pixel_ops.h"
#include "placement/place_pixels.h"
#include "placement/reconstruct_into_area.h"
#include "platform/failure_reason.h"

namespace vesmar {
namespace {

// extent x scale as unsigned 32-bit arithmetic, truncating.
std::int32_t ScaleExtent(std::int32_t extent, ScaleFraction scale) {
  const std::uint32_t product =
      static_cast<std::uint32_t>(extent) * static_cast<std::uint32_t>(scale.num);
  return static_cast<std::int32_t>(product / static_cast<std::uint32_t>(scale.den));
}

// Depth of the source pixel block the header leads to.
std::uint16_t SourceDepth(const CzHeader& header) {
  if (CzFormatOf(header.magic) == Cz4 || header.bitsPerPixel == 8) return 32;
  return header.bitsPerPixel;
}

// Clears an area the placement will not wholly cover; where it will (an
// unscaled copy onto every pixel), only the filler at the row ends.
void ClearUncovered(const PlaceRequest& request, std::uint64_t areaSize) {
  UnscaledRect rect;
  const bool copy = !(request.srcBpp == 32 && request.blend != 0);
  const bool unscaled = request.srcExtW == request.dstExtW && request.srcExtH == request.dstExtH;
  if (!copy || !unscaled || !ClipUnscaledRect(request, rect) || rect.dstX != 0 || rect.dstY != 0 ||
      rect.w != request.dstWidth || rect.h != request.dstHeight) {
    std::memset(request.destination, 0, static_cast<std::size_t>(areaSize));
    return;
  }
  const auto stride = static_cast<std::size_t>(DestinationStride(request.dstWidth, request.dstBpp));
  const std::size_t used = static_cast<std::size_t>(request.dstWidth) * (request.dstBpp / 8u);
  if (used == stride) return;
  std::uint8_t* row = request.destination;
  for (std::int32_t y = 0; y < request.dstHeight; ++y, row += stride) {
    std::memset(row + used, 0, stride - used);
  }
}

// The whole-top-rows unscaled copy a CZ3 (24 or 32 bits) or CZ4 image can be
// reconstructed into directly; false when the placement is anything else.
bool DirectRows(const CzHeader& header, const PlaceRequest& request, AreaRows& area) {
  const CzFormat format = CzFormatOf(header.magic);
  const bool deltas =
      format == Cz4 || (format == Cz3 && (header.bitsPerPixel == 24 || header.bitsPerPixel == 32));
  if (!deltas || !IsDibDepth(request.dstBpp)) return false;
  if (request.srcBpp == 32 && request.blend != 0) return false;
  if (request.srcExtW != request.dstExtW || request.srcExtH != request.dstExtH) return false;
  UnscaledRect rect;
  if (!ClipUnscaledRect(request, rect) || rect.srcY != 0) return false;
  area.destination = request.destination;
  area.dstStride = static_cast<std::size_t>(DestinationStride(request.dstWidth, request.dstBpp));
  area.dstHeight = request.dstHeight;
  area.dstBpp = request.dstBpp;
  area.srcX = rect.srcX;
  area.dstX = rect.dstX;
  area.dstY = rect.dstY;
  area.w = rect.w;
  area.h = rect.h;
  return true;
}

// Why a draw the header allowed cannot be placed.
FailureReason UnplaceableReason(const DrawRequest& draw, std::uint64_t capacity,
                                std::uint64_t needed) {
  if (draw.scaleX.den == 0 || draw.scaleY.den == 0) return FailureReason::ZeroScale;
  if (draw.area.width <= 0 || draw.area.height <= 0) return FailureReason::BitmapEmpty;
  return capacity < needed ? FailureReason::AreaTooSmall : FailureReason::Unspecified;
}

bool Draw(const std::uint8_t* data, std::size_t length, const DrawRequest& draw, bool clearFirst,
          std::int32_t& stage) {
  CzHeader header;
  CzPalette palette;
  std::size_t position = 0;
  stage = StageHeader;
  if (!ReadCzHeader(data, length, position, header, palette)) return false;

  // The placement, as far as the header fixes it; checked once pixels exist.
  const PixelArea& area = draw.area;
  const bool placeable =
      draw.scaleX.den != 0 && draw.scaleY.den != 0 && area.width > 0 && area.height > 0;
  const std::int32_t extW = header.cropWidth != 0 ? header.cropWidth : header.width;
  const std::int32_t extH = header.cropHeight != 0 ? header.cropHeight : header.height;
  const std::uint64_t needed = placeable ? std::uint64_t{static_cast<std::uint32_t>(area.height)} *
                                               DestinationStride(area.width, area.bitsPerPixel)
                                         : 0;
  PlaceRequest request;
  request.destination = area.pixels;
  request.srcWidth = header.width;
  request.srcHeight = header.height;
  request.dstWidth = area.width;
  request.dstHeight = area.height;
  request.srcBpp = SourceDepth(header);
  request.dstBpp = area.bitsPerPixel;
  request.srcExtW = extW;
  request.srcExtH = extH;
  request.dstX = draw.x;
  request.dstY = draw.y;
  if (placeable) {
    request.dstExtW = ScaleExtent(extW, draw.scaleX);
    request.dstExtH = ScaleExtent(extH, draw.scaleY);
  }
  request.blend = draw.blend;

  const std::uint64_t capacity = area.capacity;
  AreaRows rows;
  if (placeable && area.pixels != nullptr && capacity >= needed &&
      DirectRows(header, request, rows)) {
    CzBuffer raw;
    if (!DecodeCzDeltaPayload(data, length, position, header, raw, stage)) return false;
    stage = StagePlace;
    if (clearFirst) ClearUncovered(request, capacity);
    if (CzFormatOf(header.magic) == Cz4) {
      ReconstructPlanesIntoArea(header, raw.bytes.get(), rows);
    } else {
      ReconstructRowsIntoArea(header, raw.bytes.get(), rows);
    }
    stage = StageDone;
    return true;
  }

  CzPixels source;
  if (!DecodeCzPayloadPixels(data, length, position, header, palette, source, stage)) return false;
  stage = StagePlace;
  if (!placeable || capacity < needed) return FailWith(UnplaceableReason(draw, capacity, needed));
  request.source = source.pixels.bytes.get();
  request.srcBpp = source.bitsPerPixel;
  if (clearFirst) ClearUncovered(request, capacity);
  if (!PlacePixels(request)) return false;
  stage = StageDone;
  return true;
}

}  // namespace

bool DrawCzImage(const std::uint8_t* data, std::size_t length, const DrawRequest& request,
                 std::int32_t& stage) {
  return Draw(data, length, request, false, stage);
}

bool DrawCzImageOnUncleared(const std::uint8_t* data, std::size_t length,
                            const DrawRequest& request, std::int32_t& stage) {
  return Draw(data, length, request, true, stage);
}

}  // namespace vesmar
