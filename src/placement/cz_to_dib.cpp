// The two decodes the composition pipeline builds on: a base image into a new
// packed Dib, and an image drawn over an existing Dib, blended by its alpha.
#include "placement/cz_to_dib.h"

#include "placement/cz_decode.h"
#include "platform/little_endian.h"

namespace vesmar {
namespace {

bool ReadU16(const std::uint8_t* bytes, std::size_t size, std::size_t at, std::uint16_t& value) {
  if (size < 2 || at > size - 2) return false;
  value = LoadU16Le(bytes + at);
  return true;
}

}  // namespace

bool DecodeCzBase(const std::uint8_t* bytes, std::size_t size, std::int32_t canvasWidth,
                  std::int32_t canvasHeight, std::int32_t offsetX, std::int32_t offsetY,
                  std::int32_t scaleXNum, std::int32_t scaleXDen, std::int32_t scaleYNum,
                  std::int32_t scaleYDen, std::int32_t depth, Dib& out) {
  out.block.Reset();
  HostBlock info;
  return DecodeCzToBitmap(bytes, size, canvasWidth, canvasHeight, offsetX, offsetY, scaleXNum,
                          scaleXDen, scaleYNum, scaleYDen, depth, 0, PackedDib, info,
                          out.block) == Success;
}

bool OverlayCzImage(const std::uint8_t* bytes, std::size_t size, std::int32_t offsetX,
                    std::int32_t offsetY, std::int32_t scaleXNum, std::int32_t scaleXDen,
                    std::int32_t scaleYNum, std::int32_t scaleYDen, Dib& dib) {
  if (bytes == nullptr || size < 8 || scaleXDen == 0 || scaleYDen == 0) return false;
  const std::uint32_t headerLength = LoadU32Le(bytes + 4);
  std::int64_t x = offsetX, y = offsetY;
  if (headerLength >= 16) {
    std::uint16_t ownX = 0, ownY = 0;
    if (!ReadU16(bytes, size, 16, ownX) || !ReadU16(bytes, size, 18, ownY)) return false;
    x += ownX;
    y += ownY;
  }
  if (!DibLayoutFits(dib) || DibHeight(dib) <= 0) return false;
  const std::int64_t drawX = x * scaleXNum / scaleXDen;
  const std::int64_t drawY = y * scaleYNum / scaleYDen;
  if (drawX < INT32_MIN || drawX > INT32_MAX || drawY < INT32_MIN || drawY > INT32_MAX) {
    return false;
  }
  std::int32_t stage = 0;
  return DrawCzImage(bytes, size, DibWidth(dib), DibHeight(dib), static_cast<std::int32_t>(drawX),
                     static_cast<std::int32_t>(drawY), DibBitsPerPixel(dib), scaleXNum, scaleXDen,
                     scaleYNum, scaleYDen, 1, DibImageSize(dib), DibPixels(dib), stage);
}

}  // namespace vesmar
