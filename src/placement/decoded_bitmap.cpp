// The size and depth of the bitmap a CZ image is decoded into, from its header
// and the caller's canvas and placement, and whether a draw keeps its extent.
// The decode sizes its blocks and chooses its route with them, and the
// command-line host budgets memory with them before asking for a picture.
#include "bitmap/dib.h"
#include "placement/cz_decode.h"
#include "platform/failure_reason.h"

namespace vesmar {

bool DecodedBitmapOf(const CzHeader& header, const CzCanvas& canvas, const CzPlacement& placement,
                     DecodedBitmap& bitmap) {
  bitmap = {};
  if (placement.scaleX.den == 0 || placement.scaleY.den == 0) {
    return FailWith(FailureReason::ZeroScale);
  }
  std::int64_t depth = DecodedDepthOf(header);
  if (canvas.depth != 0) depth = canvas.depth;
  // Only 24 and 32 bits can be drawn.
  if (!IsDibDepth(depth)) return FailWith(FailureReason::UndrawableDepth);

  const CzPictureSize base = PictureSizeOf(header);
  std::uint64_t width = static_cast<std::uint32_t>(canvas.width);
  std::uint64_t height = static_cast<std::uint32_t>(canvas.height);
  if (canvas.width == 0 || canvas.height == 0) {
    width = std::uint64_t{base.width} * static_cast<std::uint32_t>(placement.scaleX.num) /
            static_cast<std::uint32_t>(placement.scaleX.den);
    height = std::uint64_t{base.height} * static_cast<std::uint32_t>(placement.scaleY.num) /
             static_cast<std::uint32_t>(placement.scaleY.den);
  }
  const std::uint64_t imageSize = DibStride(width, static_cast<std::uint32_t>(depth)) * height;
  // Below 1 GiB also keeps width and height well inside 32 bits.
  if (width == 0 || height == 0 || imageSize == 0) return FailWith(FailureReason::BitmapEmpty);
  if (imageSize >= kMaxDecodedImageSize) return FailWith(FailureReason::BitmapTooLarge);
  bitmap.width = static_cast<std::int32_t>(width);
  bitmap.height = static_cast<std::int32_t>(height);
  bitmap.bitsPerPixel = static_cast<std::uint16_t>(depth);
  bitmap.imageSize = static_cast<std::uint32_t>(imageSize);
  return true;
}

bool DrawsUnscaled(const CzHeader& header, ScaleFraction scaleX, ScaleFraction scaleY) {
  if (scaleX.den == 0 || scaleY.den == 0) return false;
  const CzExtent extent = DrawnExtentOf(header);
  const std::int32_t extW = extent.width;
  const std::int32_t extH = extent.height;
  return ScaleExtent(extW, scaleX) == extW && ScaleExtent(extH, scaleY) == extH;
}

}  // namespace vesmar
