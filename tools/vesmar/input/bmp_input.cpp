// BMP input. The headers are read once into a BmpLayout; the rows are then
// read one at a time straight into the picture, so nothing but the picture
// itself is allocated, and a file cut short is caught at the row it ends in.
#include "input/bmp_input.h"

#include <vector>

#include "input/picture_input.h"
#include "platform/byte_reader.h"
#include "system/native_files.h"

namespace vesmar_cli {

namespace {

using vesmar::LoadU16Le;
using vesmar::LoadU32Le;

constexpr std::uint32_t kUncompressed = 0;  // BI_RGB
constexpr std::uint32_t kBitFields = 3;     // BI_BITFIELDS
constexpr std::uint32_t kAlphaBitFields = 6;

// Where the colour masks of a bit-field file lie: after a 40-byte
// information header, inside a longer one.
constexpr std::size_t kMasksAt = 14 + 40;

// Bit fields are taken only where they name the usual bytes: blue, green,
// red, and alpha in the fourth byte or nowhere.
bool CheckMasks(const std::uint8_t* bytes, std::size_t size, std::uint32_t infoSize,
                std::uint32_t compression, BmpLayout& layout, std::string& error) {
  const bool alphaMaskPresent = compression == kAlphaBitFields || infoSize >= 56;
  const std::size_t masksEnd = kMasksAt + (alphaMaskPresent ? 16 : 12);
  if (size < masksEnd) {
    error = "its colour masks are cut short";
    return false;
  }
  const std::uint32_t red = LoadU32Le(bytes + kMasksAt);
  const std::uint32_t green = LoadU32Le(bytes + kMasksAt + 4);
  const std::uint32_t blue = LoadU32Le(bytes + kMasksAt + 8);
  const std::uint32_t alpha = alphaMaskPresent ? LoadU32Le(bytes + kMasksAt + 12) : 0;
  if (layout.bitsPerPixel != 32 || red != 0x00FF0000u || green != 0x0000FF00u ||
      blue != 0x000000FFu || (alpha != 0 && alpha != 0xFF000000u)) {
    error = "its colour masks are not 8-bit blue, green, red (and alpha)";
    return false;
  }
  layout.hasAlpha = alpha != 0;
  return true;
}

// One stored row (blue, green, red (, alpha)) as R, G, B (, A).
template <std::size_t kStored, std::size_t kChannels>
void ConvertRow(const std::uint8_t* in, std::uint8_t* out, std::size_t width) {
  for (std::size_t x = 0; x < width; ++x, in += kStored, out += kChannels) {
    out[0] = in[2];
    out[1] = in[1];
    out[2] = in[0];
    if constexpr (kChannels == 4) out[3] = in[3];
  }
}

}  // namespace

bool ParseBmpHeaders(const std::uint8_t* bytes, std::size_t size, BmpLayout& layout,
                     std::string& error) {
  layout = BmpLayout{};
  if (size < 14 + 40 || bytes[0] != 'B' || bytes[1] != 'M') {
    error = "not a BMP file";
    return false;
  }
  const std::uint32_t pixelOffset = LoadU32Le(bytes + 10);
  const std::uint32_t infoSize = LoadU32Le(bytes + 14);
  const auto width = static_cast<std::int32_t>(LoadU32Le(bytes + 18));
  const auto height = static_cast<std::int32_t>(LoadU32Le(bytes + 22));
  const std::uint16_t planes = LoadU16Le(bytes + 26);
  const std::uint16_t bits = LoadU16Le(bytes + 28);
  const std::uint32_t compression = LoadU32Le(bytes + 30);
  if (infoSize < 40 || infoSize > 124) {
    error = "its information header is of an unknown kind";
    return false;
  }
  if (planes != 1 || (bits != 24 && bits != 32)) {
    error = "only 24- and 32-bit BMP files are taken (this one has " + std::to_string(bits) +
            " bits per pixel)";
    return false;
  }
  if (width <= 0 || height == 0 || height == INT32_MIN) {
    error = "its size is not valid";
    return false;
  }
  layout.width = static_cast<std::uint32_t>(width);
  layout.height = static_cast<std::uint32_t>(height < 0 ? -height : height);
  layout.bottomUp = height > 0;
  layout.bitsPerPixel = bits;
  layout.hasAlpha = bits == 32;
  if (compression == kBitFields || compression == kAlphaBitFields) {
    if (!CheckMasks(bytes, size, infoSize, compression, layout, error)) return false;
  } else if (compression != kUncompressed) {
    error = "compressed BMP files are not taken";
    return false;
  }
  // The rows start after the headers (and masks); the file says where.
  if (pixelOffset < 14 + infoSize) {
    error = "its pixels would overlap its headers";
    return false;
  }
  layout.pixelOffset = pixelOffset;
  // Below 2^31 pixels wide: the stride fits 32 bits once the size is capped.
  layout.stride = static_cast<std::uint32_t>((std::uint64_t{layout.width} * bits + 31) / 32 * 4);
  return true;
}

bool ReadBmpPicture(vesmar::FileHandle file, const std::string& path, vesmar::CzPicture& picture,
                    std::string& error) {
  picture = vesmar::CzPicture{};
  std::uint8_t head[kBmpHeadersSize] = {};
  std::uint32_t got = 0;
  std::size_t size = 0;
  while (size < sizeof head) {
    if (!vesmar::ReadFileSome(file, head + size, static_cast<std::uint32_t>(sizeof head - size),
                              got)) {
      error = ShownPath(path) + ": read error";
      return false;
    }
    if (got == 0) break;
    size += got;
  }
  BmpLayout layout;
  std::string why;
  if (!ParseBmpHeaders(head, size, layout, why)) {
    error = ShownPath(path) + ": " + why;
    return false;
  }
  if (!CheckInputSize(path, layout.width, layout.height, error)) return false;
  std::uint64_t at = 0;
  if (!vesmar::SeekFile(file, layout.pixelOffset, vesmar::SeekOrigin::Begin, at)) {
    error = ShownPath(path) + ": read error";
    return false;
  }
  const std::size_t channels = layout.hasAlpha ? 4 : 3;
  const std::size_t width = layout.width;
  picture.width = static_cast<std::uint16_t>(layout.width);
  picture.height = static_cast<std::uint16_t>(layout.height);
  picture.bitsPerPixel = static_cast<std::uint16_t>(channels * 8);
  picture.pixels.resize(width * layout.height * channels);
  std::vector<std::uint8_t> row(layout.stride);
  const auto convert = layout.bitsPerPixel == 24 ? &ConvertRow<3, 3>
                       : layout.hasAlpha         ? &ConvertRow<4, 4>
                                                 : &ConvertRow<4, 3>;
  for (std::uint32_t i = 0; i < layout.height; ++i) {
    if (!vesmar::ReadFileExact(file, row.data(), layout.stride)) {
      picture = vesmar::CzPicture{};
      error = ShownPath(path) + ": the file ends before its last row";
      return false;
    }
    const std::size_t y = layout.bottomUp ? layout.height - 1 - i : i;
    convert(row.data(), picture.pixels.data() + y * width * channels, width);
  }
  return true;
}

}  // namespace vesmar_cli
