// The CZ image header: the 15-byte base, the 13-byte extension and the 8-byte
// tail, and the palette of 8-bit images. Parsing reads through one bounded
// reader and validates only what decoding relies on.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vesmar {

inline constexpr std::size_t kCzBaseHeaderSize = 15;
inline constexpr std::size_t kCzExtensionSize = 13;
inline constexpr std::size_t kCzTailSize = 8;
inline constexpr std::size_t kCzPaletteSize = 1024;

enum CzFormat : std::int32_t { Cz0 = 0, Cz1 = 1, Cz2 = 2, Cz3 = 3, Cz4 = 4, NotCz = 5 };

struct CzHeader {
  // Base header, bytes 0 to 14.
  std::uint8_t magic[4] = {};
  std::uint32_t headerLength = 0;  // only its thresholds 16 and 29 matter
  std::uint16_t width = 0;         // 1 to 19,999
  std::uint16_t height = 0;        // 1 to 19,999
  std::uint16_t bitsPerPixel = 0;  // 8, 24 or 32 (above 32 taken as 8)
  // Extension, bytes 15 to 27, when headerLength >= 16.
  std::uint16_t offsetX = 0;
  std::uint16_t offsetY = 0;
  std::uint16_t cropWidth = 0;
  std::uint16_t cropHeight = 0;
  std::uint16_t boundsWidth = 0;
  std::uint16_t boundsHeight = 0;
  // Tail, bytes 28 to 35, when the extension is present and headerLength >= 29.
  std::uint16_t tailValue = 0;
  bool hasExtension = false;
  bool hasTail = false;
};

struct CzPalette {
  std::uint8_t rgba[256][4] = {};  // R, G, B, A as stored
};

CzFormat CzFormatOf(const std::uint8_t* firstFour);

// Copies `count` bytes at `position` and advances; fails without copying when
// fewer remain (or length is 0).
bool ReadBounded(const std::uint8_t* data, std::size_t length, void* destination, std::size_t count,
                 std::size_t& position);

// The 15-byte base header only: size 1..19,999, a CZ0-CZ4 magic, depth 8, 24
// or 32 (above 32 is taken as 8). Clears the record first.
bool ParseCzHeader(const std::uint8_t* data, std::size_t length, std::size_t& position,
                   CzHeader& header);
// Base header, extension, tail and palette; on success `position` marks the
// payload. On failure header and palette are cleared.
bool ReadCzHeader(const std::uint8_t* data, std::size_t length, std::size_t& position,
                  CzHeader& header, CzPalette& palette);

// Whether the header announces an extension the decoder reads (headerLength 16
// or more, and not CZ2, whose header the decoder never reads past the base).
bool CzHasExtension(const CzHeader& header);

}  // namespace vesmar
