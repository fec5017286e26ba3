// Decoding a CZ image into a new, cleared bitmap: size and depth from the
// header (or given), the host blocks by shape, then one draw that also clears
// what it leaves uncovered. All or nothing: a failure leaves no block behind.
#include <utility>

#include "bitmap/dib.h"
#include "cz/cz_header.h"
#include "placement/cz_decode.h"
#include "platform/failure_reason.h"

namespace vesmar {
namespace {

// value x scale, truncating toward zero; fails when it leaves 32 bits.
bool ScaleOffset(std::int64_t value, ScaleFraction scale, std::int32_t& out) {
  const std::int64_t scaled = value * scale.num / scale.den;
  if (scaled < INT32_MIN || scaled > INT32_MAX) return FailWith(FailureReason::ScaleOverflow);
  out = static_cast<std::int32_t>(scaled);
  return true;
}

ResultCode Decode(const std::uint8_t* data, std::size_t length, const CzCanvas& canvas,
                  const CzPlacement& placement, std::uint8_t blend, OutputShape shape,
                  HostBlock& infoOut, HostBlock& pixelsOut) {
  std::size_t position = 0;
  CzHeader header;
  // A header cut short fails here, before any block is allocated.
  if (!ParseWholeCzHeader(data, length, position, header)) return Failure;
  if (placement.scaleX.den == 0 || placement.scaleY.den == 0) {
    return FailCode(FailureReason::ZeroScale, Failure);
  }

  std::int64_t depth = DecodedDepthOf(header);
  if (canvas.depth != 0) depth = canvas.depth;
  // Only 24 and 32 bits can be drawn; refuse others before allocating.
  if (!IsDibDepth(depth)) return FailCode(FailureReason::UndrawableDepth, Failure);

  const std::int64_t x = std::int64_t{placement.offsetX} + header.offsetX;
  const std::int64_t y = std::int64_t{placement.offsetY} + header.offsetY;
  const CzPictureSize base = PictureSizeOf(header);
  const std::uint32_t baseWidth = base.width, baseHeight = base.height;

  std::uint64_t width = static_cast<std::uint32_t>(canvas.width);
  std::uint64_t height = static_cast<std::uint32_t>(canvas.height);
  if (canvas.width == 0 || canvas.height == 0) {
    width = std::uint64_t{baseWidth} * static_cast<std::uint32_t>(placement.scaleX.num) /
            static_cast<std::uint32_t>(placement.scaleX.den);
    height = std::uint64_t{baseHeight} * static_cast<std::uint32_t>(placement.scaleY.num) /
             static_cast<std::uint32_t>(placement.scaleY.den);
  }
  const std::uint64_t rowSize = DibStride(width, static_cast<std::uint32_t>(depth));
  const std::uint64_t imageSize = rowSize * height;
  // Below 1 GiB also keeps width and height well inside 32 bits.
  if (width == 0 || height == 0 || imageSize == 0)
    return FailCode(FailureReason::BitmapEmpty, Failure);
  if (imageSize >= kMaxDecodedImageSize) return FailCode(FailureReason::BitmapTooLarge, Failure);
  const auto bitmapWidth = static_cast<std::int32_t>(width);
  const auto bitmapHeight = static_cast<std::int32_t>(height);
  const auto bits = static_cast<std::uint16_t>(depth);
  const auto size = static_cast<std::uint32_t>(imageSize);

  DrawRequest request;
  if (!ScaleOffset(x, placement.scaleX, request.x) ||
      !ScaleOffset(y, placement.scaleY, request.y)) {
    return Failure;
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
  if (!DrawCzImageOnUncleared(data, length, request, stage)) return Failure;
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
