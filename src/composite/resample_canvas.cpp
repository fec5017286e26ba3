// The canvas of the resampled path: the composite's depth at the rule's
// size, the rule's offsets and the composite's extent scaled, and a clear of
// whatever the resample will not write.
#include <cstring>

#include "composite/scaled_over_base.h"
#include "platform/checked_scale.h"

namespace vesmar {

bool MakeResampleCanvas(const CompositionRule& rule, std::int32_t width, std::int32_t height,
                        std::uint16_t bits, Dib& out, ScaleJob& job, bool& drawn) {
  drawn = false;
  job = ScaleJob{};
  if (!CreateDib(bits, static_cast<std::uint32_t>(rule.canvasWidth),
                 static_cast<std::uint32_t>(rule.canvasHeight), false, 0x00, out)) {
    return false;
  }
  std::int32_t x = 0, y = 0, scaledWidth = 0, scaledHeight = 0;
  // The copy's own outcome does not decide the request: a rectangle clipped
  // away entirely leaves the cleared canvas.
  drawn = ScaleWithin32(rule.offsetX, rule.scaleXNum, rule.scaleXDen, x) &&
          ScaleWithin32(rule.offsetY, rule.scaleYNum, rule.scaleYDen, y) &&
          ScaleWithin32(width, rule.scaleXNum, rule.scaleXDen, scaledWidth) &&
          ScaleWithin32(height, rule.scaleYNum, rule.scaleYDen, scaledHeight) &&
          PrepareScaleJobFor(width, height, bits, out, 0, 0, width, height, x, y, scaledWidth,
                             scaledHeight, job);
  // The canvas is cleared first unless the copy writes every byte of it: a
  // 32-bit canvas (rows without padding) every pixel of which it covers.
  const bool coversAll = drawn && DibBitsPerPixel(out) == 32 && job.left == 0 &&
                         job.right == DibWidth(out) && job.firstRow == 0 &&
                         job.lastRow == DibHeight(out) - 1;
  if (!coversAll) {
    std::memset(DibPixels(out), 0,
                static_cast<std::size_t>(
                    DibStride(static_cast<std::uint32_t>(DibWidth(out)), DibBitsPerPixel(out)) *
                    static_cast<std::uint32_t>(DibHeight(out))));
  }
  return true;
}

}  // namespace vesmar
