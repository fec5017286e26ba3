// From CZ bytes to source pixels: each format's payload, the band-wise
// differences of CZ3 and CZ4, palette expansion, and the stage every failure
// stops at.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "cz/cz_lzw.h"
#include "cz/cz_pixels.h"
#include "kit/cz_writer.h"
#include "kit/test_names.h"

namespace vesmar {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Checks the pixel decoder both from end to end and one step at a time. The end-to-end tests build
// a file with the kit, then Decode reads its header and palette and passes the payload position on
// to DecodeCzPayloadPixels, which fills a CzPixels and a stage. The band rules are also checked
// directly on ReconstructRowsInPlace and ReconstructPlanes, with bytes whose sums can be followed
// by hand. Broken files come from a table that pairs each with the stage it must stop at.
Bytes PixelBytes(const CzPixels& p) {
  return Bytes(p.pixels.bytes.get(), p.pixels.bytes.get() + p.pixels.size);
}

// Decodes as a draw does, header then payload, and reports the stage; on
// success `pixels` is filled.
bool Decode(const Bytes& file, CzPixels& pixels, std::int32_t& stage) {
  CzHeader header;
  CzPalette palette;
  std::size_t position = 0;
  // ReadCzHeader does not report a stage, so it is set beforehand; if the header fails, && skips
  // the payload call and StageHeader stands.
  stage = StageHeader;
  return ReadCzHeader(file.data(), file.size(), position, header, palette) &&
         DecodeCzPayloadPixels(file.data(), file.size(), position, header, palette, pixels, stage);
}

// CZ3 rows reconstructed in a buffer of their own, as the decoder does.
bool ReconstructRows(const CzHeader& header, const Bytes& raw, CzBuffer& out) {
  // The rows are rebuilt in place, so the const input is first copied into a buffer that may be
  // overwritten.
  if (!AllocateCzBuffer(raw.size(), false, out)) return false;
  std::copy(raw.begin(), raw.end(), out.bytes.get());
  return ReconstructRowsInPlace(header, out);
}

// Values wrap at 256: with mul 37 the bytes run 3, 40, 77 and the eighth is 262 - 256 = 6. An odd
// mul repeats only after 256 bytes, so shifted or swapped rows show up in small pictures.
Bytes Ramp(std::size_t count, int mul) {
  Bytes out(count);
  for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<std::uint8_t>(i * mul + 3);
  return out;
}

struct FormatCase {
  int format;
  std::uint16_t bpp;
  std::uint16_t width, height;
};
class DecodeCzPayloadPixelsFormats : public testing::TestWithParam<FormatCase> {};
TEST_P(DecodeCzPayloadPixelsFormats, GiveBackThePixelsWritten) {
  const FormatCase& k = GetParam();
  kit::CzImage image;
  image.format = k.format;
  image.bpp = k.bpp;
  image.width = k.width;
  image.height = k.height;
  image.headerLength = 36;
  // CZ4 pixels take four bytes whatever bpp says; the other formats here have 24 or 32 bits, so
  // bpp / 8 is exact.
  const std::size_t depth = k.format == 4 ? 4 : k.bpp / 8;
  image.pixels = Ramp(std::size_t{k.width} * k.height * depth, 37);
  // 17 is a multiple of neither 3 nor 4, so a full block ends inside a pixel and the decoder must
  // carry on across the boundary.
  image.maxBlockRaw = 17;  // several blocks even for small images
  CzPixels pixels;
  std::int32_t stage = -1;
  ASSERT_TRUE(Decode(kit::WriteCz(image), pixels, stage));
  // Success leaves the last stage, StagePalette, even for these pictures, which have no palette to
  // expand.
  EXPECT_EQ(stage, StagePalette);
  EXPECT_EQ(pixels.bitsPerPixel, depth * 8);
  EXPECT_EQ(PixelBytes(pixels), image.pixels);
}
INSTANTIATE_TEST_SUITE_P(All, DecodeCzPayloadPixelsFormats,
                         testing::Values(FormatCase{0, 24, 5, 3}, FormatCase{0, 32, 4, 4},
                                         FormatCase{1, 24, 7, 2}, FormatCase{1, 32, 3, 5},
                                         FormatCase{3, 24, 5, 7}, FormatCase{3, 32, 6, 4},
                                         FormatCase{3, 32, 1, 1}, FormatCase{4, 32, 5, 7},
                                         FormatCase{4, 32, 9, 720 / 80}),
                         kit::NamedBy([](const FormatCase& k) {
                           return kit::NameOf("CZ", k.format, "_", k.bpp, "bit_", k.width, "x",
                                              k.height);
                         }));

// The raw CZ3 payload is hand-made here, so the difference rule is checked
// against the worked bands rather than against the kit's encoder.
TEST(ReconstructRows, HeightFourCopiesRowsZeroAndTwo) {
  CzHeader header;
  header.width = 1;
  header.height = 4;
  header.bitsPerPixel = 24;
  // Rows 0 and 2 are stored whole; rows 1 and 3 are added to the row above, modulo 256. Row 3 is
  // 0x20 + 0xF0 = 0x110, kept as 0x10, then 0xFF + 5 = 4 and 1 + 6 = 7.
  const Bytes raw = {10, 20, 30, 1, 2, 3, 0xF0, 5, 6, 0x20, 0xFF, 1};
  CzBuffer out;
  ASSERT_TRUE(ReconstructRows(header, raw, out));
  const Bytes want = {10, 20, 30, 11, 22, 33, 0xF0, 5, 6, 0x10, 4, 7};
  EXPECT_EQ(Bytes(out.bytes.get(), out.bytes.get() + out.size), want);
}

// At height 3 a band is one row long, so no row has a predecessor to add and the output equals the
// input.
TEST(ReconstructRows, HeightThreeCopiesEveryRow) {
  CzHeader header;
  header.width = 1;
  header.height = 3;
  header.bitsPerPixel = 24;
  const Bytes raw = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  CzBuffer out;
  ASSERT_TRUE(ReconstructRows(header, raw, out));
  EXPECT_EQ(Bytes(out.bytes.get(), out.bytes.get() + out.size), raw);
}

TEST(ReconstructRows, HeightSevenStartsBandsAtZeroThreeSix) {
  CzHeader header;
  header.width = 1;
  header.height = 7;
  header.bitsPerPixel = 32;
  // With every stored byte 1, each output value counts the rows since its band began: 1, 2, 3,
  // then back to 1 at rows 3 and 6.
  Bytes raw(28, 1);
  CzBuffer out;
  ASSERT_TRUE(ReconstructRows(header, raw, out));
  const int want[7] = {1, 2, 3, 1, 2, 3, 1};
  for (int y = 0; y < 7; ++y) EXPECT_EQ(out.bytes[y * 4], want[y]) << y;
}

TEST(ReconstructPlanes, AddsBothPlanesToTheRowAbove) {
  CzHeader header;
  header.width = 2;
  header.height = 2;  // both rows start bands...
  header.bitsPerPixel = 32;
  // Twelve colour bytes come first, then one alpha per pixel: 100 joins {1, 2, 3} and 101 joins
  // {4, 5, 6}.
  const Bytes copied = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 100, 101, 102, 103};
  CzBuffer out;
  ASSERT_TRUE(ReconstructPlanes(header, copied.data(), copied.size(), out));
  EXPECT_EQ(Bytes(out.bytes.get(), out.bytes.get() + 16),
            (Bytes{1, 2, 3, 100, 4, 5, 6, 101, 7, 8, 9, 102, 10, 11, 12, 103}));
  header.height = 4;    // ...with four rows, rows 1 and 3 are differences.
  // The two planes are summed separately with the same bands. Row 1 is {1, 2, 3} + {1, 1, 1} with
  // alpha 200 + 10 = 210; row 3 wraps in both, 0x20 + 0xF0 to 0x10 and 0xFF + 7 to 6.
  const Bytes planes = {// colour: one pixel per row after width 1
                        1, 2, 3, 1, 1, 1, 0xF0, 0, 0, 0x20, 1, 2,
                        // alpha
                        200, 10, 7, 0xFF};
  header.width = 1;
  ASSERT_TRUE(ReconstructPlanes(header, planes.data(), planes.size(), out));
  EXPECT_EQ(Bytes(out.bytes.get(), out.bytes.get() + 16),
            (Bytes{1, 2, 3, 200, 2, 3, 4, 210, 0xF0, 0, 0, 7, 0x10, 1, 2, 6}));
}

