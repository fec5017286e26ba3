// The rows of a bilinear scaled copy once both rectangles are settled, in 8.8
// fixed point: the plain loop for every depth pair, which is the reference,
// and the SSE2 loop for 32-bit to 32-bit, which gives the same bytes; and the
// same rows one at a time, for a caller that holds only the two source rows
// each output row reads.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bitmap/bilinear.h"
#include "bitmap/dib.h"
#include "platform/cpu_features.h"

namespace vesmar {

struct ScaleJob {
  const std::uint8_t* srcPixels;
  std::size_t srcStride;
  std::int32_t srcX, srcY, srcWidth, srcHeight;  // source rectangle, y from the bottom
  std::uint8_t* dstPixels;
  std::size_t dstStride;
  std::int32_t firstRow, lastRow;  // storage rows of the clipped rectangle, inclusive
  std::int32_t left, right;        // columns of the clipped rectangle, right exclusive
  std::int32_t stepX, stepY;       // 8.8 fixed point
  std::int32_t startU, startV;     // accumulators at the first pixel and row
};

// Checks the rectangles and clips the destination one to the picture as
// ScaleDibBilinear does; false when nothing is to be drawn.
bool PrepareScaleJob(const Dib& source, const Dib& destination, std::int32_t srcX,
                     std::int32_t srcY, std::int32_t srcWidth, std::int32_t srcHeight,
                     std::int32_t dstX, std::int32_t dstY, std::int32_t dstWidth,
                     std::int32_t dstHeight, ScaleJob& job);

// The same for a source picture known by its size and depth alone, whose
// rows the caller hands to a ScaleRowFunction (srcPixels and srcStride stay
// unset).
bool PrepareScaleJobFor(std::int32_t srcPictureWidth, std::int32_t srcPictureHeight,
                        std::uint16_t srcBits, const Dib& destination, std::int32_t srcX,
                        std::int32_t srcY, std::int32_t srcWidth, std::int32_t srcHeight,
                        std::int32_t dstX, std::int32_t dstY, std::int32_t dstWidth,
                        std::int32_t dstHeight, ScaleJob& job);

// What storage row `row` of the destination (firstRow to lastRow) reads: the
// source storage rows `near` and `far` (inside the source rectangle, far the
// one above near or near itself at the rectangle's edge) and far's weight.
struct ScaleRowSource {
  std::int32_t near = 0;
  std::int32_t far = 0;
  std::int32_t fy = 0;
};
inline ScaleRowSource ScaleRowSourceOf(const ScaleJob& job, std::int32_t row) {
  const std::int32_t v = job.startV + (row - job.firstRow) * job.stepY;
  const std::int32_t r = v >> 8;
  const std::int32_t r2 = r + 1 < job.srcHeight ? r + 1 : r;
  return {job.srcY + r, job.srcY + r2, v & 0xFF};
}

// One destination row of the job: `near` and `far` the starts of the source
// rows ScaleRowSourceOf names, `out` the start of the destination row.
using ScaleRowFunction = void (*)(const ScaleJob& job, const std::uint8_t* near,
                                  const std::uint8_t* far, std::int32_t fy, std::uint8_t* out);
// The row ScaleDibBilinear takes for the depth pair (the vector one where the
// processor has it); null for a depth other than 24 or 32.
ScaleRowFunction ScaleRowFunctionFor(std::uint16_t srcBits, std::uint16_t dstBits);

// Sets the job's srcPixels and srcStride to `source`'s rows.
void SetScaleJobSource(const Dib& source, ScaleJob& job);

// Every row of a job whose srcPixels and srcStride are set, with `scaleRow`.
void ScaleJobRows(const ScaleJob& job, ScaleRowFunction scaleRow);

// One output pixel from the source rows `near` and `far` at accumulator `u`,
// `fy` of the way from near to far. Only the three colour channels are
// interpolated unless both sides carry alpha.
template <int SrcBytes, int DstBytes>
inline void ScalePixel(const std::uint8_t* near, const std::uint8_t* far, std::int32_t u,
                       std::int32_t srcWidth, std::int32_t fy, std::uint8_t* out) {
  constexpr int kChannels = (SrcBytes == 4 && DstBytes == 4) ? 4 : 3;
  const std::int32_t c = u >> 8;
  const std::int32_t fx = u & 0xFF;
  const std::int32_t c2 = c + 1 < srcWidth ? c + 1 : c;
  const std::uint8_t* a = near + static_cast<std::size_t>(c) * SrcBytes;
  const std::uint8_t* b = near + static_cast<std::size_t>(c2) * SrcBytes;
  const std::uint8_t* d = far + static_cast<std::size_t>(c) * SrcBytes;
  const std::uint8_t* e = far + static_cast<std::size_t>(c2) * SrcBytes;
  for (int ch = 0; ch < kChannels; ++ch) {
    out[ch] = static_cast<std::uint8_t>(BilinearChannel(a, b, d, e, ch, fx, fy));
  }
  if constexpr (DstBytes == 4 && SrcBytes == 3) out[3] = 255;
}

void ScaleRows44Plain(const ScaleJob& job);
#if VESMAR_SSE2_CODE
void ScaleRows44Sse2(const ScaleJob& job);
void ScaleRow44Sse2(const ScaleJob& job, const std::uint8_t* near, const std::uint8_t* far,
                    std::int32_t fy, std::uint8_t* out);
#endif

}  // namespace vesmar
