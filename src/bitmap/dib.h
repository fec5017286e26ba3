// A picture held as a complete BMP file in one fixed host block: 14-byte file
// header, 40-byte information header, bottom-up rows padded to 4 bytes, 24 or
// 32 bits per pixel, no palette. The block can go to the host unchanged.
#pragma once

#include <cstdint>

#include "platform/failure_reason.h"
#include "platform/host_memory.h"

namespace vesmar {

inline constexpr std::uint32_t kDibFileHeaderSize = 14;
inline constexpr std::uint32_t kDibInfoHeaderSize = 40;
inline constexpr std::uint32_t kDibPixelOffset = 54;
inline constexpr std::uint32_t kDibMaxSide = 20000;  // CreateDib's limit on width and height

struct Dib {
  HostBlock block;  // the whole BMP file; empty when there is no picture
};

// A rectangle fill; y counts from the top row, color is B, G, R, A from the
// low byte up.
struct FillRect {
  std::uint32_t color = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// The depths a Dib holds and every bitmap operation and placement works in.
constexpr bool IsDibDepth(std::int64_t bitsPerPixel) {
  return bitsPerPixel == 24 || bitsPerPixel == 32;
}

// Bytes in one row of pixels: ((width * bitsPerPixel + 31) / 32) * 4, in 64
// bits so that no width can wrap it.
inline std::uint64_t DibStride(std::uint64_t width, std::uint32_t bitsPerPixel) {
  return (width * bitsPerPixel + 31) / 32 * 4;
}

// The pixel bytes of the Dib CreateDib makes; false for a depth other than 24
// or 32 or a side outside 1 to kDibMaxSide, which it refuses.
inline bool NewDibImageSize(std::uint16_t bitsPerPixel, std::uint32_t width, std::uint32_t height,
                            std::uint32_t& imageSize) {
  imageSize = 0;
  if (!IsDibDepth(bitsPerPixel)) return FailWith(FailureReason::UndrawableDepth);
  if (width < 1 || height < 1) return FailWith(FailureReason::BitmapEmpty);
  if (width > kDibMaxSide || height > kDibMaxSide) return FailWith(FailureReason::BitmapTooLarge);
  // At most 20000 * 20000 * 4 + 54 bytes, which fits 32 bits.
  imageSize = static_cast<std::uint32_t>(DibStride(width, bitsPerPixel) * height);
  return true;
}

// Header fields of an existing Dib.
std::int32_t DibWidth(const Dib& dib);
std::int32_t DibHeight(const Dib& dib);
std::uint16_t DibBitsPerPixel(const Dib& dib);
std::uint32_t DibImageSize(const Dib& dib);
std::uint8_t* DibPixels(const Dib& dib);

// True when the headers describe a pixel area (at the stored pixel offset,
// stride x |height| bytes) that lies inside the block. Every operation on a
// given Dib checks this before touching pixels.
bool DibLayoutFits(const Dib& dib);

// The 14-byte file header alone ("BM", image size + 54, pixel offset 54).
void WriteDibFileHeader(std::uint8_t* block, std::uint32_t imageSize);
// The 40-byte information header alone, at `header`.
void WriteDibInfoHeader(std::uint8_t* header, std::int32_t width, std::int32_t height,
                        std::uint16_t bitsPerPixel, std::uint32_t imageSize);

// Writes the 14-byte file header and the 40-byte information header.
void WriteDibHeaders(std::uint8_t* block, std::int32_t width, std::int32_t height,
                     std::uint16_t bitsPerPixel, std::uint32_t imageSize);

bool CreateDib(std::uint16_t bitsPerPixel, std::uint32_t width, std::uint32_t height, bool fill,
               std::uint8_t fillByte, Dib& out);
bool FillDibRect(Dib& dib, const FillRect& rect);
void MirrorDibHorizontal(Dib& dib);
void FlipDibVertical(Dib& dib);
bool ScaleDibBilinear(const Dib& source, Dib& destination, std::int32_t srcX, std::int32_t srcY,
                      std::int32_t srcWidth, std::int32_t srcHeight, std::int32_t dstX,
                      std::int32_t dstY, std::int32_t dstWidth, std::int32_t dstHeight);

}  // namespace vesmar