TEST(DecodeCzPayloadPixels, ExpandsEightBitImagesThroughThePalette) {
  for (int format : {0, 1, 3}) {
    kit::CzImage image;
    image.format = format;
    image.bpp = 8;
    image.width = 3;
    image.height = 2;
    image.palette = {{1, 2, 3, 4}, {10, 20, 30, 40}, {0xAA, 0xBB, 0xCC, 0xDD}};
    image.pixels = {2, 0, 1, 1, 1, 2};
    CzPixels pixels;
    std::int32_t stage = 0;
    ASSERT_TRUE(Decode(kit::WriteCz(image), pixels, stage)) << format;
    EXPECT_EQ(pixels.bitsPerPixel, 32);
    // Each index becomes its entry's four bytes, alpha included, so six index bytes grow to 24;
    // the first index, 2, gives AA BB CC DD.
    const Bytes want = {0xAA, 0xBB, 0xCC, 0xDD, 1,  2,  3,  4,  10,   20,   30,   40,
                        10,   20,   30,   40,   10, 20, 30, 40, 0xAA, 0xBB, 0xCC, 0xDD};
    // CZ3 reconstructs index rows before the palette: rows 0 and 1 both start
    // bands at height 2, so the indices are as written.
    EXPECT_EQ(PixelBytes(pixels), want) << format;
  }
}

