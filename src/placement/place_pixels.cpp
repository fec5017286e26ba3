// Choosing the placement path, and the clipping the unscaled paths share.
#include "placement/place_pixels.h"

#include <cstdint>

namespace vesmar {

bool PlacePixels(const PlaceRequest& request) {
  const bool unscaled = request.srcExtW == request.dstExtW && request.srcExtH == request.dstExtH;
  // Only a 32-bit source has alpha to blend by; anything else is copied (and a
  // depth other than 24 or 32 fails in the copy paths).
  if (request.srcBpp == 32 && request.blend != 0) {
    return unscaled ? UnscaledBlend(request) : ScaledBlend(request);
  }
  return unscaled ? UnscaledCopy(request) : ScaledCopy(request);
}

bool ClipToLimits(std::int32_t limitWidth, std::int32_t limitHeight, std::int32_t& x,
                  std::int32_t& y, std::int32_t& w, std::int32_t& h, std::int32_t& otherX,
                  std::int32_t& otherY) {
  // Worked in 64 bits; a result that no longer fits 32 bits is refused.
  std::int64_t cx = x, cy = y, cw = w, ch = h, ox = otherX, oy = otherY;
  if (cx < 0) {
    ox -= cx;
    cw += cx;
    cx = 0;
  }
  if (limitWidth - cx < cw) cw = limitWidth - cx;
  if (cw <= 0) return false;
  if (cy < 0) {
    oy -= cy;
    ch += cy;
    cy = 0;
  }
  if (limitHeight - cy < ch) ch = limitHeight - cy;
  if (ch <= 0) return false;
  if (ox > INT32_MAX || oy > INT32_MAX) return false;
  x = static_cast<std::int32_t>(cx);
  y = static_cast<std::int32_t>(cy);
  w = static_cast<std::int32_t>(cw);
  h = static_cast<std::int32_t>(ch);
  otherX = static_cast<std::int32_t>(ox);
  otherY = static_cast<std::int32_t>(oy);
  return true;
}

}  // namespace vesmar
