// CZ images whose header or block table claims far more than the bytes hold,
// and LZW streams that run the dictionary full: decoding must end cleanly,
// release every block and never allocate on the strength of the claim alone
// (peak memory measured in a child process; nothing is timed).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bitmap/dib.h"
#include "kit/cz_writer.h"
#include "kit/peak_memory.h"
#include "placement/cz_to_dib.h"
#include "platform/host_memory.h"
#include "plugin/exports.h"

namespace {

constexpr std::uint16_t kHuge = 19999;
constexpr std::uint32_t kHugePixels = 19999u * 19999u;

kit::CzImage HugeHeader(int format, std::uint16_t bpp, bool smallBounds) {
  kit::CzImage image;
  image.format = format;
  image.width = kHuge;
  image.height = kHuge;
  image.bpp = bpp;
  image.headerLength = 36;
  if (smallBounds) {
    image.boundsWidth = 64;
    image.boundsHeight = 48;
  }
  return image;
}

// Header, then exactly 20 payload bytes: for the compressed formats one block
// of four codes that claims to unpack to `rawSize`.
std::vector<std::uint8_t> TwentyBytePayload(const kit::CzImage& image, std::uint32_t rawSize) {
  std::vector<std::uint8_t> payload;
  if (image.format == 0) {
    payload.assign(20, 0x7F);
  } else {
    payload = kit::WriteCzBlocks({{{0x41, 0x42, 0x100, 0x43}, rawSize}});
  }
  return kit::Concat(kit::WriteCzHeader(image), payload);
}

struct Case {
  std::string name;
  std::vector<std::uint8_t> bytes;
};

std::vector<Case> ClaimCases() {
  std::vector<Case> cases;
  for (bool small : {true, false}) {
    const std::string shape = small ? "SmallBounds" : "OwnSize";
    cases.push_back({"Cz0Bits32" + shape, TwentyBytePayload(HugeHeader(0, 32, small), 0)});
    cases.push_back(
        {"Cz1Bits32" + shape, TwentyBytePayload(HugeHeader(1, 32, small), kHugePixels * 4)});
    cases.push_back({"Cz1Bits8" + shape, TwentyBytePayload(HugeHeader(1, 8, small), kHugePixels)});
    cases.push_back(
        {"Cz3Bits24" + shape, TwentyBytePayload(HugeHeader(3, 24, small), kHugePixels * 3)});
    cases.push_back(
        {"Cz4Bits32" + shape, TwentyBytePayload(HugeHeader(4, 32, small), kHugePixels * 4)});
  }
  // Two raw sizes whose u32 sum wraps around to a small number.
  kit::CzImage wrap = HugeHeader(1, 32, true);
  cases.push_back(
      {"BlockSizesWrapAround",
       kit::Concat(kit::WriteCzHeader(wrap), kit::WriteCzBlocks({{{0x41, 0x42}, 0x80000000u},
                                                                 {{0x43, 0x44}, 0x80000010u}}))});
  return cases;
}

// Decodes through both the picture export and the pipeline's base decode, in a
// child, and reports 1 when both failed cleanly.
std::int64_t BothFailCleanly(const std::vector<std::uint8_t>& bytes) {
  const std::int64_t blocksBefore = vesmar::LiveHostBlocks();
  void* info = nullptr;
  void* pixels = nullptr;
  const std::int32_t picture =
      GetPicture(reinterpret_cast<const char*>(bytes.data()),
                 static_cast<std::int32_t>(bytes.size()), 1, &info, &pixels, nullptr, 0);
  vesmar::Dib base;
  const bool decoded =
      vesmar::DecodeCzBase(bytes.data(), bytes.size(), {960, 720, 0}, {0, 0, {3, 4}, {3, 4}}, base);
  const bool empty = info == nullptr && pixels == nullptr && !base.block;
  return picture == 8 && !decoded && empty && vesmar::LiveHostBlocks() == blocksBefore ? 1 : 0;
}

// Test names and failure messages show the case's name, not its bytes.
void PrintTo(const Case& value, std::ostream* out) {
  *out << value.name;
}

class CzClaims : public testing::TestWithParam<Case> {};

TEST_P(CzClaims, FailWithoutAllocatingForTheClaim) {
  const std::vector<std::uint8_t> bytes = GetParam().bytes;
  const kit::MeasuredCall call = kit::RunMeasuringPeak([bytes] { return BothFailCleanly(bytes); });
  ASSERT_TRUE(call.completed);
  EXPECT_EQ(call.result, 1);
  EXPECT_LT(call.peakGrowth, 64 * kit::kMiB);
}

INSTANTIATE_TEST_SUITE_P(Huge, CzClaims, testing::ValuesIn(ClaimCases()),
                         [](const testing::TestParamInfo<Case>& param) {
                           return param.param.name;
                         });

// A 32-bit CZ1 of width x height without extension, its payload the given block.
std::vector<std::uint8_t> Cz1WithBlock(std::uint16_t width, std::uint16_t height,
                                       const kit::LzwBlock& block) {
  kit::CzImage image;
  image.format = 1;
  image.width = width;
  image.height = height;
  image.bpp = 32;
  return kit::Concat(kit::WriteCzHeader(image), kit::WriteCzBlocks({block}));
}

// GetPicture (run in a child): twice the result, plus 1 when the top row of
// the bitmap (last in memory, rows run bottom-up) holds `topRowByte` throughout.
std::int64_t DecodeAndCheckTopRow(const std::vector<std::uint8_t>& bytes, std::uint16_t width,
                                  std::uint16_t height, std::uint8_t topRowByte) {
  const std::int64_t blocksBefore = vesmar::LiveHostBlocks();
  void* info = nullptr;
  void* pixels = nullptr;
  const std::int32_t result =
      GetPicture(reinterpret_cast<const char*>(bytes.data()),
                 static_cast<std::int32_t>(bytes.size()), 1, &info, &pixels, nullptr, 0);
  bool topRow = false;
  if (result == 0 && pixels != nullptr &&
      LocalSize(pixels) == static_cast<std::size_t>(width) * height * 4) {
    const auto* row = static_cast<const std::uint8_t*>(pixels) +
                      static_cast<std::size_t>(width) * 4 * (height - 1);
    topRow = true;
    for (std::size_t i = 0; i < static_cast<std::size_t>(width) * 4; ++i) {
      topRow = topRow && row[i] == topRowByte;
    }
  }
  if (info != nullptr) LocalFree(info);
  if (pixels != nullptr) LocalFree(pixels);
  if (vesmar::LiveHostBlocks() != blocksBefore) return -1;
  return result * 2 + (topRow ? 1 : 0);
}

TEST(LzwDictionaryLimits, CodesPastAFullDictionaryAreNotDecoded) {
  // 200,000 literal codes: the dictionary is full after 65,280 of them, so
  // only that many bytes decode and the rest of the stream is left alone.
  const kit::LzwBlock block{std::vector<std::uint16_t>(200000, 0x41), 256u * 128u * 4u};
  const auto bytes = Cz1WithBlock(256, 128, block);
  const kit::MeasuredCall call =
      kit::RunMeasuringPeak([&bytes] { return DecodeAndCheckTopRow(bytes, 256, 128, 0x41); });
  ASSERT_TRUE(call.completed);
  EXPECT_EQ(call.result, 1) << "expected success (0) with the decoded top row";
  EXPECT_LT(call.peakGrowth, 64 * kit::kMiB);
}

TEST(LzwDictionaryLimits, EverLongerStringsStopAtTheBlockSize) {
  // Every code names the entry about to be defined, so each string is one
  // byte longer than the last (all zero bytes): the store grows with the
  // output and stops where the block's raw size is reached.
  kit::LzwBlock block;
  block.rawSize = 1024u * 1024u * 4u;
  for (std::uint32_t code = 256; code < 65536; ++code) {
    block.codes.push_back(static_cast<std::uint16_t>(code));
  }
  const auto bytes = Cz1WithBlock(1024, 1024, block);
  const kit::MeasuredCall call =
      kit::RunMeasuringPeak([&bytes] { return DecodeAndCheckTopRow(bytes, 1024, 1024, 0x00); });
  ASSERT_TRUE(call.completed);
  EXPECT_EQ(call.result, 1);
  EXPECT_LT(call.peakGrowth, 96 * kit::kMiB);
}

}  // namespace
