// The unscaled placement paths: clip against both images, then copy or blend
// pixel for pixel. The depth pair is fixed per loop at compile time.
#include "cz/place_pixel_ops.h"
#include "cz/place_pixels.h"

namespace vesmar {
namespace {

// A clipped rectangle ready to walk.
struct UnscaledJob {
  const std::uint8_t* source;
  std::size_t srcStride;
  std::uint8_t* destination;
  std::size_t dstStride;
  // Positions and size in pixels after clipping. `dstHeight` is the full height of the
  // destination, needed to turn its rows upside down.
  std::int32_t srcX, srcY, dstX, dstY, w, h, dstHeight;
};

bool ClipUnscaled(const PlaceRequest& r, UnscaledJob& job) {
  std::int32_t srcX = r.srcX, srcY = r.srcY, dstX = r.dstX, dstY = r.dstY;
  std::int32_t w = r.srcExtW, h = r.srcExtH;
  // The second call swaps the roles of source and destination and works on the size the first one
  // left, so the final rectangle has to fit both images.
  if (!ClipToLimits(r.srcWidth, r.srcHeight, srcX, srcY, w, h, dstX, dstY)) return false;
  if (!ClipToLimits(r.dstWidth, r.dstHeight, dstX, dstY, w, h, srcX, srcY)) return false;
  job.source = r.source;
  // Source rows are packed without padding: 100 pixels at 24 bits take 300 bytes. The
  // destination's stride comes from DestinationStride instead.
  job.srcStride = static_cast<std::size_t>(r.srcWidth) * (r.srcBpp / 8u);
  job.destination = r.destination;
  job.dstStride = static_cast<std::size_t>(DestinationStride(r.dstWidth, r.dstBpp));
  job.srcX = srcX;
  job.srcY = srcY;
  job.dstX = dstX;
  job.dstY = dstY;
  job.w = w;
  job.h = h;
  job.dstHeight = r.dstHeight;
  return true;
}

// Walks the rectangle from its bottom row up; `Pixel` handles one pixel.
template <int SrcBytes, int DstBytes, typename Pixel>
void WalkUnscaled(const UnscaledJob& job, Pixel pixel) {
  // Source rows count from the top, destination rows from the bottom of the image. With dstHeight
  // 100, dstY 10 and h 20, source line i = 19 goes to memory row 70 and i = 0 to row 89, so
  // walking upwards through the source writes the destination in ascending order.
  for (std::int32_t i = job.h - 1; i >= 0; --i) {
    const std::uint8_t* s = job.source + static_cast<std::size_t>(job.srcY + i) * job.srcStride +
                            static_cast<std::size_t>(job.srcX) * SrcBytes;
    std::uint8_t* d = job.destination +
                      static_cast<std::size_t>(job.dstHeight - 1 - job.dstY - i) * job.dstStride +
                      static_cast<std::size_t>(job.dstX) * DstBytes;
    for (std::int32_t j = 0; j < job.w; ++j, s += SrcBytes, d += DstBytes) pixel(s, d);
  }
}

template <int SrcBytes, int DstBytes>
void CopyRect(const UnscaledJob& job) {
  WalkUnscaled<SrcBytes, DstBytes>(
      job, [](const std::uint8_t* s, std::uint8_t* d) { ConvertPixel<SrcBytes, DstBytes>(s, d); });
}

template <int DstBytes>
void BlendRect(const UnscaledJob& job) {
  // The source step is fixed at 4 bytes, which is why UnscaledBlend refuses any source that is not
  // 32-bit.
  WalkUnscaled<4, DstBytes>(
      job, [](const std::uint8_t* s, std::uint8_t* d) { BlendPixel<DstBytes>(s, d); });
}

}  // namespace

bool UnscaledCopy(const PlaceRequest& request) {
  if (request.source == nullptr || request.destination == nullptr) return false;
  if (!IsPlaceDepth(request.srcBpp) || !IsPlaceDepth(request.dstBpp)) return false;
  UnscaledJob job{};
  // Nothing has been written yet when clipping returns false.
  if (!ClipUnscaled(request, job)) return false;
  const bool src32 = request.srcBpp == 32, dst32 = request.dstBpp == 32;
  // Exactly one of the four conditions holds. A depth other than 32 is walked at 3 bytes a pixel,
  // so IsPlaceDepth must not admit further depths without a new case here.
  if (!src32 && !dst32) CopyRect<3, 3>(job);
  if (!src32 && dst32) CopyRect<3, 4>(job);
  if (src32 && !dst32) CopyRect<4, 3>(job);
  if (src32 && dst32) CopyRect<4, 4>(job);
  return true;
}

bool UnscaledBlend(const PlaceRequest& request) {
  if (request.source == nullptr || request.destination == nullptr) return false;
  if (request.srcBpp != 32 || !IsPlaceDepth(request.dstBpp)) return false;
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
