// The decode's own memory announced from a picture's head (CzDecodeWorkBytes)
// against what decoding the whole picture really holds, measured in a child
// process, for every format and depth, several blocks, and a small entry whose
// blocks claim a hundred times its size; plus the head length it reads and a
// table too long to be worth reading.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cz/cz_decode_memory.h"
#include "cz/cz_pixels.h"
#include "cz/cz_row_reader.h"
#include "kit/cz_writer.h"
#include "kit/pak_writer.h"
#include "kit/peak_memory.h"

namespace vesmar {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Page rounding of a few blocks and the heap the small ones take.
constexpr std::uint64_t kSlack = 4 * kit::kHeldBlockMinimum;

kit::CzImage Picture(int format, std::uint16_t bpp, std::uint16_t width, std::uint16_t height,
                     std::size_t maxBlockRaw = 0) {
  kit::CzImage image;
  image.format = format;
  image.bpp = bpp;
  image.width = width;
  image.height = height;
  image.maxBlockRaw = maxBlockRaw;
  const std::size_t channels = bpp == 8 ? 1 : (format == 4 ? 4 : bpp / 8u);
  image.pixels.resize(std::size_t{width} * height * channels);
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    image.pixels[i] = static_cast<std::uint8_t>((i / channels) % 97 + (i % channels) * 50);
  }
  if (bpp == 8) image.palette.assign(256, {1, 2, 3, 4});
  return image;
}

// A 10x10 picture whose one block decodes `codes` codes into strings of
// 1, 2, 3, ... bytes: far more than the picture needs, all of it allocated.
Bytes LongStrings(std::uint32_t codes) {
  kit::CzImage image;
  image.format = 1;
  image.bpp = 32;
  image.width = 10;
  image.height = 10;
  kit::LzwBlock block;
  block.codes.push_back(65);
  block.rawSize = 1;
  for (std::uint32_t i = 1; i < codes; ++i) {
    block.codes.push_back(static_cast<std::uint16_t>(256 + i));
    block.rawSize += i + 1;
  }
  return kit::Concat(kit::WriteCzHeader(image), kit::WriteCzBlocks({block}));
}

struct WorkCase {
  const char* name;
  Bytes file;
};

std::vector<WorkCase> Cases() {
  return {
      {"Cz0Rgb", kit::WriteCz(Picture(0, 24, 1024, 768))},
      {"Cz0Palette", kit::WriteCz(Picture(0, 8, 1024, 768))},
      {"Cz1Rgba", kit::WriteCz(Picture(1, 32, 1024, 768))},
      {"Cz1Palette", kit::WriteCz(Picture(1, 8, 1024, 768))},
      {"Cz3Rgb", kit::WriteCz(Picture(3, 24, 1024, 768))},
      {"Cz3RgbaManyBlocks", kit::WriteCz(Picture(3, 32, 1024, 768, 20000))},
      {"Cz4", kit::WriteCz(Picture(4, 32, 1024, 768))},
      {"BlocksFarLargerThanTheEntry", LongStrings(3000)},
  };
}

class CzDecodeWorkTest : public testing::TestWithParam<WorkCase> {};

TEST_P(CzDecodeWorkTest, CoversWhatTheDecodeHolds) {
  const Bytes& file = GetParam().file;
  // What an estimate reads: the fixed head, then as far as it says.
  Bytes head(file.begin(),
             file.begin() + static_cast<std::ptrdiff_t>(std::min(file.size(), kCzFixedHeadBytes)));
  const std::uint64_t headLength = CzDecodeHeadLength(head.data(), head.size());
  ASSERT_LE(headLength, file.size());
  head.assign(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(
                                               std::max<std::uint64_t>(headLength, head.size())));
  for (const CzDecodeRoute route : {CzDecodeRoute::PixelBlock, CzDecodeRoute::Rows}) {
    const bool rows = route == CzDecodeRoute::Rows;
    const std::uint64_t announced = CzDecodeWorkBytes(head.data(), head.size(), file.size(), route);
    EXPECT_EQ(announced, CzDecodeWorkBytes(file.data(), file.size(), file.size(), route));
    if (!rows) {
      ASSERT_GT(announced, 8 * kSlack);  // large enough for the slack not to matter
    }

    const kit::MeasuredCall call = kit::RunMeasuringHeldBlocks([&file, rows] {
      CzHeader header;
      CzPalette palette;
      std::size_t position = 0;
      std::int32_t stage = 0;
      if (!ReadCzHeader(file.data(), file.size(), position, header, palette)) return -1;
      if (rows) {
        // Row by row, every row read, as an unscaled draw takes them.
        CzRowReader reader;
        if (OpenCzRows(file.data(), file.size(), position, header, palette, reader, stage) !=
            CzRowsOpened::Opened) {
          return 0;
        }
        for (std::uint32_t y = 0; y < header.height; ++y) NextCzRow(reader);
        return 1;
      }
      CzPixels pixels;
      return DecodeCzPayloadPixels(file.data(), file.size(), position, header, palette, pixels,
                                   stage)
                 ? 1
                 : 0;
    });
    ASSERT_TRUE(call.completed);
    EXPECT_EQ(call.result, 1) << (rows ? "rows" : "pixels");
    if (!call.exact) continue;  // no measure of what was held in this build
    EXPECT_LE(call.peakGrowth, announced + kSlack) << (rows ? "rows" : "pixels");
    // Not a loose bound either: each decode holds all of it.
    EXPECT_GE(call.peakGrowth + kSlack, announced) << (rows ? "rows" : "pixels");
  }
}

