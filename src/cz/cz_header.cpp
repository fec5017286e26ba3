// Parsing and validating a CZ header: the base fields every use needs, then
// the optional extension and tail, then the palette of 8-bit images. Nothing
// here looks at the payload.
#include <cstring>

#include "cz/cz_header.h"
#include "platform/little_endian.h"

namespace vesmar {
namespace {

constexpr std::uint16_t kMaxSide = 19999;

}  // namespace

bool ParseCzHeader(const std::uint8_t* data, std::size_t length, std::size_t& position,
                   CzHeader& header) {
  header = {};
  if (data == nullptr || length < kCzBaseHeaderSize) return false;
  std::uint8_t base[kCzBaseHeaderSize];
  if (!ReadBounded(data, length, base, sizeof base, position)) return false;
  std::memcpy(header.magic, base, 4);
  header.headerLength = LoadU32Le(base + 4);
  header.width = LoadU16Le(base + 8);
  header.height = LoadU16Le(base + 10);
  header.bitsPerPixel = LoadU16Le(base + 12);
  const bool sizeOk = header.width >= 1 && header.width <= kMaxSide && header.height >= 1 &&
                      header.height <= kMaxSide;
  if (!sizeOk || CzFormatOf(header.magic) == NotCz) {
    header = {};
    return false;
  }
  if (header.bitsPerPixel > 32) {
    header.bitsPerPixel = 8;
    return true;
  }
  if (header.bitsPerPixel != 8 && header.bitsPerPixel != 24 && header.bitsPerPixel != 32) {
    header = {};
    return false;
  }
  return true;
}

bool ReadCzHeader(const std::uint8_t* data, std::size_t length, std::size_t& position,
                  CzHeader& header, CzPalette& palette) {
  palette = {};
  if (!ParseCzHeader(data, length, position, header)) return false;
  if (CzHasExtension(header)) {
    std::uint8_t ext[kCzExtensionSize];
    if (!ReadBounded(data, length, ext, sizeof ext, position)) {
      header = {};
      return false;
    }
    header.hasExtension = true;
    header.offsetX = LoadU16Le(ext + 1);
    header.offsetY = LoadU16Le(ext + 3);
    header.cropWidth = LoadU16Le(ext + 5);
    header.cropHeight = LoadU16Le(ext + 7);
    header.boundsWidth = LoadU16Le(ext + 9);
    header.boundsHeight = LoadU16Le(ext + 11);
    if (header.headerLength >= 29) {
      std::uint8_t tail[kCzTailSize];
      if (!ReadBounded(data, length, tail, sizeof tail, position)) {
        header = {};
        return false;
      }
      header.hasTail = true;
      header.tailValue = LoadU16Le(tail + 2);
    }
  }
  if (header.bitsPerPixel == 8 &&
      !ReadBounded(data, length, palette.rgba, sizeof palette.rgba, position)) {
    header = {};
    palette = {};
    return false;
  }
  return true;
}

bool CzHasExtension(const CzHeader& header) {
  return header.headerLength >= 16 && CzFormatOf(header.magic) != Cz2;
}

}  // namespace vesmar
