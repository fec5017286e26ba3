// Reading and writing the two BMP headers at the front of a Dib block. The
// accessors trust the block's own headers; DibLayoutFits says whether those
// headers describe a pixel area that really lies inside the block.
#include <cstring>

#include "bitmap/dib.h"
#include "platform/byte_reader.h"

namespace vesmar {
namespace {

void PutU16(std::uint8_t* p, std::uint16_t value) {
  p[0] = static_cast<std::uint8_t>(value);
  p[1] = static_cast<std::uint8_t>(value >> 8);
}

// Shifting puts the low byte first whatever the host's byte order: 1000 (0x3E8) is stored as E8 03
// 00 00.
void PutU32(std::uint8_t* p, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Header offsets inside the block.
constexpr std::size_t kPixelOffsetAt = 10;
// These fields lie in the information header, so each is its offset there plus 14: 18, 22, 28 and
// 34. WriteDibInfoHeader writes at the same offsets without the 14, so the two must change
// together.
constexpr std::size_t kWidthAt = kDibFileHeaderSize + 4;
constexpr std::size_t kHeightAt = kDibFileHeaderSize + 8;
constexpr std::size_t kBitsAt = kDibFileHeaderSize + 14;
constexpr std::size_t kImageSizeAt = kDibFileHeaderSize + 20;

}  // namespace

std::int32_t DibWidth(const Dib& dib) {
  if (!dib.block) return 0;
  return static_cast<std::int32_t>(LoadU32Le(dib.block.Bytes() + kWidthAt));
}

// The sign is kept: DibLayoutFits and the flips work on the magnitude, while filling and scaling
// refuse a negative height.
std::int32_t DibHeight(const Dib& dib) {
  if (!dib.block) return 0;
  return static_cast<std::int32_t>(LoadU32Le(dib.block.Bytes() + kHeightAt));
}

std::uint16_t DibBitsPerPixel(const Dib& dib) {
  if (!dib.block) return 0;
  const std::uint8_t* p = dib.block.Bytes() + kBitsAt;
  return LoadU16Le(p);
}

std::uint32_t DibImageSize(const Dib& dib) {
  if (!dib.block) return 0;
  return LoadU32Le(dib.block.Bytes() + kImageSizeAt);
}

// Follows the offset stored in the header, unchecked, so DibLayoutFits has to pass before the
// pointer is used. Null for an empty Dib.
std::uint8_t* DibPixels(const Dib& dib) {
  if (!dib.block) return nullptr;
  return dib.block.Bytes() + LoadU32Le(dib.block.Bytes() + kPixelOffsetAt);
}

bool DibLayoutFits(const Dib& dib) {
  if (!dib.block) return false;
  const std::uint64_t blockSize = HostBlockSize(dib.block.Get());
  // A shorter block could not hold the header fields read below.
  if (blockSize < kDibPixelOffset) return false;
  const std::int64_t height = DibHeight(dib);
  const std::int32_t width = DibWidth(dib);
  if (width <= 0) return false;
  // The height is already 64-bit here, so even the lowest 32-bit value can be negated. Zero rows
  // pass, and the depth is not judged here; callers test it with IsDibDepth.
  const std::uint64_t rows = static_cast<std::uint64_t>(height < 0 ? -height : height);
  const std::uint64_t stride = DibStride(static_cast<std::uint32_t>(width), DibBitsPerPixel(dib));
  const std::uint64_t pixelOffset = LoadU32Le(dib.block.Bytes() + kPixelOffsetAt);
  // The offset is compared first so that the subtraction cannot wrap below zero.
  return pixelOffset <= blockSize && stride * rows <= blockSize - pixelOffset;
}

void WriteDibFileHeader(std::uint8_t* block, std::uint32_t imageSize) {
  std::memset(block, 0, kDibFileHeaderSize);
  block[0] = 'B';
  block[1] = 'M';
  // A 2 x 2 picture at 24 bits has a stride of 8 and 16 pixel bytes, so 70 is stored.
  PutU32(block + 2, imageSize + kDibPixelOffset);
  PutU32(block + kPixelOffsetAt, kDibPixelOffset);
}

void WriteDibInfoHeader(std::uint8_t* header, std::int32_t width, std::int32_t height,
                        std::uint16_t bitsPerPixel, std::uint32_t imageSize) {
  // Fields not set below stay zero, among them the compression, where zero means plain
  // uncompressed pixels.
  std::memset(header, 0, kDibInfoHeaderSize);
  PutU32(header, kDibInfoHeaderSize);
  PutU32(header + 4, static_cast<std::uint32_t>(width));
  PutU32(header + 8, static_cast<std::uint32_t>(height));
  PutU16(header + 12, 1);
  PutU16(header + 14, bitsPerPixel);
  PutU32(header + 20, imageSize);
}

void WriteDibHeaders(std::uint8_t* block, std::int32_t width, std::int32_t height,
                     std::uint16_t bitsPerPixel, std::uint32_t imageSize) {
  WriteDibFileHeader(block, imageSize);
  WriteDibInfoHeader(block + kDibFileHeaderSize, width, height, bitsPerPixel, imageSize);
}

}  // namespace vesmar
