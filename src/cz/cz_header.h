// The CZ image header: the 15-byte base, the 13-byte extension and the 8-byte
// tail, and the palette of 8-bit images. One pass reads them through the bounded
// byte reader and validates only what decoding relies on.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vesmar {

inline constexpr std::size_t kCzBaseHeaderSize = 15;
inline constexpr std::size_t kCzExtensionSize = 13;
inline constexpr std::size_t kCzTailSize = 8;
inline constexpr std::size_t kCzPaletteSize = 1024;

// Where each field lies, from the file's first byte: read by ParseCzHeader,
// written by the encoder.
struct CzFieldAt {
  static constexpr std::size_t headerLength = 4;
  static constexpr std::size_t width = 8;
  static constexpr std::size_t height = 10;
  static constexpr std::size_t bitsPerPixel = 12;
  static constexpr std::size_t offsetX = 16;  // the extension, after extReserved at 15
  static constexpr std::size_t offsetY = 18;
  static constexpr std::size_t cropWidth = 20;
  static constexpr std::size_t cropHeight = 22;
  static constexpr std::size_t boundsWidth = 24;
  static constexpr std::size_t boundsHeight = 26;
  static constexpr std::size_t tailValue = 30;  // the tail, from 28
};

enum CzFormat : std::int32_t { Cz0 = 0, Cz1 = 1, Cz2 = 2, Cz3 = 3, Cz4 = 4, NotCz = 5 };

// Every header field the system uses, from one pass over the bytes, with what
// of the announced extension and tail the bytes actually hold.
struct CzHeader {
  // Base header, bytes 0 to 14.
  std::uint8_t magic[4] = {};
  std::uint32_t headerLength = 0;  // only its thresholds 16 and 29 matter
  std::uint16_t width = 0;         // 1 to 19,999
  std::uint16_t height = 0;        // 1 to 19,999
  std::uint16_t bitsPerPixel = 0;  // 8, 24 or 32 (above 32 taken as 8)
  // Extension, bytes 15 to 27: announced by headerLength >= 16, except in CZ2,
  // whose header is never read past the base.
  std::uint16_t offsetX = 0;
  std::uint16_t offsetY = 0;
  std::uint16_t cropWidth = 0;
  std::uint16_t cropHeight = 0;
  std::uint16_t boundsWidth = 0;
  std::uint16_t boundsHeight = 0;
  // Tail, bytes 28 to 35: announced by headerLength >= 29 with the extension.
  std::uint16_t tailValue = 0;
  // What the bytes held.
  bool hasExtension = false;  // announced and all 13 bytes present
  bool hasTail = false;       // announced and all 8 bytes present
  bool complete = false;      // every announced part present
};

// The size a whole picture is shown at: its bounds when both are set, else
// its crop when both are set, else its own size (absent fields are 0).
struct CzPictureSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

inline CzPictureSize PictureSizeOf(const CzHeader& header) {
  if (header.boundsWidth != 0 && header.boundsHeight != 0) {
    return {header.boundsWidth, header.boundsHeight};
  }
  if (header.cropWidth != 0 && header.cropHeight != 0) {
    return {header.cropWidth, header.cropHeight};
  }
  return {header.width, header.height};
}

// The depth a picture decodes to: palette pictures expand to 32 bits.
inline std::uint16_t DecodedDepthOf(const CzHeader& header) {
  return header.bitsPerPixel == 8 ? std::uint16_t{32} : header.bitsPerPixel;
}

struct CzPalette {
  std::uint8_t rgba[256][4] = {};  // R, G, B, A as stored
};

CzFormat CzFormatOf(const std::uint8_t* firstFour);

// The one header reader. Validates the 15-byte base (size 1..19,999, a CZ0-CZ4
// magic, depth 8, 24 or 32, above 32 taken as 8) and fails only on it; then
// reads the extension and tail where announced and present, advancing
// `position` past the last part read. On failure the record is cleared.
bool ParseCzHeader(const std::uint8_t* data, std::size_t length, std::size_t& position,
                   CzHeader& header);
// ParseCzHeader that also fails (record cleared) when an announced part is
// cut short: the header every decode and every size answer needs.
bool ParseWholeCzHeader(const std::uint8_t* data, std::size_t length, std::size_t& position,
                        CzHeader& header);
// The palette of an 8-bit picture, read at `position` (the end of its whole
// header), which then marks the payload; other depths have none and read
// nothing. On failure the palette is cleared.
bool ReadCzPalette(const std::uint8_t* data, std::size_t length, const CzHeader& header,
                   std::size_t& position, CzPalette& palette);
// The header a decode needs: parsed and complete, plus the palette of 8-bit
// images; on success `position` marks the payload. On failure header and
// palette are cleared.
bool ReadCzHeader(const std::uint8_t* data, std::size_t length, std::size_t& position,
                  CzHeader& header, CzPalette& palette);

}  // namespace vesmar
