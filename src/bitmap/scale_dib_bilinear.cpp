// Bilinear scaled copy of a rectangle of one Dib into a rectangle of another,
// in 8.8 fixed point with sign-propagating shifts so every byte is fixed. The
// depth pair is chosen once; each pair has its own plain inner loop, and
// 32-bit to 32-bit a vector one where the processor has SSE2.
#include <algorithm>

#include "bitmap/dib.h"
#include "bitmap/scale_rows.h"

namespace vesmar {
namespace {

// One destination row; SrcBytes and DstBytes are 3 or 4.
template <int SrcBytes, int DstBytes>
void ScaleRow(const ScaleJob& job, const std::uint8_t* near, const std::uint8_t* far,
              std::int32_t fy, std::uint8_t* out) {
  // Locals, not job fields: byte stores may alias anything, so fields read in
  // the loop would be reloaded after every store.
  const std::int32_t left = job.left, right = job.right, stepX = job.stepX;
  const std::int32_t srcWidth = job.srcWidth;
  // Moves both source rows to the rectangle's left column, because the accumulator counts columns
  // from there and not from the picture's edge. The output moves to the first column left after
  // clipping.
  near += static_cast<std::size_t>(job.srcX) * SrcBytes;
  far += static_cast<std::size_t>(job.srcX) * SrcBytes;
  out += static_cast<std::size_t>(left) * DstBytes;
  std::int32_t u = job.startU;
  // Doubling a 2-pixel row to 4 gives stepX 128, so u runs 0, 128, 256, 384: columns 0 and 1, each
  // sampled at fraction 0 and then at one half. At 384 there is no column 2, so ScalePixel blends
  // column 1 with itself.
  for (std::int32_t x = left; x < right; ++x, u += stepX, out += DstBytes) {
    ScalePixel<SrcBytes, DstBytes>(near, far, u, srcWidth, fy, out);
  }
}

}  // namespace

// Walks storage rows, bottom row of the picture first. The job needs its source pointer and stride
// set, and scaleRow must match both depths.
void ScaleJobRows(const ScaleJob& job, ScaleRowFunction scaleRow) {
  for (std::int32_t row = job.firstRow; row <= job.lastRow; ++row) {
    const ScaleRowSource source = ScaleRowSourceOf(job, row);
    scaleRow(job, job.srcPixels + static_cast<std::size_t>(source.near) * job.srcStride,
             job.srcPixels + static_cast<std::size_t>(source.far) * job.srcStride, source.fy,
             job.dstPixels + static_cast<std::size_t>(row) * job.dstStride);
  }
}

bool PrepareScaleJobFor(std::int32_t srcPictureWidth, std::int32_t srcPictureHeight,
                        std::uint16_t srcBits, const Dib& destination, std::int32_t srcX,
                        std::int32_t srcY, std::int32_t srcWidth, std::int32_t srcHeight,
                        std::int32_t dstX, std::int32_t dstY, std::int32_t dstWidth,
                        std::int32_t dstHeight, ScaleJob& job) {
  // Cleared first, so a refused job holds null pointers and zero extents.
  job = ScaleJob{};
  if (!DibLayoutFits(destination)) return false;
  const std::uint16_t dstBits = DibBitsPerPixel(destination);
  if (!IsDibDepth(srcBits) || !IsDibDepth(dstBits)) return false;
  const std::int32_t dstPictureWidth = DibWidth(destination);
  const std::int32_t dstPictureHeight = DibHeight(destination);
  // Negative heights are refused too, since the row arithmetic below assumes bottom-up storage.
  if (srcPictureWidth <= 0 || srcPictureHeight <= 0 || dstPictureWidth <= 0 ||
      dstPictureHeight <= 0) {
    return false;
  }
  if (srcWidth <= 0 || srcHeight <= 0 || dstWidth <= 0 || dstHeight <= 0) return false;
  // Unlike the destination, the source rectangle is never clipped: one that sticks out is refused.
  // The sums are 64-bit because x plus width may not fit 32.
  if (srcX < 0 || srcY < 0 || std::int64_t{srcX} + srcWidth > srcPictureWidth ||
      std::int64_t{srcY} + srcHeight > srcPictureHeight) {
    return false;
  }

  const std::int64_t left = std::max<std::int64_t>(dstX, 0);
  const std::int64_t top = std::max<std::int64_t>(dstY, 0);
  const std::int64_t right = std::min<std::int64_t>(std::int64_t{dstX} + dstWidth, dstPictureWidth);
  const std::int64_t bottom =
      std::min<std::int64_t>(std::int64_t{dstY} + dstHeight, dstPictureHeight);
  if (right - left <= 0 || bottom - top <= 0) return false;

  // The source extents are at most the picture sizes, which the block bounds,
  // so the steps and accumulators stay well inside 32 bits.
  const std::int64_t stepX = std::int64_t{srcWidth} * 256 / dstWidth;
  // Both steps round down, which keeps the last sample inside the source. From 3 pixels to 7 the
  // step is 768 / 7 = 109, and the last one reads 6 * 109 = 654, column 2.
  const std::int64_t stepY = std::int64_t{srcHeight} * 256 / dstHeight;
  // Columns clipped off the left still count, so clipping does not shift the image: with dstX -10
  // and a step of 128 the start is 1280, source column 5.
  const std::int64_t startU = (left - dstX) * stepX;
  // Rows are stored bottom-up, so the vertical start skips what was clipped off the bottom edge,
  // not the top.
  const std::int64_t startV = (std::int64_t{dstY} + dstHeight - bottom) * stepY;
  // Tested while still 64-bit, before the narrowing below. With each at most half the range, a
  // start plus one step still fits 32 bits.
  if (stepX > INT32_MAX / 2 || stepY > INT32_MAX / 2 || startU > INT32_MAX / 2 ||
      startV > INT32_MAX / 2) {
    return false;
  }

  job.srcX = srcX;
  job.srcY = srcY;
  job.srcWidth = srcWidth;
  job.srcHeight = srcHeight;
  job.dstPixels = DibPixels(destination);
  job.dstStride =
      static_cast<std::size_t>(DibStride(static_cast<std::uint32_t>(dstPictureWidth), dstBits));
  // Turns top-based edges into storage rows: in a picture 100 high, top 10 and bottom 30 become
  // rows 70 to 89.
  job.firstRow = static_cast<std::int32_t>(dstPictureHeight - bottom);
  job.lastRow = static_cast<std::int32_t>(dstPictureHeight - top - 1);
  job.left = static_cast<std::int32_t>(left);
  job.right = static_cast<std::int32_t>(right);
  job.stepX = static_cast<std::int32_t>(stepX);
  job.stepY = static_cast<std::int32_t>(stepY);
  job.startU = static_cast<std::int32_t>(startU);
  job.startV = static_cast<std::int32_t>(startV);

  return true;
}

bool PrepareScaleJob(const Dib& source, const Dib& destination, std::int32_t srcX,
                     std::int32_t srcY, std::int32_t srcWidth, std::int32_t srcHeight,
                     std::int32_t dstX, std::int32_t dstY, std::int32_t dstWidth,
                     std::int32_t dstHeight, ScaleJob& job) {
  // Needed here as well, because a bad source returns before PrepareScaleJobFor clears the job.
  job = ScaleJob{};
  if (!DibLayoutFits(source)) return false;
  const std::uint16_t srcBits = DibBitsPerPixel(source);
  const std::int32_t srcPictureWidth = DibWidth(source);
  if (!PrepareScaleJobFor(srcPictureWidth, DibHeight(source), srcBits, destination, srcX, srcY,
                          srcWidth, srcHeight, dstX, dstY, dstWidth, dstHeight, job)) {
    return false;
  }
  SetScaleJobSource(source, job);
  return true;
}

// Borrows the source's pixels without copying or checking them, so the source must have passed
// DibLayoutFits and its block must outlive the job.
void SetScaleJobSource(const Dib& source, ScaleJob& job) {
  job.srcPixels = DibPixels(source);
  job.srcStride = static_cast<std::size_t>(
      DibStride(static_cast<std::uint32_t>(DibWidth(source)), DibBitsPerPixel(source)));
}

ScaleRowFunction ScaleRowFunctionFor(std::uint16_t srcBits, std::uint16_t dstBits) {
  if (srcBits == 24 && dstBits == 24) return ScaleRow<3, 3>;
  if (srcBits == 24 && dstBits == 32) return ScaleRow<3, 4>;
  if (srcBits == 32 && dstBits == 24) return ScaleRow<4, 3>;
  if (srcBits == 32 && dstBits == 32) {
#if VESMAR_SSE2_CODE
    // The compile-time switch only says the vector row was built; the processor is asked at run
    // time, and the plain row serves when it lacks SSE2.
    if (HasSse2()) return ScaleRow44Sse2;
#endif
    return ScaleRow<4, 4>;
  }
  return nullptr;
}

void ScaleRows44Plain(const ScaleJob& job) {
  ScaleJobRows(job, ScaleRow<4, 4>);
}

#if VESMAR_SSE2_CODE
// Makes no processor check of its own, so the caller must know that SSE2 is present.
void ScaleRows44Sse2(const ScaleJob& job) {
  ScaleJobRows(job, ScaleRow44Sse2);
}
#endif

bool ScaleDibBilinear(const Dib& source, Dib& destination, std::int32_t srcX, std::int32_t srcY,
                      std::int32_t srcWidth, std::int32_t srcHeight, std::int32_t dstX,
                      std::int32_t dstY, std::int32_t dstWidth, std::int32_t dstHeight) {
  ScaleJob job;
  if (!PrepareScaleJob(source, destination, srcX, srcY, srcWidth, srcHeight, dstX, dstY, dstWidth,
                       dstHeight, job)) {
    return false;
  }
  // The row function cannot be null here, since PrepareScaleJob has already refused depths other
  // than 24 and 32. Until this call the destination's pixels are untouched, so a false return
  // leaves them as they were.
  ScaleJobRows(job, ScaleRowFunctionFor(DibBitsPerPixel(source), DibBitsPerPixel(destination)));
  return true;
}

}  // namespace vesmar