TEST(DecodeCzPayloadPixels, Cz4IsRgbaWhateverTheHeaderDepth) {
  for (std::uint16_t bpp : {std::uint16_t{8}, std::uint16_t{24}, std::uint16_t{32}}) {
    kit::CzImage image;
    image.format = 4;
    image.bpp = bpp;
    image.width = 2;
    image.height = 4;
    // 2 x 4 pixels at four bytes each are 32 bytes, for the 8-bit and 24-bit headers too.
    image.pixels = Ramp(32, 11);
    CzPixels pixels;
    std::int32_t stage = 0;
    ASSERT_TRUE(Decode(kit::WriteCz(image), pixels, stage)) << bpp;
    EXPECT_EQ(pixels.bitsPerPixel, 32);
    EXPECT_EQ(PixelBytes(pixels), image.pixels);
  }
}

TEST(DecodeCzPayloadPixels, Cz4WithExtraDecodedBytesDecodes) {
  kit::CzImage image;
  image.format = 4;
  image.width = 2;
  image.height = 2;
  image.pixels = Ramp(16, 5);
  Bytes raw = kit::CzRawPayload(image);
  // Seventeen decoded bytes for a 16-byte picture. CZ4 tolerates the surplus, while CZ3 refuses
  // it, as the Cz3OneByteMore case below shows.
  raw.push_back(9);
  const Bytes file =
      kit::Concat(kit::WriteCzHeader(image), kit::WriteCzBlocks(kit::LzwEncode(raw)));
  CzPixels pixels;
  std::int32_t stage = 0;
  ASSERT_TRUE(Decode(file, pixels, stage));
  EXPECT_EQ(Bytes(pixels.pixels.bytes.get(), pixels.pixels.bytes.get() + 16), image.pixels);
}

struct StageCase {
  const char* name;
  Bytes file;
  std::int32_t stage;
};

// A 2 x 3 picture that is valid as built; the cases below damage its file or change its header
// fields afterwards.
kit::CzImage Small(int format, std::uint16_t bpp) {
  kit::CzImage image;
  image.format = format;
  image.bpp = bpp;
  image.width = 2;
  image.height = 3;
  image.pixels = Ramp(6 * (format == 4 ? 4 : bpp / 8), 3);
  return image;
}

// The header comes from `image` and the payload from `raw`, so the two can disagree about size
// while the compressed blocks stay well formed.
Bytes WithRaw(const kit::CzImage& image, Bytes raw) {
  return kit::Concat(kit::WriteCzHeader(image), kit::WriteCzBlocks(kit::LzwEncode(raw)));
}

Bytes RawOf(const kit::CzImage& image, int delta) {
  Bytes raw = kit::CzRawPayload(image);
  // The sum is done in int because delta may be -1; bytes added at the end are zero.
  raw.resize(static_cast<std::size_t>(static_cast<int>(raw.size()) + delta), 0);
  return raw;
}

// `count` must not exceed the size, or the unsigned subtraction wraps and resize throws.
Bytes Cut(Bytes bytes, std::size_t count) {
  bytes.resize(bytes.size() - count);
  return bytes;
}

