// The unscaled placement paths: clip against both images, then copy or blend
// pixel for pixel. The depth pair is fixed per loop at compile time.
#include "placement/blend_row.h"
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
template <int SrcBytes, int DstBytes, typename Row>
void WalkUnscaled(const UnscaledJob& job, Row row) {
  const std::size_t srcStride = job.srcStride, dstStride = job.dstStride;
  const std::uint8_t* source = job.source + static_cast<std::size_t>(job.srcX) * SrcBytes;
  std::uint8_t* destination = job.destination + static_cast<std::size_t>(job.dstX) * DstBytes;
  const std::int32_t srcY = job.srcY, lastMemoryRow = job.dstHeight - 1 - job.dstY;
  for (std::int32_t i = job.h - 1; i >= 0; --i) {
    row(source + static_cast<std::size_t>(srcY + i) * srcStride,
        destination + static_cast<std::size_t>(lastMemoryRow - i) * dstStride, job.w);
  }
}

template <int SrcBytes, int DstBytes>
void CopyRect(const UnscaledJob& job) {
  WalkUnscaled<SrcBytes, DstBytes>(job, CopyRow<SrcBytes, DstBytes>);
}

template <int DstBytes>
void BlendRect(const UnscaledJob& job) {
  WalkUnscaled<4, DstBytes>(job, DstBytes == 4 ? ChooseBlendRow32() : BlendRow24Plain);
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

bool UnscaledCopy(const PlaceRequest& request) {
  if (request.source == nullptr || request.destination == nullptr) return false;
  if (!IsDibDepth(request.srcBpp) || !IsDibDepth(request.dstBpp)) {
    return FailWith(FailureReason::UndrawableDepth);
  }
  UnscaledJob job{};
  if (!ClipUnscaled(request, job)) return false;
  const bool src32 = request.srcBpp == 32, dst32 = request.dstBpp == 32;
  if (!src32 && !dst32) CopyRect<3, 3>(job);
  if (!src32 && dst32) CopyRect<3, 4>(job);
  if (src32 && !dst32) CopyRect<4, 3>(job);
  if (src32 && dst32) CopyRect<4, 4>(job);
  return true;
}

bool UnscaledBlend(const PlaceRequest& request) {
  if (request.source == nullptr || request.destination == nullptr) return false;
  if (request.srcBpp != 32 || !IsDibDepth(request.dstBpp)) {
    return FailWith(FailureReason::UndrawableDepth);
  }
  UnscaledJob job{};
  if (!ClipUnscaled(request, job)) return false;
  if (request.dstBpp == 24) {
    BlendRect<3>(job);
  } else {
    BlendRect<4>(job);
  }
  return true;
}

}  // namespace vesmar
