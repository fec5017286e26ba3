// Decoding a CZ image and placing it into an existing pixel area: extent from
// the crop size, scaled destination extent, then one placement. Nothing is
// written to the destination unless the placement itself goes ahead.
// An unscaled placement takes the image's rows as they are decoded, each
// straight onto its bitmap row, with no payload or pixel block in between.
#include <cstring>

#include "cz/cz_pixels.h"
#include "cz/cz_row_reader.h"
#include "placement/cz_decode.h"
#include "placement/place_pixel_ops.h"
#include "placement/place_pixels.h"
#include "platform/failure_reason.h"

namespace vesmar {
namespace {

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

// The image's rows placed as they are decoded: the rows above the clipped
// rectangle only rebuilt, the rest each placed with the unscaled paths' own
// row function, and none below it decoded.
bool PlaceRows(CzRowReader& reader, PlaceRequest& request, std::uint64_t capacity, bool clearFirst,
               std::int32_t& stage) {
  stage = StagePlace;
  request.srcBpp = reader.bitsPerPixel;
  UnscaledRect rect;
  if (!ClipUnscaledRect(request, rect)) return FailWith(FailureReason::OutsidePicture);
  const PlaceRowFunction place = UnscaledRowFunction(request.srcBpp, request.dstBpp,
                                                     request.blend != 0 && request.srcBpp == 32);
  if (place == nullptr) return FailWith(FailureReason::UndrawableDepth);
  if (clearFirst) ClearUncovered(request, capacity);
  const auto stride = static_cast<std::size_t>(DestinationStride(request.dstWidth, request.dstBpp));
  const std::size_t srcOffset = static_cast<std::size_t>(rect.srcX) * (request.srcBpp / 8u);
  std::uint8_t* row = request.destination +
                      static_cast<std::size_t>(request.dstHeight - 1 - rect.dstY) * stride +
                      static_cast<std::size_t>(rect.dstX) * (request.dstBpp / 8u);
  for (std::int32_t y = 0; y < rect.srcY; ++y) NextCzRow(reader);
  for (std::int32_t y = 0; y < rect.h; ++y, row -= stride) {
    place(NextCzRow(reader) + srcOffset, row, rect.w);
  }
  stage = StageDone;
  return true;
}

// Why a draw the header allowed cannot be placed.
FailureReason UnplaceableReason(const DrawRequest& draw, std::uint64_t capacity,
                                std::uint64_t needed) {
  if (draw.scaleX.den == 0 || draw.scaleY.den == 0) return FailureReason::ZeroScale;
  if (draw.area.width <= 0 || draw.area.height <= 0) return FailureReason::BitmapEmpty;
  return capacity < needed ? FailureReason::AreaTooSmall : FailureReason::Unspecified;
}

bool Draw(const ParsedCzImage& image, const DrawRequest& draw, bool clearFirst,
          std::int32_t& stage) {
  const std::uint8_t* data = image.data;
  const std::size_t length = image.length;
  const CzHeader& header = image.header;
  CzPalette palette;
  std::size_t position = image.headerEnd;
  stage = StageHeader;
  if (!ReadCzPalette(data, length, header, position, palette)) return false;

  // The placement, as far as the header fixes it; checked once pixels exist.
  const PixelArea& area = draw.area;
  const bool placeable =
      draw.scaleX.den != 0 && draw.scaleY.den != 0 && area.width > 0 && area.height > 0;
  const CzExtent extent = DrawnExtentOf(header);
  const std::int32_t extW = extent.width;
  const std::int32_t extH = extent.height;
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
  if (placeable && area.pixels != nullptr && capacity >= needed && IsDibDepth(request.dstBpp) &&
      DrawsUnscaled(header, draw.scaleX, draw.scaleY)) {
    CzRowReader reader;
    switch (OpenCzRows(data, length, position, header, palette, reader, stage)) {
      case CzRowsOpened::Opened:
        return PlaceRows(reader, request, capacity, clearFirst, stage);
      case CzRowsOpened::Failed:
        return false;
      case CzRowsOpened::TooLargeToStream:
        break;  // the whole decode below takes it
    }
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

bool DrawUnparsed(const std::uint8_t* data, std::size_t length, const DrawRequest& request,
                  bool clearFirst, std::int32_t& stage) {
  stage = StageHeader;
  ParsedCzImage image;
  return ParseCzImage(data, length, image) && Draw(image, request, clearFirst, stage);
}

}  // namespace

bool ParseCzImage(const std::uint8_t* data, std::size_t length, ParsedCzImage& image) {
  image = {};
  std::size_t position = 0;
  if (!ParseWholeCzHeader(data, length, position, image.header)) return false;
  image.data = data;
  image.length = length;
  image.headerEnd = position;
  return true;
}

bool DrawParsedCzImage(const ParsedCzImage& image, const DrawRequest& request, bool areaUncleared,
                       std::int32_t& stage) {
  return Draw(image, request, areaUncleared, stage);
}

bool DrawCzImage(const std::uint8_t* data, std::size_t length, const DrawRequest& request,
                 std::int32_t& stage) {
  return DrawUnparsed(data, length, request, false, stage);
}

bool DrawCzImageOnUncleared(const std::uint8_t* data, std::size_t length,
                            const DrawRequest& request, std::int32_t& stage) {
  return DrawUnparsed(data, length, request, true, stage);
}

}  // namespace vesmar