std::vector<StageCase> StageCases() {
  kit::CzImage withPalette = Small(1, 8);
  kit::CzImage cz2 = Small(2, 32);
  cz2.headerLength = 36;
  kit::CzImage hugeCz0 = Small(0, 32);
  // 19999 x 19999 x 4 is 1,599,840,004 bytes, which still fits in 32 bits, so the claim itself
  // does not overflow.
  hugeCz0.width = hugeCz0.height = 19999;
  kit::CzImage hugeCz1 = Small(1, 32);
  hugeCz1.width = hugeCz1.height = 19999;
  // The same lost byte stops each format elsewhere: CZ1 at StageSize, CZ3 at StagePayload and CZ4
  // at StagePlanes. Cutting the file instead leaves the block table promising codes that are not
  // there, which stops CZ1 at StagePayload and CZ4 at StagePlaneBlocks.
  return {
      {"ShortHeader", Cut(kit::WriteCzHeader(Small(1, 24)), 1), StageHeader},
      {"ShortPalette", Cut(kit::WriteCzHeader(withPalette), 1), StageHeader},
      {"Cz2", kit::WriteCz(cz2), StagePayload},
      {"EmptyCz0", kit::WriteCzHeader(Small(0, 24)), StagePayload},
      {"Cz1NoTable", kit::WriteCzHeader(Small(1, 24)), StagePayload},
      {"Cz1CodesCut", Cut(kit::WriteCz(Small(1, 24)), 1), StagePayload},
      {"Cz3OneByteMore", WithRaw(Small(3, 24), RawOf(Small(3, 24), 1)), StagePayload},
      {"Cz3OneByteLess", WithRaw(Small(3, 24), RawOf(Small(3, 24), -1)), StagePayload},
      {"Cz4NoTable", kit::WriteCzHeader(Small(4, 32)), StagePayload},
      {"Cz4CodesCut", Cut(kit::WriteCz(Small(4, 32)), 1), StagePlaneBlocks},
      {"Cz4OneByteLess", WithRaw(Small(4, 32), RawOf(Small(4, 32), -1)), StagePlanes},
      {"Cz0Short", Cut(kit::WriteCz(Small(0, 24)), 1), StageSize},
      {"Cz1Short", WithRaw(Small(1, 32), RawOf(Small(1, 32), -1)), StageSize},
      {"HugeCz0TinyPayload", kit::Concat(kit::WriteCzHeader(hugeCz0), Bytes(20, 1)), StageSize},
      {"HugeCz1TinyPayload",
       kit::Concat(kit::WriteCzHeader(hugeCz1),
                   kit::WriteCzBlocks({{{1, 2, 3, 4}, 19999u * 19999u * 4u}})),
       StagePayload},
  };
}

class DecodeCzPayloadPixelsFails : public testing::TestWithParam<StageCase> {};
TEST_P(DecodeCzPayloadPixelsFails, AtItsStage) {
  CzPixels pixels;
  std::int32_t stage = -1;
  EXPECT_FALSE(Decode(GetParam().file, pixels, stage));
  EXPECT_EQ(stage, GetParam().stage);
  // A failed decode must hand over no pixel buffer, even when it stopped as late as StageSize.
  EXPECT_EQ(pixels.pixels.bytes, nullptr);
}
INSTANTIATE_TEST_SUITE_P(Stages, DecodeCzPayloadPixelsFails, testing::ValuesIn(StageCases()),
                         [](const testing::TestParamInfo<StageCase>& param) {
                           // gtest needs names that are unique within the suite and made of
                           // letters, digits and underscores, so a new case has to keep to that.
                           return std::string(param.param.name);
                         });

TEST(ExpandPalette, RefusesEmptyInputAndBadEntryCounts) {
  CzPalette palette;
  const std::uint8_t index = 0;
  CzBuffer out;
  EXPECT_FALSE(ExpandPalette(&index, 0, palette, 256, out));
  EXPECT_FALSE(ExpandPalette(&index, 1, palette, 0, out));
  EXPECT_FALSE(ExpandPalette(&index, 1, palette, 257, out));
  // One entry is enough for index 0; with the refusals above, this fixes the accepted entry counts
  // at 1 to 256.
  EXPECT_TRUE(ExpandPalette(&index, 1, palette, 1, out));
  EXPECT_EQ(out.size, 4u);
}

}  // namespace
}  // namespace vesmar
