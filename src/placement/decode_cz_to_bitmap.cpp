// Decoding a CZ image into a new, cleared bitmap: size and depth from the
// header (or given), the host blocks by shape, then one draw that also clears
// what it leaves uncovered. All or nothing: a failure leaves no block behind.
#include <utility>

#include "bitmap/dib.h"
#include "cz/cz_header.h"
#include "placement/cz_decode.h"

namespace vesmar {
namespace {

// value x num / den, truncating toward zero; fails when it leaves 32 bits.
bool ScaleOffset(std::int64_t value, std::int32_t num, std::int32_t den, std::int32_t& out) {
  const std::int64_t scaled = value * num / den;
  if (scaled < INT32_MIN || scaled > INT32_MAX) return false;
  out = static_cast<std::int32_t>(scaled);
  return true;
}

ResultCode Decode(const std::uint8_t* data, std::size_t length, std::int32_t outWidth,
                  std::int32_t outHeight, std::int32_t offsetX, std::int32_t offsetY,
                  std::int32_t scaleXNum, std::int32_t scaleXDen, std::int32_t scaleYNum,
                  std::int32_t scaleYDen, std::int32_t depthOverride, std::uint8_t blend,
                  std::int32_t shape, HostBlock& infoOut, HostBlock& pixelsOut) {
  std::size_t position = 0;
  CzHeader header;
  // A header cut short fails here, before any block is allocated.
  if (!ParseCzHeader(data, length, position, header) || !header.complete) return Failure;
  if (scaleXDen == 0 || scaleYDen == 0) return Failure;

  std::int64_t depth = header.bitsPerPixel == 8 ? 32 : header.bitsPerPixel;
  if (depthOverride != 0) depth = depthOverride;
  // Only 24 and 32 bits can be drawn; refuse others before allocating.
  if (depth != 24 && depth != 32) return Failure;

  // Bounds, else crop, else the image's own size; fields absent are 0.
  const std::int64_t x = std::int64_t{offsetX} + header.offsetX;
  const std::int64_t y = std::int64_t{offsetY} + header.offsetY;
  std::uint32_t baseWidth = header.width, baseHeight = header.height;
  if (header.boundsWidth != 0 && header.boundsHeight != 0) {
    baseWidth = header.boundsWidth;
    baseHeight = header.boundsHeight;
  } else if (header.cropWidth != 0 && header.cropHeight != 0) {
    baseWidth = header.cropWidth;
    baseHeight = header.cropHeight;
  }

  std::uint64_t width = static_cast<std::uint32_t>(outWidth);
  std::uint64_t height = static_cast<std::uint32_t>(outHeight);
  if (outWidth == 0 || outHeight == 0) {
    width = std::uint64_t{baseWidth} * static_cast<std::uint32_t>(scaleXNum) /
            static_cast<std::uint32_t>(scaleXDen);
    height = std::uint64_t{baseHeight} * static_cast<std::uint32_t>(scaleYNum) /
             static_cast<std::uint32_t>(scaleYDen);
  }
  const std::uint64_t rowSize = (width * static_cast<std::uint64_t>(depth / 8) + 3) / 4 * 4;
  const std::uint64_t imageSize = rowSize * height;
  // Below 1 GiB also keeps width and height well inside 32 bits.
  if (width == 0 || height == 0 || imageSize == 0 || imageSize >= kMaxDecodedImageSize) {
    return Failure;
  }
  const auto bitmapWidth = static_cast<std::int32_t>(width);
  const auto bitmapHeight = static_cast<std::int32_t>(height);
  const auto bits = static_cast<std::uint16_t>(depth);
  const auto size = static_cast<std::uint32_t>(imageSize);

  std::int32_t drawX = 0, drawY = 0;
  if (!ScaleOffset(x, scaleXNum, scaleXDen, drawX) ||
      !ScaleOffset(y, scaleYNum, scaleYDen, drawY)) {
    return Failure;
  }

  HostBlock info, pixels;
  std::uint8_t* area = nullptr;
  if (shape == SeparateBlocks) {
    info = HostBlock::Allocate(kDibInfoHeaderSize);
    pixels = HostBlock::Allocate(size);
    if (!info || !pixels) return OutOfMemory;
    WriteDibInfoHeader(info.Bytes(), bitmapWidth, bitmapHeight, bits, size);
    area = pixels.Bytes();
  } else if (shape == PackedDib) {
    pixels = HostBlock::Allocate(std::size_t{size} + kDibPixelOffset);
    if (!pixels) return OutOfMemory;
    WriteDibHeaders(pixels.Bytes(), bitmapWidth, bitmapHeight, bits, size);
    area = pixels.Bytes() + kDibPixelOffset;
  } else {
    return Failure;
  }
  // The draw clears what the image leaves uncovered (all of it, unless the
  // image covers every pixel), so the host never sees stale heap bytes.
  std::int32_t stage = 0;
  if (!DrawCzImageOnUncleared(data, length, bitmapWidth, bitmapHeight, drawX, drawY, bits,
                              scaleXNum, scaleXDen, scaleYNum, scaleYDen, blend, size, area,
                              stage)) {
    return Failure;
  }
  infoOut = std::move(info);
  pixelsOut = std::move(pixels);
  return Success;
}

}  // namespace

ResultCode DecodeCzToBitmap(const std::uint8_t* data, std::size_t length, std::int32_t outWidth,
                            std::int32_t outHeight, std::int32_t offsetX, std::int32_t offsetY,
                            std::int32_t scaleXNum, std::int32_t scaleXDen, std::int32_t scaleYNum,
                            std::int32_t scaleYDen, std::int32_t depthOverride, std::uint8_t blend,
                            std::int32_t shape, HostBlock& infoOut, HostBlock& pixelsOut) {
  infoOut.Reset();
  pixelsOut.Reset();
  return Decode(data, length, outWidth, outHeight, offsetX, offsetY, scaleXNum, scaleXDen,
                scaleYNum, scaleYDen, depthOverride, blend, shape, infoOut, pixelsOut);
}

}  // namespace vesmar
