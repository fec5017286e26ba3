// The two decodes the composition pipeline builds on: a base image into a new
// packed Dib, and an image drawn over an existing Dib, blended by its alpha;
// each reads its picture's header once.
#include "placement/cz_to_dib.h"

#include "cz/cz_header.h"
#include "platform/checked_scale.h"
#include "platform/failure_reason.h"

namespace vesmar {

bool DecodeCzBase(const std::uint8_t* bytes, std::size_t size, const CzCanvas& canvas,
                  const CzPlacement& placement, Dib& out) {
  out.block.Reset();
  HostBlock info;
  return DecodeCzToBitmap(bytes, size, canvas, placement, 0, PackedDib, info, out.block) == Success;
}

bool OverlayCzImage(const std::uint8_t* bytes, std::size_t size, const CzPlacement& placement,
                    Dib& dib) {
  if (placement.scaleX.den == 0 || placement.scaleY.den == 0) {
    return FailWith(FailureReason::ZeroScale);
  }
  ParsedCzImage image;
  if (!ParseCzImage(bytes, size, image)) return false;
  const CzHeader& header = image.header;
  const std::int64_t x = std::int64_t{placement.offsetX} + header.offsetX;
  const std::int64_t y = std::int64_t{placement.offsetY} + header.offsetY;
  if (!DibLayoutFits(dib) || DibHeight(dib) <= 0) return false;
  DrawRequest request;
  if (!ScaleWithin32(x, placement.scaleX.num, placement.scaleX.den, request.x) ||
      !ScaleWithin32(y, placement.scaleY.num, placement.scaleY.den, request.y)) {
    return FailWith(FailureReason::ScaleOverflow);
  }
  request.area = {DibPixels(dib), DibWidth(dib), DibHeight(dib), DibBitsPerPixel(dib),
                  DibImageSize(dib)};
  request.scaleX = placement.scaleX;
  request.scaleY = placement.scaleY;
  request.blend = 1;
  std::int32_t stage = 0;
  return DrawParsedCzImage(image, request, false, stage);
}

}  // namespace vesmar
