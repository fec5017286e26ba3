// The rows of a bilinear scaled copy once both rectangles are settled, in 8.8
// fixed point: the plain loop for every depth pair, which is the reference,
// and the SSE2 loop for 32-bit to 32-bit, which gives the same bytes.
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
#endif

}  // namespace vesmar
