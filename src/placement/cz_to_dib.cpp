// The two decodes the composition pipeline builds on: a base image into a new
// packed Dib, and an image drawn over an existing Dib, blended by its alpha.
#include "placement/cz_to_dib.h"

#include "cz/cz_header.h"
#include "placement/cz_decode.h"

namespace vesmar {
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
  if (scaleXDen == 0 || scaleYDen == 0) return false;
  std::size_t position = 0;
  CzHeader header;
  if (!ParseCzHeader(bytes, size, position, header) || !header.complete) return false;
  const std::int64_t x = std::int64_t{offsetX} + header.offsetX;
  const std::int64_t y = std::int64_t{offsetY} + header.offsetY;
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
