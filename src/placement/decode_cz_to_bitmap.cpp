// Decoding a CZ image into a new, cleared bitmap: size and depth from the
// header (or given, see DecodedBitmapOf), the host blocks by shape, then one
// draw that also clears what it leaves uncovered. All or nothing: a failure
// leaves no block behind.
#include <utility>

#include "bitmap/dib.h"
#include "cz/cz_header.h"
#include "placement/cz_decode.h"
#include "platform/checked_scale.h"
#include "platform/failure_reason.h"

namespace vesmar {
namespace {

ResultCode Decode(const std::uint8_t* data, std::size_t length, const CzCanvas& canvas,
                  const CzPlacement& placement, std::uint8_t blend, OutputShape shape,
                  HostBlock& infoOut, HostBlock& pixelsOut) {
  // A header cut short fails here, before any block is allocated; the draw
  // takes the parsed header on.
  ParsedCzImage image;
  if (!ParseCzImage(data, length, image)) return Failure;
  const CzHeader& header = image.header;
  if (placement.scaleX.den == 0 || placement.scaleY.den == 0) {
    return FailCode(FailureReason::ZeroScale, Failure);
  }
  DecodedBitmap bitmap;
  if (!DecodedBitmapOf(header, canvas, placement, bitmap)) return Failure;
  const std::int64_t x = std::int64_t{placement.offsetX} + header.offsetX;
  const std::int64_t y = std::int64_t{placement.offsetY} + header.offsetY;
  const std::int32_t bitmapWidth = bitmap.width;
  const std::int32_t bitmapHeight = bitmap.height;
  const std::uint16_t bits = bitmap.bitsPerPixel;
  const std::uint32_t size = bitmap.imageSize;

  DrawRequest request;
  if (!ScaleWithin32(x, placement.scaleX.num, placement.scaleX.den, request.x) ||
      !ScaleWithin32(y, placement.scaleY.num, placement.scaleY.den, request.y)) {
    return FailCode(FailureReason::ScaleOverflow, Failure);
  }

  HostBlock info, pixels;
  std::uint8_t* area = nullptr;
  if (shape == SeparateBlocks) {
    info = HostBlock::Allocate(kDibInfoHeaderSize);
    pixels = HostBlock::Allocate(size);
    if (!info || !pixels) return FailCode(FailureReason::HostMemory, OutOfMemory);
    WriteDibInfoHeader(info.Bytes(), bitmapWidth, bitmapHeight, bits, size);
    area = pixels.Bytes();
  } else if (shape == PackedDib) {
    pixels = HostBlock::Allocate(std::size_t{size} + kDibPixelOffset);
    if (!pixels) return FailCode(FailureReason::HostMemory, OutOfMemory);
    WriteDibHeaders(pixels.Bytes(), bitmapWidth, bitmapHeight, bits, size);
    area = pixels.Bytes() + kDibPixelOffset;
  } else {
    return Failure;
  }
  // The draw clears what the image leaves uncovered (all of it, unless the
  // image covers every pixel), so the host never sees stale heap bytes.
  request.area = {area, bitmapWidth, bitmapHeight, bits, size};
  request.scaleX = placement.scaleX;
  request.scaleY = placement.scaleY;
  request.blend = blend;
  std::int32_t stage = 0;
  if (!DrawParsedCzImage(image, request, true, stage)) return Failure;
  infoOut = std::move(info);
  pixelsOut = std::move(pixels);
  return Success;
}

}  // namespace

ResultCode DecodeCzToBitmap(const std::uint8_t* data, std::size_t length, const CzCanvas& canvas,
                            const CzPlacement& placement, std::uint8_t blend, OutputShape shape,
                            HostBlock& infoOut, HostBlock& pixelsOut) {
  infoOut.Reset();
  pixelsOut.Reset();
  return Decode(data, length, canvas, placement, blend, shape, infoOut, pixelsOut);
}

}  // namespace vesmar
