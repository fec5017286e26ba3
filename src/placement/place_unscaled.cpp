// The unscaled placement paths: clip against both images, then copy or blend
// pixel for pixel, one row function for the depth pair (fixed in it at
// compile time), which a decode that hands out rows also places with.
#include "placement/blend_row.h"
#include "placement/copy_row.h"
#include "placement/place_pixel_ops.h"
#include "placement/place_pixels.h"
#include "platform/failure_reason.h"

namespace vesmar {
namespace {

// A clipped rectangle ready to walk.
struct UnscaledJob {
  const std::uint8_t* source;
  std::size_t srcStride;
  std::uint8_t* destination;
  std::size_t dstStride;
  std::int32_t srcX, srcY, dstX, dstY, w, h, dstHeight;
};

bool ClipUnscaled(const PlaceRequest& r, UnscaledJob& job) {
  UnscaledRect rect;
  if (!ClipUnscaledRect(r, rect)) return FailWith(FailureReason::OutsidePicture);
  job.source = r.source;
  job.srcStride = static_cast<std::size_t>(r.srcWidth) * (r.srcBpp / 8u);
  job.destination = r.destination;
  job.dstStride = static_cast<std::size_t>(DestinationStride(r.dstWidth, r.dstBpp));
  job.srcX = rect.srcX;
  job.srcY = rect.srcY;
  job.dstX = rect.dstX;
  job.dstY = rect.dstY;
  job.w = rect.w;
  job.h = rect.h;
  job.dstHeight = r.dstHeight;
  return true;
}

// One row of each kind. Source and destination never overlap, which the
// restrict qualifiers let the compiler use.
template <int SrcBytes, int DstBytes>
void CopyRow(const std::uint8_t* __restrict s, std::uint8_t* __restrict d, std::int32_t w) {
  for (std::int32_t j = 0; j < w; ++j, s += SrcBytes, d += DstBytes) {
    ConvertPixel<SrcBytes, DstBytes>(s, d);
  }
}

// Walks the rectangle from its bottom row up, row starts computed once per row.
void WalkUnscaled(const UnscaledJob& job, std::size_t srcBytes, std::size_t dstBytes,
                  PlaceRowFunction row) {
  const std::size_t srcStride = job.srcStride, dstStride = job.dstStride;
  const std::uint8_t* source = job.source + static_cast<std::size_t>(job.srcX) * srcBytes;
  std::uint8_t* destination = job.destination + static_cast<std::size_t>(job.dstX) * dstBytes;
  const std::int32_t srcY = job.srcY, lastMemoryRow = job.dstHeight - 1 - job.dstY;
  for (std::int32_t i = job.h - 1; i >= 0; --i) {
    row(source + static_cast<std::size_t>(srcY + i) * srcStride,
        destination + static_cast<std::size_t>(lastMemoryRow - i) * dstStride, job.w);
  }
}

bool Place(const PlaceRequest& request, bool blend) {
  const PlaceRowFunction row = UnscaledRowFunction(request.srcBpp, request.dstBpp, blend);
  if (row == nullptr) return FailWith(FailureReason::UndrawableDepth);
  UnscaledJob job{};
  if (!ClipUnscaled(request, job)) return false;
  WalkUnscaled(job, request.srcBpp / 8u, request.dstBpp / 8u, row);
  return true;
}

}  // namespace

bool ClipUnscaledRect(const PlaceRequest& r, UnscaledRect& rect) {
  std::int32_t srcX = r.srcX, srcY = r.srcY, dstX = r.dstX, dstY = r.dstY;
  std::int32_t w = r.srcExtW, h = r.srcExtH;
  if (!ClipToLimits(r.srcWidth, r.srcHeight, srcX, srcY, w, h, dstX, dstY)) return false;
  if (!ClipToLimits(r.dstWidth, r.dstHeight, dstX, dstY, w, h, srcX, srcY)) return false;
  rect = {srcX, srcY, dstX, dstY, w, h};
  return true;
}

PlaceRowFunction UnscaledRowFunction(std::uint16_t srcBpp, std::uint16_t dstBpp, bool blend) {
  if (!IsDibDepth(srcBpp) || !IsDibDepth(dstBpp)) return nullptr;
  const bool src32 = srcBpp == 32, dst32 = dstBpp == 32;
  if (blend) {
    if (!src32) return nullptr;
    return dst32 ? ChooseBlendRow32() : BlendRow24Plain;
  }
  if (!src32 && !dst32) return CopyRow<3, 3>;
  if (!src32 && dst32) return CopyRow<3, 4>;
  if (src32 && !dst32) return CopyRow<4, 3>;
  return ChooseCopyRow32();
}

bool UnscaledCopy(const PlaceRequest& request) {
  if (request.source == nullptr || request.destination == nullptr) return false;
  return Place(request, false);
}

bool UnscaledBlend(const PlaceRequest& request) {
  if (request.source == nullptr || request.destination == nullptr) return false;
  return Place(request, true);
}

}  // namespace vesmar
