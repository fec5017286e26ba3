// The picture files the host writes: BMP as the plug-in hands it over (or put
// together from GetPicture's header and pixel blocks), and PNG made from such a
// BMP with stb_image_write. Only uncompressed 24- and 32-bit BMPs are taken.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vesmar_cli {

struct BmpView {
  std::int32_t width = 0;
  std::int32_t height = 0;  // rows from the top; the stored sign says the order
  bool bottomUp = true;
  std::uint16_t bitsPerPixel = 0;
  std::size_t stride = 0;
  const std::uint8_t* pixels = nullptr;
  std::size_t fileSize = 0;  // from the file header
};

// Checks a BMP held in `size` bytes; false with `error` when it is unusable.
bool ParseBmp(const std::uint8_t* bytes, std::size_t size, BmpView& view, std::string& error);

// A whole BMP file from a 40-byte information header and a pixel area.
bool BmpFromParts(const std::uint8_t* info, std::size_t infoSize, const std::uint8_t* pixels,
                  std::size_t pixelsSize, std::vector<std::uint8_t>& bmp, std::string& error);

// PNG bytes of the picture: RGB for 24 bits, RGBA for 32 (alpha as stored).
bool EncodePng(const BmpView& view, std::vector<std::uint8_t>& png, std::string& error);

// The most bytes EncodePng holds at once for a picture of this size, beside
// the BMP it reads and whatever the pixels are: its RGB(A) copy, stb's
// filtered rows, zlib's state and its output sized for pictures that do not
// compress, and the finished file.
std::uint64_t PngEncodingBytes(std::uint32_t width, std::uint32_t height,
                               std::uint16_t bitsPerPixel);

}  // namespace vesmar_cli
