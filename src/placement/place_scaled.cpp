// The scaled placement paths: bilinear sampling in 8.8 fixed point with
// arithmetic shifts, source rows counted from the bottom edge. The
// destination is walked bottom-up, accumulating the steps by addition.
#include <algorithm>

#include "bitmap/bilinear.h"
#include "placement/place_pixel_ops.h"
#include "placement/place_pixels.h"
#include "platform/failure_reason.h"

namespace vesmar {
namespace {

// A clipped placement ready to walk: PrepareScaled fills it once every check has passed, and
// WalkScaled only reads it. Strides are in bytes. The source extents stay in it because neighbour
// samples are clamped to them, and the start values already account for clipped columns and rows,
// so the walk needs no clip test.
struct ScaledJob {
  const std::uint8_t* source;
  std::size_t srcStride;
  std::int32_t srcX, srcHeight, srcY, srcExtW, srcExtH;
  std::uint8_t* destination;
  std::size_t dstStride;
  std::int32_t x0, x1;          // visible columns, x1 exclusive
  std::int32_t firstRow, rows;  // memory row of the bottom visible row, row count
  std::int32_t stepX, stepY;    // 8.8 fixed point
  std::int32_t startU, startV;
};

// Checks, clips and precomputes without touching a pixel, so a refusal leaves the destination as
// it was. The extents are proved positive first because the steps divide by them, and the source
// bounds are compared by subtraction because adding corner and extent could overflow.
bool PrepareScaled(const PlaceRequest& r, ScaledJob& job) {
  if (r.srcWidth <= 0 || r.srcHeight <= 0 || r.dstWidth <= 0 || r.dstHeight <= 0 ||
      r.srcExtW <= 0 || r.srcExtH <= 0 || r.dstExtW <= 0 || r.dstExtH <= 0) {
    return FailWith(FailureReason::ScaledToNothing);
  }
  // No clipping on the source side: the rectangle must lie inside it.
  if (r.srcX < 0 || r.srcY < 0 || r.srcX > r.srcWidth - r.srcExtW ||
      r.srcY > r.srcHeight - r.srcExtH) {
    return FailWith(FailureReason::CropOutsidePicture);
  }
  // Clipped in 64 bits, since corner plus extent can exceed 32. With dstX -2, dstExtW 8 and
  // dstWidth 4, columns 0 to 3 remain.
  const std::int64_t x0 = std::max<std::int64_t>(r.dstX, 0);
  const std::int64_t y0 = std::max<std::int64_t>(r.dstY, 0);
  const std::int64_t x1 = std::min<std::int64_t>(std::int64_t{r.dstX} + r.dstExtW, r.dstWidth);
  const std::int64_t y1 = std::min<std::int64_t>(std::int64_t{r.dstY} + r.dstExtH, r.dstHeight);
  if (x1 <= x0 || y1 <= y0) return FailWith(FailureReason::OutsidePicture);
  // Accumulators stay below extent x 256; keep that inside 32 bits.
  if (r.srcExtW > INT32_MAX / 256 || r.srcExtH > INT32_MAX / 256) {
    return FailWith(FailureReason::ScaleOverflow);
  }
  // Source distance per destination pixel, rounded down: 4 source columns over 8 destination
  // columns give 1024 / 8 = 128, half a pixel. Rounding down keeps the last sample inside the
  // extent, as (dstExtW - 1) * stepX is less than srcExtW * 256.
  const std::int64_t stepX = std::int64_t{r.srcExtW} * 256 / r.dstExtW;
  const std::int64_t stepY = std::int64_t{r.srcExtH} * 256 / r.dstExtH;

  job.source = r.source;
  job.srcStride = static_cast<std::size_t>(r.srcWidth) * (r.srcBpp / 8u);
  job.srcX = r.srcX;
  job.srcY = r.srcY;
  job.srcHeight = r.srcHeight;
  job.srcExtW = r.srcExtW;
  job.srcExtH = r.srcExtH;
  job.destination = r.destination;
  job.dstStride = static_cast<std::size_t>(DestinationStride(r.dstWidth, r.dstBpp));
  job.x0 = static_cast<std::int32_t>(x0);
  job.x1 = static_cast<std::int32_t>(x1);
  // Picture row y lies in memory row dstHeight - 1 - y, so the lowest visible row, y1 - 1, is the
  // first one in memory.
  job.firstRow = static_cast<std::int32_t>(r.dstHeight - y1);
  job.rows = static_cast<std::int32_t>(y1 - y0);
  job.stepX = static_cast<std::int32_t>(stepX);
  job.stepY = static_cast<std::int32_t>(stepY);
  // Columns cut at the left still advance the sampling: 2 cut columns at step 128 start at 256,
  // source column 1.
  job.startU = static_cast<std::int32_t>((x0 - r.dstX) * stepX);
  // The walk starts at the bottom, so rows cut there are skipped here, while rows cut at the top
  // merely shorten the row count.
  job.startV = static_cast<std::int32_t>((std::int64_t{r.dstY} + r.dstExtH - y1) * stepY);
  return true;
}

// Computes kChannels interpolated source channels per destination pixel and
// hands them to `pixel`.
template <int SrcBytes, int DstBytes, int kChannels, typename Pixel>
void WalkScaled(const ScaledJob& job, Pixel pixel) {
  // Locals, not job fields: byte stores may alias anything, so fields read in
  // the loop would be reloaded after every store.
  const std::int32_t x0 = job.x0, x1 = job.x1, stepX = job.stepX, startU = job.startU;
  const std::int32_t lastColumn = job.srcExtW - 1, lastRow = job.srcExtH - 1;
  const std::size_t srcStride = job.srcStride, dstStride = job.dstStride;
  // Row 0 of the source rectangle, counted up from the bottom edge.
  const std::int32_t bottomRow = job.srcHeight - 1 - job.srcY;
  const std::uint8_t* source = job.source + static_cast<std::size_t>(job.srcX) * SrcBytes;
  std::int32_t v = job.startV;
  std::uint8_t* dstRow = job.destination + static_cast<std::size_t>(job.firstRow) * dstStride +
                         static_cast<std::size_t>(x0) * DstBytes;
  for (std::int32_t row = 0; row < job.rows; ++row, v += job.stepY, dstRow += dstStride) {
    // The high bits select the row and the low 8 weight its neighbour: v = 384 gives row 1 and
    // weight 128, halfway to row 2.
    const std::int32_t iy = v >> 8;
    const std::int32_t wy = v & 255;
    // The last row is its own neighbour, so sampling never reads past the source rectangle.
    const std::int32_t iy1 = iy < lastRow ? iy + 1 : iy;
    // Since iy counts upwards, next is the row above top in the picture and one stride lower in
    // memory. PrepareScaled's bounds keep both row indexes from going negative.
    const std::uint8_t* top = source + static_cast<std::size_t>(bottomRow - iy) * srcStride;
    const std::uint8_t* next = source + static_cast<std::size_t>(bottomRow - iy1) * srcStride;
    std::uint8_t* d = dstRow;
    std::int32_t u = startU;
    for (std::int32_t x = x0; x < x1; ++x, u += stepX, d += DstBytes) {
      const std::int32_t ix = u >> 8;
      const std::int32_t wx = u & 255;
      const std::int32_t ix1 = ix < lastColumn ? ix + 1 : ix;
      const std::uint8_t* a = top + static_cast<std::size_t>(ix) * SrcBytes;
      const std::uint8_t* b = top + static_cast<std::size_t>(ix1) * SrcBytes;
      const std::uint8_t* c = next + static_cast<std::size_t>(ix) * SrcBytes;
      const std::uint8_t* e = next + static_cast<std::size_t>(ix1) * SrcBytes;
      std::int32_t value[4] = {0, 0, 0, 255};
      for (int ch = 0; ch < kChannels; ++ch) {
        value[ch] = BilinearChannel(a, b, c, e, ch, wx, wy);
      }
      pixel(value, d);
    }
  }
}

template <int SrcBytes, int DstBytes>
void ScaleCopyRect(const ScaledJob& job) {
  // Alpha is interpolated only when both sides store it; otherwise ConvertPixel drops it or writes
  // 255.
  constexpr int kChannels = (SrcBytes == 4 && DstBytes == 4) ? 4 : 3;
  WalkScaled<SrcBytes, DstBytes, kChannels>(
      job, [](const std::int32_t* s, std::uint8_t* d) { ConvertPixel<SrcBytes, DstBytes>(s, d); });
}

template <int DstBytes>
void ScaleBlendRect(const ScaledJob& job) {
  // All four channels are needed even for a 24-bit destination, because the interpolated alpha
  // weights the colours: source 200 over 100 at alpha 128 gives (25600 + 12700) >> 8 = 149.
  WalkScaled<4, DstBytes, 4>(
      job, [](const std::int32_t* s, std::uint8_t* d) { BlendPixel<DstBytes>(s, d); });
}

}  // namespace

bool ScaledCopy(const PlaceRequest& request) {
  if (request.source == nullptr || request.destination == nullptr) return false;
  // Checked before the job is prepared, so the strides and the four cases below deal only with 3
  // or 4 bytes per pixel.
  if (!IsDibDepth(request.srcBpp) || !IsDibDepth(request.dstBpp)) {
    return FailWith(FailureReason::UndrawableDepth);
  }
  ScaledJob job{};
  if (!PrepareScaled(request, job)) return false;
  const bool src32 = request.srcBpp == 32, dst32 = request.dstBpp == 32;
  // The two flags make exactly one of these four conditions true, so the rectangle is walked once.
  if (!src32 && !dst32) ScaleCopyRect<3, 3>(job);
  if (!src32 && dst32) ScaleCopyRect<3, 4>(job);
  if (src32 && !dst32) ScaleCopyRect<4, 3>(job);
  if (src32 && dst32) ScaleCopyRect<4, 4>(job);
  return true;
}

bool ScaledBlend(const PlaceRequest& request) {
  if (request.source == nullptr || request.destination == nullptr) return false;
  if (request.srcBpp != 32 || !IsDibDepth(request.dstBpp)) {
    return FailWith(FailureReason::UndrawableDepth);
  }
  ScaledJob job{};
  if (!PrepareScaled(request, job)) return false;
  // Only 24 and 32 bits get past the depth check, so the other branch is the 32-bit one.
  if (request.dstBpp == 24) {
    ScaleBlendRect<3>(job);
  } else {
    ScaleBlendRect<4>(job);
  }
  return true;
}

}  // namespace vesmar
