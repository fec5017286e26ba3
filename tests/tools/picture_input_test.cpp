// The host's picture input: every PNG colour type and bit depth, interlaced or
// not, and the BMP layouts vesmar and other programs write come back as the
// exact 8-bit pixels; damaged, unsupported and oversized files are refused
// with their reason, the oversized ones from their header alone.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "input/picture_input.h"
#include "kit/png_pictures.h"
#include "kit/temp_file.h"

namespace {

using kit::PngKind;

struct Read {
  // The defaults describe a read that gave nothing: the refusal tests expect the picture to be
  // still empty and 0 wide after a failed call.
  bool ok = false;
  vesmar::CzPicture picture;
  std::string error;
};

Read ReadBytes(const std::vector<std::uint8_t>& bytes) {
  // The name carries no extension, so the format can only be told from the bytes. The refusal
  // tests also look for this suffix in the message.
  kit::TempFile file(bytes, "/picture");
  Read read;
  read.ok = vesmar_cli::ReadInputPicture(file.path(), read.picture, read.error);
  return read;
}

struct PngCase {
  // Becomes part of the test's name, so within a suite it must be unique and hold only letters,
  // digits and underscores.
  const char* name;
  PngKind kind;
  std::uint32_t width, height;
  bool interlaced;
};

class PngInput : public ::testing::TestWithParam<PngCase> {};

TEST_P(PngInput, GivesTheEightBitPixels) {
  const PngCase& c = GetParam();
  const kit::PngPicture png = kit::MakePng(c.kind, c.width, c.height, c.interlaced, 5);
  // Stops here if the kit could not build the input, so that an encoder failure is not reported as
  // a refusal by the reader.
  ASSERT_FALSE(png.png.empty());
  const Read read = ReadBytes(png.png);
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_EQ(read.picture.width, c.width);
  EXPECT_EQ(read.picture.height, c.height);
  // Samples always come back as 8 bits, whatever the file's depth: 3 channels must give 24 bits
  // per pixel and 4 must give 32.
  EXPECT_EQ(read.picture.bitsPerPixel, png.channels * 8);
  EXPECT_TRUE(read.picture.pixels == png.expected);
}

// A width of 13 leaves the packed rows ending inside a byte: at 1 bit a row takes 2 bytes with 3
// bits unused, at 2 bits 4 bytes with 6 unused, at 4 bits 7 bytes with 4 unused. An interlaced
// file of one pixel has data in the first of its seven passes only, so the reader must cope with
// empty passes.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PngInput,
    ::testing::Values(PngCase{"rgb8", PngKind::Rgb8, 13, 7, false},
                      PngCase{"rgba8", PngKind::Rgba8, 13, 7, false},
                      PngCase{"grey8", PngKind::Grey8, 13, 7, false},
                      PngCase{"grey_alpha8", PngKind::GreyAlpha8, 13, 7, false},
                      PngCase{"grey1", PngKind::Grey1, 13, 7, false},
                      PngCase{"grey2", PngKind::Grey2, 13, 7, false},
                      PngCase{"grey4", PngKind::Grey4, 13, 7, false},
                      PngCase{"grey16_rounded", PngKind::Grey16, 13, 7, false},
                      PngCase{"grey_alpha16_rounded", PngKind::GreyAlpha16, 13, 7, false},
                      PngCase{"grey_trns_as_alpha", PngKind::GreyTrns, 13, 7, false},
                      PngCase{"rgb16_rounded", PngKind::Rgb16, 13, 7, false},
                      PngCase{"rgba16_rounded", PngKind::Rgba16, 13, 7, false},
                      PngCase{"rgb_trns_as_alpha", PngKind::RgbTrns, 13, 7, false},
                      PngCase{"palette1", PngKind::Palette1, 13, 7, false},
                      PngCase{"palette4_trns", PngKind::Palette4Alpha, 13, 7, false},
                      PngCase{"palette8", PngKind::Palette8, 13, 7, false},
                      PngCase{"gamma_and_text_ignored", PngKind::Rgb8Gamma, 13, 7, false},
                      PngCase{"one_pixel", PngKind::Rgba8, 1, 1, false},
                      PngCase{"interlaced_rgba8", PngKind::Rgba8, 13, 7, true},
                      PngCase{"interlaced_palette4", PngKind::Palette4Alpha, 13, 7, true},
                      PngCase{"interlaced_grey16", PngKind::Grey16, 9, 11, true},
                      PngCase{"interlaced_one_pixel", PngKind::Rgb8, 1, 1, true},
                      PngCase{"wide_row", PngKind::Rgba16, 1500, 3, false}),
    [](const ::testing::TestParamInfo<PngCase>& param) { return std::string(param.param.name); });

