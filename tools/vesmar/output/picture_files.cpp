// BMP checks and the BMP-to-PNG step. The PNG container and row filters are
// Debian's stb_image_write, compiled here once; the compression is zlib's at
// level 1 with every row "Up"-filtered: several times faster than stb's own
// deflate and its five-way filter search, and smaller files than either on
// artwork. The chunk checksums are zlib's too (stb's own goes byte by byte).
// No encoding is done by hand.
#include "output/picture_files.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace vesmar_cli {
namespace {

// zlib's fastest level: its files are already smaller than stb's best.
constexpr int kDeflateLevel = 1;
// stb's filter numbering: 2 is "Up" (the first row falls back to "None").
constexpr int kRowFilterUp = 2;

// stb_image_write's compression hook: a zlib stream in a block stb releases
// with free(); null tells stb that encoding failed. stb's own quality setting
// is not used.
unsigned char* CompressWithZlib(unsigned char* data, int length, int* outLength, int) {
  *outLength = 0;
  if (length < 0) return nullptr;
  uLongf size = ::compressBound(static_cast<uLong>(length));
  auto* out = static_cast<unsigned char*>(std::malloc(size));
  if (out == nullptr) return nullptr;
  if (::compress2(out, &size, data, static_cast<uLong>(length), kDeflateLevel) != Z_OK ||
      size > static_cast<uLongf>(std::numeric_limits<int>::max())) {
    std::free(out);
    return nullptr;
  }
  *outLength = static_cast<int>(size);
  return out;
}

// What deflateInit allocates at zlib's default window and memory level, as
// zlib documents it: (1 << (windowBits + 2)) + (1 << (memLevel + 9)), plus its
// state record.
constexpr std::uint64_t kDeflateBytes = (1u << 17) + (1u << 17) + (16u << 10);
// The PNG signature and the IHDR, IDAT and IEND chunks around the zlib stream.
constexpr std::uint64_t kPngWrapping = 8 + 12 + 13 + 12 + 12;

// stb_image_write's checksum hook for each PNG chunk: the same CRC-32, computed
// by zlib's table-sliced loop instead of one byte per step.
unsigned int ChunkCrc(unsigned char* data, int length) {
  if (length <= 0) return 0;
  return static_cast<unsigned int>(::crc32(0, data, static_cast<uInt>(length)));
}

}  // namespace
}  // namespace vesmar_cli

#define STBIW_ZLIB_COMPRESS vesmar_cli::CompressWithZlib
#define STBIW_CRC32 vesmar_cli::ChunkCrc
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include "stb_image_write.h"

