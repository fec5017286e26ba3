// BMP input: uncompressed 24- and 32-bit files, bottom-up or top-down, with
// the information header of any version (40 to 124 bytes). In a 32-bit file
// the fourth byte is alpha, as vesmar and the plug-in write it, unless the
// file's bit fields say it holds no alpha (then the picture is opaque).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "cz/cz_picture.h"
#include "platform/file.h"

namespace vesmar_cli {

// What the headers of a BMP file say, checked.
struct BmpLayout {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool bottomUp = true;
  std::uint16_t bitsPerPixel = 0;  // 24 or 32
  bool hasAlpha = false;           // 32 bits with the fourth byte as alpha
  std::uint32_t pixelOffset = 0;   // where the rows start in the file
  std::uint32_t stride = 0;        // bytes per stored row, padded to 4
};

// The largest file header plus information header a BMP has.
inline constexpr std::size_t kBmpHeadersSize = 14 + 124;

// Checks the first `size` bytes of a BMP file (up to kBmpHeadersSize); false
// with `error` (without the file's name) when it cannot be read.
bool ParseBmpHeaders(const std::uint8_t* bytes, std::size_t size, BmpLayout& layout,
                     std::string& error);

// Reads the BMP open in `file` (at its start); `path` only names it in
// `error`. On failure `picture` is empty.
bool ReadBmpPicture(vesmar::FileHandle file, const std::string& path, vesmar::CzPicture& picture,
                    std::string& error);

}  // namespace vesmar_cli