// A PNG whose header says `width` x `height` (CRC mended), with the pixel data
// of a 1 x 1 file after it: a reader that allocates before it checks the size
// asks for the whole picture.
std::vector<std::uint8_t> PngClaiming(std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> png = kit::WriteRgbaPng({1, 2, 3, 4}, 1, 1);
  // The 8-byte signature and the 4-byte chunk length come first, so the type stands at 12 and the
  // data at 16: width at 16 to 19, height at 20 to 23, and the CRC after the 13 data bytes, at 29.
  constexpr std::size_t kIhdrType = 8 + 4, kIhdrData = kIhdrType + 4;
  // PNG stores numbers with the high byte first: 20000 is 0x4E20 and is written as 00 00 4E 20.
  for (int i = 0; i < 4; ++i) {
    png[kIhdrData + i] = static_cast<std::uint8_t>(width >> (24 - 8 * i));
    png[kIhdrData + 4 + i] = static_cast<std::uint8_t>(height >> (24 - 8 * i));
  }
  // A chunk's CRC covers its type and data but not its length. Left as it was, it would get the
  // file refused as unreadable before its size was ever judged.
  const uLong crc = crc32(0, png.data() + kIhdrType, 4 + 13);
  for (int i = 0; i < 4; ++i) {
    png[kIhdrData + 13 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
  }
  return png;
}

// A BMP: 14-byte file header, an information header of `infoSize` bytes (its
// masks, if any, at 54), `rows` as stored.
struct BmpLayout {
  // The cases below fill these fields by position, so a field added or moved here changes what
  // their values mean.
  std::uint32_t infoSize = 40;
  std::int32_t width = 2;
  // Negative when the rows are stored from the top down.
  std::int32_t height = 2;
  std::uint16_t bits = 24;
  // 0 is uncompressed, 1 is run-length coded and 3 means that colour masks are given.
  std::uint32_t compression = 0;
  std::vector<std::uint32_t> masks;  // after the 40 bytes (inside a longer header)
  std::vector<std::uint8_t> rows;
  std::uint32_t pixelOffset = 0;  // 0: right after the headers
};

std::vector<std::uint8_t> MakeBmp(const BmpLayout& layout) {
  // Makes room for whichever is longer, the stated header or 40 bytes plus the masks. Three masks
  // after a 40-byte header give 14 + 52 = 66 bytes; with a 124-byte header the masks lie inside it
  // and the total is 138.
  std::vector<std::uint8_t> bmp(
      14 + std::max<std::size_t>(layout.infoSize, 40 + 4 * layout.masks.size()), 0);
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    // BMP numbers are stored with the low byte first, the reverse of PNG.
    for (int i = 0; i < 4; ++i) bmp[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  // Taken while the buffer holds just the headers, so the default offset is their exact length, 54
  // for a plain 40-byte header.
  const std::uint32_t offset =
      layout.pixelOffset != 0 ? layout.pixelOffset : static_cast<std::uint32_t>(bmp.size());
  bmp[0] = 'B';
  bmp[1] = 'M';
  put32(2, static_cast<std::uint32_t>(offset + layout.rows.size()));
  put32(10, offset);
  put32(14, layout.infoSize);
  put32(18, static_cast<std::uint32_t>(layout.width));
  // The cast keeps the two's complement bits, so a height of -2 is stored as FE FF FF FF.
  put32(22, static_cast<std::uint32_t>(layout.height));
  bmp[26] = 1;
  bmp[28] = static_cast<std::uint8_t>(layout.bits);
  bmp[29] = static_cast<std::uint8_t>(layout.bits >> 8);
  put32(30, layout.compression);
  for (std::size_t i = 0; i < layout.masks.size(); ++i) put32(54 + 4 * i, layout.masks[i]);
  // An offset of 200 is reached by zero padding. One smaller than the headers, such as 20, changes
  // only the stored field: the rows still follow the headers.
  if (offset > bmp.size()) bmp.resize(offset, 0);
  bmp.insert(bmp.end(), layout.rows.begin(), layout.rows.end());
  return bmp;
}

// 2 x 2 pixels, rows stored B, G, R (, A) with padding 0xEE that must not leak in.
const std::vector<std::uint8_t> kRows24 = {1, 2, 3, 4,  5,  6,  0xEE, 0xEE,
                                           7, 8, 9, 10, 11, 12, 0xEE, 0xEE};
// Two 32-bit pixels fill 8 bytes, already a multiple of 4, so these rows have no padding.
const std::vector<std::uint8_t> kRows32 = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
// Read as a little-endian number, the stored bytes B, G, R, A put blue in the lowest byte and
// alpha in the highest, which is the order these masks describe.
constexpr std::uint32_t kR = 0x00FF0000, kG = 0x0000FF00, kB = 0x000000FF, kA = 0xFF000000;

struct BmpCase {
  const char* name;
  BmpLayout layout;
  std::uint16_t bitsPerPixel;
  std::vector<std::uint8_t> pixels;  // top-down R, G, B (, A)
};

class BmpInput : public ::testing::TestWithParam<BmpCase> {};

TEST_P(BmpInput, GivesThePixelsTopDown) {
  const BmpCase& c = GetParam();
  const Read read = ReadBytes(MakeBmp(c.layout));
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_EQ(read.picture.width, 2);
  EXPECT_EQ(read.picture.height, 2);
  EXPECT_EQ(read.picture.bitsPerPixel, c.bitsPerPixel);
  // Checks row order, channel order and padding at once: the sample values are all different, and
  // a leaked padding byte would show as 238.
  EXPECT_EQ(read.picture.pixels, c.pixels);
}

// With a positive height the second stored row comes out first, so 7, 8, 9 leads as 9, 8, 7; with
// -2 the first stored row leads as 3, 2, 1. The fourth byte of a 32-bit pixel is kept as alpha
// when there are no masks or the alpha mask is set. With a zero or absent alpha mask it is dropped
// and the picture has 24 bits.
INSTANTIATE_TEST_SUITE_P(
    Layouts, BmpInput,
    ::testing::Values(BmpCase{"bottom_up_24",
                              {40, 2, 2, 24, 0, {}, kRows24},
                              24,
                              {9, 8, 7, 12, 11, 10, 3, 2, 1, 6, 5, 4}},
                      BmpCase{"top_down_24",
                              {40, 2, -2, 24, 0, {}, kRows24},
                              24,
                              {3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}},
                      BmpCase{"bottom_up_32_alpha",
                              {40, 2, 2, 32, 0, {}, kRows32},
                              32,
                              {11, 10, 9, 12, 15, 14, 13, 16, 3, 2, 1, 4, 7, 6, 5, 8}},
                      BmpCase{"v5_bitfields_alpha",
                              {124, 2, -2, 32, 3, {kR, kG, kB, kA}, kRows32},
                              32,
                              {3, 2, 1, 4, 7, 6, 5, 8, 11, 10, 9, 12, 15, 14, 13, 16}},
                      BmpCase{"v5_bitfields_no_alpha",
                              {124, 2, -2, 32, 3, {kR, kG, kB, 0}, kRows32},
                              24,
                              {3, 2, 1, 7, 6, 5, 11, 10, 9, 15, 14, 13}},
                      BmpCase{"v3_bitfields_three_masks",
                              {40, 2, -2, 32, 3, {kR, kG, kB}, kRows32},
                              24,
                              {3, 2, 1, 7, 6, 5, 11, 10, 9, 15, 14, 13}},
                      BmpCase{"pixels_after_a_gap",
                              {40, 2, -2, 24, 0, {}, kRows24, 200},
                              24,
                              {3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}}),
    [](const ::testing::TestParamInfo<BmpCase>& param) { return std::string(param.param.name); });

struct RefusalCase {
  const char* name;
  std::vector<std::uint8_t> bytes;
  const char* reason;  // a part of the message
};

std::vector<std::uint8_t> Cut(std::vector<std::uint8_t> bytes, std::size_t keep) {
  // The vector is a copy, so one source picture can serve several cases. A keep beyond its size
  // would append zeros instead of cutting.
  bytes.resize(keep);
  return bytes;
}
std::vector<std::uint8_t> Flipped(std::vector<std::uint8_t> bytes, std::size_t at) {
  // Flipping one bit always changes the byte, whatever it held, and leaves the file's length
  // alone.
  bytes[at] ^= 0x40;
  return bytes;
}

std::vector<RefusalCase> Refusals() {
  const std::vector<std::uint8_t> png = kit::MakePng(PngKind::Rgba8, 64, 64, false).png;
  BmpLayout eightBit{40, 2, 2, 8, 0, {}, kRows24};
  // The depth of 24 is an accepted one, which leaves the compression field as the reason for
  // refusal.
  BmpLayout rle{40, 2, 2, 24, 1, {}, kRows24};
  // Red and blue have changed places. The masks are well formed, but they do not describe the B,
  // G, R, A order.
  BmpLayout swapped{124, 2, 2, 32, 3, {kB, kG, kR, kA}, kRows32};
  BmpLayout zeroWidth{40, 0, 2, 24, 0, {}, kRows24};
  // This value has no positive counterpart in 32 bits, so it cannot simply be negated to get a row
  // count.
  BmpLayout lowestHeight{40, 2, INT32_MIN, 24, 0, {}, kRows24};
  // Offset 20 falls inside the 54 bytes of headers.
  BmpLayout overlapping{40, 2, 2, 24, 0, {}, kRows24, 20};
  // One pixel over the permitted width, with just 16 bytes of rows behind it. The expected reason
  // is the size, so that check must come before the one for missing rows.
  BmpLayout tooWide{40, 20000, 1, 24, 0, {}, kRows24};
  // Each side is within 19999, but 9000 x 9000 is 81,000,000 pixels, above the limit of
  // 67,108,864. The negative height must count by its magnitude.
  BmpLayout tooMany{40, 9000, -9000, 24, 0, {}, kRows24};
  // The cuts and flips are placed by layout. Byte 20 of a PNG is the first byte of its height, so
  // cutting there leaves half a header and flipping it breaks the header's CRC. The size 8193 x
  // 8192 passes the limit of 8192 x 8192 by a single column. Keeping 54 + 12 bytes of a BMP leaves
  // one full 8-byte row and half of the next, while 30 bytes still hold the BM mark but not the
  // whole header.
  return {
      {"empty_file", {}, "neither a PNG nor a BMP"},
      {"text_file", {'h', 'e', 'l', 'l', 'o'}, "neither a PNG nor a BMP"},
      {"png_cut_in_its_data", Cut(png, png.size() / 2), "the file ends before the picture does"},
      {"png_cut_in_its_header", Cut(png, 20), "not a readable PNG"},
      {"png_data_damaged", Flipped(png, png.size() / 2), "damaged PNG"},
      {"png_header_crc_wrong", Flipped(png, 20), "not a readable PNG"},
      {"png_wider_than_cz", PngClaiming(20000, 1), "1 to 19999 pixels"},
      {"png_above_the_pixel_limit", PngClaiming(8193, 8192), "at most 67,108,864 pixels"},
      {"bmp_8_bit", MakeBmp(eightBit), "only 24- and 32-bit"},
      {"bmp_run_length", MakeBmp(rle), "compressed BMP"},
      {"bmp_masks_in_another_order", MakeBmp(swapped), "colour masks"},
      {"bmp_zero_width", MakeBmp(zeroWidth), "size is not valid"},
      {"bmp_lowest_height", MakeBmp(lowestHeight), "size is not valid"},
      {"bmp_pixels_inside_headers", MakeBmp(overlapping), "overlap"},
      {"bmp_rows_cut", Cut(MakeBmp({40, 2, 2, 24, 0, {}, kRows24}), 54 + 12),
       "ends before its last row"},
      {"bmp_headers_cut", Cut(MakeBmp({40, 2, 2, 24, 0, {}, kRows24}), 30), "not a BMP"},
      {"bmp_wider_than_cz", MakeBmp(tooWide), "1 to 19999 pixels"},
      {"bmp_above_the_pixel_limit", MakeBmp(tooMany), "at most 67,108,864 pixels"},
  };
}

class PictureRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(PictureRefusal, SaysWhyAndGivesNothing) {
  const RefusalCase& c = GetParam();
  const Read read = ReadBytes(c.bytes);
  EXPECT_FALSE(read.ok);
  // Only part of the message is compared, but it is the part that tells the reasons apart: a file
  // refused for another cause fails here.
  EXPECT_NE(read.error.find(c.reason), std::string::npos) << read.error;
  EXPECT_NE(read.error.find("/picture"), std::string::npos) << "names the file: " << read.error;
  // A reader that had stored a size or pixels before finding the fault would be caught by these
  // two checks.
  EXPECT_TRUE(read.picture.pixels.empty());
  EXPECT_EQ(read.picture.width, 0);
}

INSTANTIATE_TEST_SUITE_P(Files, PictureRefusal, ::testing::ValuesIn(Refusals()),
                         [](const ::testing::TestParamInfo<RefusalCase>& param) {
                           return std::string(param.param.name);
                         });

TEST(PictureInput, MissingFileIsNamed) {
  vesmar::CzPicture picture;
  std::string error;
  EXPECT_FALSE(vesmar_cli::ReadInputPicture("/nonexistent/x.png", picture, error));
  // The whole message is compared, including the system's own text for a missing file, so this
  // expectation depends on the platform's wording.
  EXPECT_EQ(error, "/nonexistent/x.png: cannot be opened: No such file or directory");
}

}  // namespace