namespace vesmar_cli {

namespace {

std::uint32_t U32At(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t U16At(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
void PutU32(std::uint8_t* p, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

bool ParseBmp(const std::uint8_t* bytes, std::size_t size, BmpView& view, std::string& error) {
  view = BmpView{};
  if (bytes == nullptr || size < 54 || bytes[0] != 'B' || bytes[1] != 'M') {
    error = "not a BMP";
    return false;
  }
  std::uint32_t fileSize = U32At(bytes + 2);
  std::uint32_t pixelOffset = U32At(bytes + 10);
  std::uint32_t infoSize = U32At(bytes + 14);
  auto width = static_cast<std::int32_t>(U32At(bytes + 18));
  auto height = static_cast<std::int32_t>(U32At(bytes + 22));
  std::uint16_t bits = U16At(bytes + 28);
  std::uint32_t compression = U32At(bytes + 30);
  if (infoSize < 40 || compression != 0 || (bits != 24 && bits != 32) || width <= 0 ||
      height == 0 || height == INT32_MIN) {
    error = "unsupported BMP layout";
    return false;
  }
  std::uint64_t rows =
      static_cast<std::uint64_t>(height < 0 ? -static_cast<std::int64_t>(height) : height);
  std::uint64_t stride = (static_cast<std::uint64_t>(width) * bits + 31) / 32 * 4;
  if (fileSize > size || pixelOffset > fileSize || stride * rows > fileSize - pixelOffset) {
    error = "BMP larger than the block holding it";
    return false;
  }
  view.width = width;
  view.height = static_cast<std::int32_t>(rows);
  view.bottomUp = height > 0;
  view.bitsPerPixel = bits;
  view.stride = static_cast<std::size_t>(stride);
  view.pixels = bytes + pixelOffset;
  view.fileSize = fileSize;
  return true;
}

bool BmpFromParts(const std::uint8_t* info, std::size_t infoSize, const std::uint8_t* pixels,
                  std::size_t pixelsSize, std::vector<std::uint8_t>& bmp, std::string& error) {
  if (info == nullptr || pixels == nullptr || infoSize < 40 || U32At(info) != 40) {
    error = "unusable bitmap header from the plug-in";
    return false;
  }
  std::uint64_t total = 54ull + pixelsSize;
  if (total > 0xFFFFFFFFull) {
    error = "bitmap too large for a BMP file";
    return false;
  }
  bmp.assign(54, 0);
  bmp[0] = 'B';
  bmp[1] = 'M';
  PutU32(bmp.data() + 2, static_cast<std::uint32_t>(total));
  PutU32(bmp.data() + 10, 54);
  std::memcpy(bmp.data() + 14, info, 40);
  bmp.insert(bmp.end(), pixels, pixels + pixelsSize);
  BmpView view;
  return ParseBmp(bmp.data(), bmp.size(), view, error);
}

bool EncodePng(const BmpView& view, std::vector<std::uint8_t>& png, std::string& error) {
  png.clear();
  // stb keeps the filter choice in a global of this file; it is set once,
  // before any encoding reads it, however many threads encode.
  static const bool filterChosen = [] {
    stbi_write_force_png_filter = kRowFilterUp;
    return true;
  }();
  (void)filterChosen;
  const std::size_t channels = view.bitsPerPixel / 8;
  const auto width = static_cast<std::size_t>(view.width);
  const auto height = static_cast<std::size_t>(view.height);
  std::vector<std::uint8_t> rgba(width * height * channels);
  for (std::size_t y = 0; y < height; ++y) {
    std::size_t storedRow = view.bottomUp ? height - 1 - y : y;
    const std::uint8_t* in = view.pixels + storedRow * view.stride;
    std::uint8_t* out = rgba.data() + y * width * channels;
    for (std::size_t x = 0; x < width; ++x) {
      out[0] = in[2];  // BMP stores blue, green, red (, alpha)
      out[1] = in[1];
      out[2] = in[0];
      if (channels == 4) out[3] = in[3];
      in += channels;
      out += channels;
    }
  }
  int ok = stbi_write_png_to_func(&AppendBytes, &png, view.width, view.height,
                                  static_cast<int>(channels), rgba.data(),
                                  static_cast<int>(width * channels));
  if (ok == 0) {
    png.clear();
    error = "PNG encoding failed: memory ran out";  // the encoder fails only to allocate
    return false;
  }
  return true;
}

std::uint64_t PngEncodingBytes(std::uint32_t width, std::uint32_t height,
                               std::uint16_t bitsPerPixel) {
  const std::uint64_t row = std::uint64_t{width} * (bitsPerPixel / 8u);
  const std::uint64_t pixels = row * height;          // the RGB(A) copy
  const std::uint64_t filtered = (row + 1) * height;  // stb's rows, each behind its filter byte
  const std::uint64_t bound = ::compressBound(static_cast<uLong>(filtered));  // CompressWithZlib
  // stb holds its rows while zlib compresses them, then the zlib stream while
  // it wraps it into a PNG, then that PNG while AppendBytes copies it out.
  return pixels + bound + std::max(row + filtered + kDeflateBytes, bound + 2 * kPngWrapping);
}

}  // namespace vesmar_cli
