// PNG input through libpng's own reader. libpng reports errors by longjmp, so
// each stage that may fail runs in a function of its own holding only plain
// values; everything with a destructor (the picture, the row pointers, the
// reader itself) lives outside those stages and is released normally.
#include "input/png_input.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "input/picture_input.h"
#include "system/native_files.h"

namespace vesmar_cli {

namespace {

// Bytes read from the file at once; libpng itself asks for a few at a time.
constexpr std::size_t kReadPiece = std::size_t{64} << 10;
// No chunk of the few libpng reads for us (PLTE, tRNS, IDAT) needs more.
constexpr png_alloc_size_t kLargestChunk = std::size_t{8} << 20;

struct PngReading {
  // Input.
  vesmar::FileHandle file = vesmar::kInvalidFile;
  std::uint8_t buffer[kReadPiece];
  std::size_t at = 0;      // next byte of `buffer` to hand out
  std::size_t filled = 0;  // bytes in `buffer`
  // Status.
  char message[200] = {};  // libpng's reason, or ours
};

[[noreturn]] void StopOnError(png_structp png, png_const_charp message) {
  auto* reading = static_cast<PngReading*>(png_get_error_ptr(png));
  std::snprintf(reading->message, sizeof reading->message, "%s", message);
  png_longjmp(png, 1);
}

// Warnings concern chunks that do not change the pixels.
void IgnoreWarning(png_structp, png_const_charp) {}

void ReadFromFile(png_structp png, png_bytep out, std::size_t count) {
  auto* reading = static_cast<PngReading*>(png_get_io_ptr(png));
  while (count > 0) {
    if (reading->at == reading->filled) {
      std::uint32_t got = 0;
      if (!vesmar::ReadFileSome(reading->file, reading->buffer, kReadPiece, got)) {
        png_error(png, "read error");
      }
      if (got == 0) png_error(png, "the file ends before the picture does");
      reading->at = 0;
      reading->filled = got;
    }
    std::size_t take = reading->filled - reading->at;
    if (take > count) take = count;
    std::memcpy(out, reading->buffer + reading->at, take);
    reading->at += take;
    out += take;
    count -= take;
  }
}

// The reader and its information record, destroyed on every path.
struct PngReader {
  png_structp png = nullptr;
  png_infop info = nullptr;
  PngReader(const PngReader&) = delete;
  PngReader& operator=(const PngReader&) = delete;
  explicit PngReader(PngReading& reading) {
    png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reading, StopOnError, IgnoreWarning);
    if (png != nullptr) info = png_create_info_struct(png);
  }
  ~PngReader() {
    if (png != nullptr) png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
  }
};

struct PngShape {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// Reads the header and asks for 8-bit R, G, B (, A) rows. Plain values only.
bool ReadHeader(png_structp png, png_infop info, PngShape& shape) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int bitDepth = 0;
  int colourType = 0;
  png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, nullptr, nullptr, nullptr);
  if (bitDepth == 16) png_set_scale_16(png);  // rounded, not cut to the high byte
  if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS) != 0) png_set_tRNS_to_alpha(png);
  if ((colourType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  shape.width = width;
  shape.height = height;
  return true;
}

bool ReadRows(png_structp png, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  return true;
}

}  // namespace

bool PngInputAvailable() {
  return true;
}

bool ReadPngPicture(vesmar::FileHandle file, const std::string& path, vesmar::CzPicture& picture,
                    std::string& error) {
  picture = vesmar::CzPicture{};
  auto reading = std::make_unique<PngReading>();
  reading->file = file;
  PngReader reader(*reading);
  if (reader.info == nullptr) {
    error = ShownPath(path) + ": out of memory";
    return false;
  }
  png_set_read_fn(reader.png, reading.get(), ReadFromFile);
  // Only the chunks that make the pixels are read; text, colour profiles and
  // the rest are skipped unread.
  png_set_keep_unknown_chunks(reader.png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_set_chunk_malloc_max(reader.png, kLargestChunk);
  PngShape shape;
  if (!ReadHeader(reader.png, reader.info, shape)) {
    error = ShownPath(path) + ": not a readable PNG (" + reading->message + ")";
    return false;
  }
  if (!CheckInputSize(path, shape.width, shape.height, error)) return false;
  const std::size_t channels = png_get_channels(reader.png, reader.info);
  const std::size_t rowBytes = png_get_rowbytes(reader.png, reader.info);
  if ((channels != 3 && channels != 4) || rowBytes != shape.width * channels) {
    error = ShownPath(path) + ": the PNG's rows are not 8-bit RGB or RGBA after conversion";
    return false;
  }
  picture.width = static_cast<std::uint16_t>(shape.width);
  picture.height = static_cast<std::uint16_t>(shape.height);
  picture.bitsPerPixel = static_cast<std::uint16_t>(channels * 8);
  picture.pixels.resize(rowBytes * shape.height);
  std::vector<png_bytep> rows(shape.height);
  for (std::size_t y = 0; y < shape.height; ++y) rows[y] = picture.pixels.data() + y * rowBytes;
  if (!ReadRows(reader.png, rows.data())) {
    picture = vesmar::CzPicture{};
    error = ShownPath(path) + ": damaged PNG (" + reading->message + ")";
    return false;
  }
  return true;
}

}  // namespace vesmar_cli