// Row by row a decode holds a block's region and a few rows, not the picture.
TEST(CzDecodeWork, RowsHoldOneBlockNotThePicture) {
  const Bytes file = kit::WriteCz(Picture(3, 32, 1024, 768, 20000));
  const std::uint64_t rows =
      CzDecodeWorkBytes(file.data(), file.size(), file.size(), CzDecodeRoute::Rows);
  const std::uint64_t block =
      CzDecodeWorkBytes(file.data(), file.size(), file.size(), CzDecodeRoute::PixelBlock);
  EXPECT_LT(rows, 1u << 20);
  EXPECT_GT(block, std::uint64_t{1024} * 768 * 4);
}

INSTANTIATE_TEST_SUITE_P(Pictures, CzDecodeWorkTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<WorkCase>& param) {
                           return std::string(param.param.name);
                         });

TEST(CzDecodeWork, NothingWhereTheDecodeFailsBeforeAllocating) {
  const Bytes headerOnly = kit::WriteCzHeader(Picture(3, 32, 64, 48));
  kit::CzImage cz2 = Picture(3, 32, 64, 48);
  cz2.format = 2;
  const Bytes notCz = kit::Concat(kit::Bytes("XZ3"), Bytes(40, 0));
  EXPECT_EQ(CzDecodeWorkBytes(headerOnly.data(), headerOnly.size(), headerOnly.size(),
                              CzDecodeRoute::PixelBlock),
            0u);
  EXPECT_EQ(CzDecodeWorkBytes(notCz.data(), notCz.size(), notCz.size(), CzDecodeRoute::PixelBlock),
            0u);
  const Bytes cz2File = kit::WriteCz(cz2);
  EXPECT_EQ(
      CzDecodeWorkBytes(cz2File.data(), cz2File.size(), cz2File.size(), CzDecodeRoute::PixelBlock),
      0u);
}

TEST(CzDecodeWork, ATableTooLongToReadCountsAsTheLargestAnyCouldAskFor) {
  // 200,000 blocks of one code each: 1.6 MB of table.
  std::vector<kit::LzwBlock> blocks(200000, kit::LzwBlock{{65}, 1});
  const Bytes file =
      kit::Concat(kit::WriteCzHeader(Picture(1, 32, 10, 10)), kit::WriteCzBlocks(blocks));
  const std::size_t read = kCzFixedHeadBytes + kCzMostTableBytesRead;
  ASSERT_LT(read, CzDecodeHeadLength(file.data(), file.size()));
  EXPECT_GE(CzDecodeWorkBytes(file.data(), read, file.size(), CzDecodeRoute::PixelBlock),
            std::uint64_t{UINT32_MAX});
  // Read whole, it is what it is.
  EXPECT_LT(CzDecodeWorkBytes(file.data(), file.size(), file.size(), CzDecodeRoute::PixelBlock),
            4u << 20);
  // A table running past the picture fails the decode before it allocates.
  EXPECT_EQ(CzDecodeWorkBytes(file.data(), read, read, CzDecodeRoute::PixelBlock), 0u);
  // By rows the regions of any table fit 32-bit offsets: as much again at most.
  EXPECT_GE(CzDecodeWorkBytes(file.data(), read, file.size(), CzDecodeRoute::Rows),
            std::uint64_t{UINT32_MAX});
  EXPECT_EQ(CzDecodeWorkBytes(file.data(), read, read, CzDecodeRoute::Rows), 0u);
}

TEST(CzDecodeWork, HeadLengthEndsAtTheFirstCode) {
  const Bytes header = kit::WriteCzHeader(Picture(3, 32, 64, 48));
  const Bytes blocks = kit::WriteCzBlocks({{{1, 2, 3}, 5}, {{4}, 1}});
  const Bytes file = kit::Concat(header, blocks);
  // Count, then two blocks of code count and raw size.
  EXPECT_EQ(CzDecodeHeadLength(file.data(), file.size()), header.size() + 4 + 2 * 8);
  const Bytes raw = kit::WriteCz(Picture(0, 8, 64, 48));
  EXPECT_EQ(CzDecodeHeadLength(raw.data(), std::min(raw.size(), kCzFixedHeadBytes)),
            15u + kCzPaletteSize);
}

}  // namespace
}  // namespace vesmar
