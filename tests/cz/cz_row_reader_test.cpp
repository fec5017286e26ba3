// The row reader against the whole decode: every row of every format and
// depth equal to the pixel block's, with blocks that end inside rows and a
// CZ4 alpha plane that starts inside one; every failure at the whole
// decode's stage with its reason; and memory that does not grow with the
// picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "cz/cz_decode_memory.h"
#include "cz/cz_pixels.h"
#include "cz/cz_row_reader.h"
#include "kit/cz_writer.h"
#include "kit/picture_content.h"
#include "kit/test_names.h"
#include "platform/failure_reason.h"

namespace vesmar {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Holds the row-by-row reader to the results of the whole decode. Picture makes a kit image whose
// block size can be limited, and each parameterised test reads the header once, then gives the
// same bytes and payload position to DecodeCzPayloadPixels and to OpenCzRows. Where both succeed,
// NextCzRow is called once per row, from the top, and compared with the matching slice of the
// block. Where both fail, the stage and the recorded failure reason must agree. A last test bounds
// the memory the reader holds.
kit::CzImage Picture(int format, std::uint16_t bpp, std::uint16_t width, std::uint16_t height,
                     std::size_t maxBlockRaw) {
  kit::CzImage image;
  image.format = format;
  image.bpp = bpp;
  image.width = width;
  image.height = height;
  image.maxBlockRaw = maxBlockRaw;
  // Format 4 is tested first because its pixels have four channels even when the header says 24
  // bits; an 8-bit picture has one channel, the index.
  const std::uint32_t channels = format == 4 ? 4 : (bpp == 8 ? 1 : bpp / 8u);
  image.pixels = kit::GradientNoisePixels(width, height, channels, 5);
  if (bpp == 8) {
    for (int i = 0; i < 256; ++i) {
      const auto v = static_cast<std::uint8_t>(i);
      // The first byte equals the index, so no two entries are alike and a wrong index cannot pass
      // unseen. Entry 3 is {3, 252, 21, 0x59}.
      image.palette.push_back({v, static_cast<std::uint8_t>(255 - v),
                               static_cast<std::uint8_t>(v * 7),
                               static_cast<std::uint8_t>(v ^ 0x5A)});
    }
  }
  return image;
}

struct RowsCase {
  int format;
  std::uint16_t bpp;
  std::uint16_t width, height;
  std::size_t maxBlockRaw;  // 0: as large as the dictionary allows
};

class CzRowsEqualTheWholeDecode : public testing::TestWithParam<RowsCase> {};

TEST_P(CzRowsEqualTheWholeDecode, RowForRow) {
  const RowsCase& c = GetParam();
  const Bytes file = kit::WriteCz(Picture(c.format, c.bpp, c.width, c.height, c.maxBlockRaw));
  CzHeader header;
  CzPalette palette;
  std::size_t position = 0;
  ASSERT_TRUE(ReadCzHeader(file.data(), file.size(), position, header, palette));
  std::int32_t stage = 0;
  CzPixels whole;
  ASSERT_TRUE(
      DecodeCzPayloadPixels(file.data(), file.size(), position, header, palette, whole, stage));
  CzRowReader reader;
  ASSERT_EQ(OpenCzRows(file.data(), file.size(), position, header, palette, reader, stage),
            CzRowsOpened::Opened);
  EXPECT_EQ(stage, StagePalette);
  ASSERT_EQ(reader.bitsPerPixel, whole.bitsPerPixel);
  // Taken from the decoded depth, not the header's: an 8-bit picture 37 wide comes out as 37 x 4 =
  // 148 bytes a row.
  const std::size_t rowSize = std::size_t{c.width} * (whole.bitsPerPixel / 8u);
  for (std::uint32_t y = 0; y < c.height; ++y) {
    // The reader takes no row number, so calls must follow the order of the rows; the loop stops
    // at the first difference because later rows may build on a wrong one.
    const std::uint8_t* row = NextCzRow(reader);
    ASSERT_EQ(std::memcmp(row, whole.pixels.bytes.get() + y * rowSize, rowSize), 0) << "row " << y;
  }
}

// The block limits do not divide the row sizes. For CZ4 at 37 x 23 the colour plane is 2553 bytes,
// so with blocks of 997 the alpha plane starts inside the third, which spans 1994 to 2991. In the
// 1 x 7 CZ3 case a row of four bytes is longer than a block of three.
INSTANTIATE_TEST_SUITE_P(Formats, CzRowsEqualTheWholeDecode,
                         testing::Values(RowsCase{0, 8, 37, 23, 0}, RowsCase{0, 24, 37, 23, 0},
                                         RowsCase{0, 32, 37, 23, 0}, RowsCase{1, 8, 37, 23, 101},
                                         RowsCase{1, 24, 37, 23, 997}, RowsCase{1, 32, 37, 23, 97},
                                         RowsCase{3, 8, 37, 23, 53}, RowsCase{3, 24, 37, 23, 997},
                                         RowsCase{3, 32, 37, 23, 149}, RowsCase{3, 32, 37, 23, 0},
                                         RowsCase{4, 32, 37, 23, 997}, RowsCase{4, 32, 37, 23, 89},
                                         RowsCase{4, 24, 37, 23, 0}, RowsCase{4, 32, 1, 1, 0},
                                         RowsCase{3, 32, 1, 7, 3}, RowsCase{4, 32, 300, 200, 0}),
                         kit::NamedBy([](const RowsCase& c) {
                           return kit::NameOf("cz", c.format, "_", c.bpp, "bit_", c.width, "x",
                                              c.height, "_blocks", c.maxBlockRaw);
                         }));

// Hand-built payloads the whole decode refuses, each at its own stage.
struct FailCase {
  std::string name;
  Bytes file;
};

Bytes WithRaw(const kit::CzImage& image, int delta) {
  Bytes raw = kit::CzRawPayload(image);
  // The payload is resized before compression, so the blocks agree with their table and only the
  // total is wrong for the picture.
  raw.resize(static_cast<std::size_t>(static_cast<int>(raw.size()) + delta), 0);
  return kit::Concat(kit::WriteCzHeader(image), kit::WriteCzBlocks(kit::LzwEncode(raw)));
}

// Needs at least `count` bytes, since the size is unsigned and would wrap below zero.
Bytes Cut(Bytes bytes, std::size_t count) {
  bytes.resize(bytes.size() - count);
  return bytes;
}

// Each file must have a readable header, because the test asserts that before it compares the two
// decoders. In block_overclaims the block claims 60 bytes, just what 5 x 4 pixels of three bytes
// need, but holds a single code. The last case puts a block with no codes before the same one.
std::vector<FailCase> FailCases() {
  const kit::CzImage cz1 = Picture(1, 24, 5, 4, 0);
  const kit::CzImage cz3 = Picture(3, 32, 5, 4, 0);
  const kit::CzImage cz4 = Picture(4, 32, 5, 4, 0);
  kit::CzImage cz2 = Picture(3, 32, 5, 4, 0);
  cz2.format = 2;
  cz2.headerLength = 36;
  return {
      {"cz2", kit::WriteCz(cz2)},
      {"cz0_empty", kit::WriteCzHeader(Picture(0, 24, 5, 4, 0))},
      {"cz0_one_byte_short", Cut(kit::WriteCz(Picture(0, 24, 5, 4, 0)), 1)},
      {"cz1_no_table", kit::WriteCzHeader(cz1)},
      {"cz1_codes_cut", Cut(kit::WriteCz(cz1), 1)},
      {"cz1_one_byte_short", WithRaw(cz1, -1)},
      {"cz3_one_byte_more", WithRaw(cz3, 1)},
      {"cz3_one_byte_less", WithRaw(cz3, -1)},
      {"cz4_codes_cut", Cut(kit::WriteCz(cz4), 1)},
      {"cz4_one_byte_less", WithRaw(cz4, -1)},
      {"block_overclaims", kit::Concat(kit::WriteCzHeader(cz1), kit::WriteCzBlocks({{{65}, 60}}))},
      {"empty_block_first",
       kit::Concat(kit::WriteCzHeader(cz1), kit::WriteCzBlocks({{{}, 0}, {{65}, 60}}))},
  };
}

class CzRowsFailAsTheWholeDecode : public testing::TestWithParam<FailCase> {};

TEST_P(CzRowsFailAsTheWholeDecode, AtItsStageForItsReason) {
  const Bytes& file = GetParam().file;
  CzHeader header;
  CzPalette palette;
  std::size_t position = 0;
  ASSERT_TRUE(ReadCzHeader(file.data(), file.size(), position, header, palette));
  // The failure reason is kept outside both decoders, so one left by an earlier test must go
  // before the whole decode records its own.
  ClearFailure();
  std::int32_t wholeStage = -1;
  CzPixels whole;
  ASSERT_FALSE(DecodeCzPayloadPixels(file.data(), file.size(), position, header, palette, whole,
                                     wholeStage));
  const FailureReason wholeReason = RecordedFailure();
  // Without this second clear, a reader that recorded no reason would still match, because the
  // whole decode's would be read again.
  ClearFailure();
  std::int32_t stage = -1;
  CzRowReader reader;
  EXPECT_EQ(OpenCzRows(file.data(), file.size(), position, header, palette, reader, stage),
            CzRowsOpened::Failed);
  EXPECT_EQ(stage, wholeStage);
  EXPECT_EQ(RecordedFailure(), wholeReason);
  // A failed open must leave the reader holding no memory.
  EXPECT_EQ(reader.memory.bytes, nullptr);
  // Leaves no expected failure behind for the tests that run after this one.
  ClearFailure();
}

INSTANTIATE_TEST_SUITE_P(Payloads, CzRowsFailAsTheWholeDecode, testing::ValuesIn(FailCases()),
                         kit::NamedBy([](const FailCase& c) { return c.name; }));

TEST(CzRowReader, HoldsABlockAndAFewRowsNotThePicture) {
  const Bytes file = kit::WriteCz(Picture(4, 32, 640, 480, 30000));
  CzHeader header;
  CzPalette palette;
  std::size_t position = 0;
  ASSERT_TRUE(ReadCzHeader(file.data(), file.size(), position, header, palette));
  std::int32_t stage = 0;
  CzRowReader reader;
  ASSERT_EQ(OpenCzRows(file.data(), file.size(), position, header, palette, reader, stage),
            CzRowsOpened::Opened);
  // Two regions of 30,000 bytes, the seed, a dictionary and ten bytes a column.
  std::uint32_t mostCodes = 0;
  // The block with the most codes sets the size of the dictionary, so the bound below uses the
  // largest count in the table.
  for (const CzBlock& block : reader.table.blocks) mostCodes = std::max(mostCodes, block.codeCount);
  const LzwBufferLayout layout = LzwBufferLayoutFor(60000, mostCodes);
  // The row share grows with the width, 640 here, and not with the height of 480.
  EXPECT_LE(reader.memory.size, layout.size + 640 * kCzRowReaderRowBytes);
  // The picture is 640 x 480 x 4 = 1,228,800 bytes, so the reader must stay under 153,600. This
  // limit does not depend on the layout function, so it also catches a layout that has itself
  // grown too large.
  EXPECT_LT(reader.memory.size, std::size_t{640} * 480 * 4 / 8);
}

}  // namespace
}  // namespace vesmar
