// Writing LZW blocks: the decoder's worked examples in reverse, a block that
// ends when its dictionary is full, many blocks through one reused table, and
// the template layout kept exactly when it can be met and dropped otherwise.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "cz/cz_lzw.h"
#include "cz/cz_lzw_encode.h"
#include "kit/cz_reader.h"

namespace vesmar {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Codes = std::vector<std::uint16_t>;

Bytes Noise(std::size_t size, std::uint64_t seed) {
  Bytes out(size);
  for (std::uint8_t& b : out) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    b = static_cast<std::uint8_t>(seed >> 33);
  }
  return out;
}

// One block from the start of `raw`; `covered` receives the bytes it took.
Codes EncodeOne(const Bytes& raw, std::uint32_t* covered = nullptr) {
  LzwEncodeTable table;
  EXPECT_TRUE(PrepareLzwEncodeTable(table));
  Bytes codes(2 * std::min<std::size_t>(raw.size(), kLzwMaxBlockCodes));
  std::uint32_t count = 0;
  const std::uint32_t took = EncodeLzwBlock(raw.data(), static_cast<std::uint32_t>(raw.size()),
                                            table, codes.data(), count);
  if (covered != nullptr) *covered = took;
  Codes out(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    out[i] = static_cast<std::uint16_t>(codes[2 * i] | (codes[2 * i + 1] << 8));
  }
  return out;
}

Bytes CodeBytes(const Codes& codes) {
  Bytes out;
  for (std::uint16_t c : codes) {
    out.push_back(static_cast<std::uint8_t>(c));
    out.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  return out;
}

TEST(EncodeLzwBlock, WorkedExamplesInReverse) {
  EXPECT_EQ(EncodeOne({0x41, 0x42, 0x41, 0x42}), (Codes{0x41, 0x42, 0x101}));
  EXPECT_EQ(EncodeOne({0x41, 0x00, 0x41}), (Codes{0x41, 0x100}));  // entry 256 is 00 41
  EXPECT_EQ(EncodeOne({0x41, 0x41, 0x41}), (Codes{0x41, 0x101}));  // the code being defined
  EXPECT_EQ(EncodeOne({0x00, 0x00}), (Codes{0x100}));              // first code already 256
  EXPECT_EQ(EncodeOne({0x41, 0x42, 0x42, 0x42, 0x00, 0x41}), (Codes{0x41, 0x42, 0x102, 0x100}));
  EXPECT_EQ(EncodeOne({0x7F}), (Codes{0x7F}));
}

TEST(EncodeLzwBlock, EndsWhenTheDictionaryIsFull) {
  const Bytes raw = Noise(200000, 3);
  std::uint32_t covered = 0;
  const Codes codes = EncodeOne(raw, &covered);
  ASSERT_EQ(codes.size(), kLzwMaxBlockCodes);
  ASSERT_LT(covered, raw.size());
  bool clean = false;
  const Bytes bytes = CodeBytes(codes);
  const Bytes decoded =
      kit::LzwDecodeReference(bytes.data(), static_cast<std::uint32_t>(codes.size()), clean);
  EXPECT_TRUE(clean);
  EXPECT_TRUE(decoded == Bytes(raw.begin(), raw.begin() + covered));
  // The library's decoder reads every one of the 65,280 codes.
  Bytes region(covered + kLzwSeedSize);
  std::vector<LzwEntry> entries(LzwEntriesFor(kLzwMaxBlockCodes));
  EXPECT_EQ(DecodeLzwRegion(bytes.data(), kLzwMaxBlockCodes, covered, region.data(), 0, covered,
                            entries.data()),
            covered);
  EXPECT_TRUE(Bytes(region.begin(), region.begin() + covered) == decoded);
}

// Joins the codes of `encoded` with its table, as a file's payload holds them
// (behind a minimal CZ1 header so the kit's reader can take it apart).
Bytes AsFile(const CzEncodedBlocks& encoded) {
  Bytes file = {'C', 'Z', '1', 0, 15, 0, 0, 0, 1, 0, 1, 0, 24, 0, 0};
  AppendCzBlocks(encoded, file);
  return file;
}

std::vector<std::uint32_t> RawSizes(const CzEncodedBlocks& encoded) {
  std::vector<std::uint32_t> sizes;
  for (const CzBlock& block : encoded.blocks) sizes.push_back(block.rawSize);
  return sizes;
}

void ExpectExact(const CzEncodedBlocks& encoded, const Bytes& raw) {
  bool strict = false;
  const Bytes decoded = kit::DecodeCzBlocksStrictly(AsFile(encoded), strict);
  EXPECT_TRUE(strict);
  EXPECT_TRUE(decoded == raw);
}

TEST(EncodeCzBlocks, FillsEveryBlockButTheLast) {
  const Bytes raw = Noise(300000, 8);
  CzEncodedBlocks encoded;
  ASSERT_TRUE(EncodeCzBlocks(raw.data(), raw.size(), {}, encoded));
  ASSERT_GE(encoded.blocks.size(), 3u);
  for (std::size_t i = 0; i + 1 < encoded.blocks.size(); ++i) {
    EXPECT_EQ(encoded.blocks[i].codeCount, kLzwMaxBlockCodes) << i;
  }
  ExpectExact(encoded, raw);
}

TEST(EncodeCzBlocks, KeepsALayoutItsDataCanMeet) {
  const Bytes raw = Noise(5000, 4);
  const std::vector<CzBlock> layout = {{0, 1000}, {0, 1}, {0, 2999}, {0, 1000}};
  CzEncodedBlocks encoded;
  ASSERT_TRUE(EncodeCzBlocks(raw.data(), raw.size(), layout, encoded));
  EXPECT_EQ(RawSizes(encoded), (std::vector<std::uint32_t>{1000, 1, 2999, 1000}));
  ExpectExact(encoded, raw);
}

struct LayoutCase {
  const char* name;
  std::vector<CzBlock> layout;
};
class EncodeCzBlocksDropsLayout : public testing::TestWithParam<LayoutCase> {};
TEST_P(EncodeCzBlocksDropsLayout, ForFullBlocks) {
  const Bytes raw = Noise(150000, 6);
  CzEncodedBlocks full;
  ASSERT_TRUE(EncodeCzBlocks(raw.data(), raw.size(), {}, full));
  CzEncodedBlocks encoded;
  ASSERT_TRUE(EncodeCzBlocks(raw.data(), raw.size(), GetParam().layout, encoded));
  EXPECT_EQ(RawSizes(encoded), RawSizes(full));
  EXPECT_EQ(encoded.codes, full.codes);
  ExpectExact(encoded, raw);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, EncodeCzBlocksDropsLayout,
    testing::Values(LayoutCase{"sizes_add_up_to_less", {{0, 100000}, {0, 49999}}},
                    LayoutCase{"sizes_add_up_to_more", {{0, 100000}, {0, 50001}}},
                    LayoutCase{"a_block_of_size_0", {{0, 150000}, {0, 0}}},
                    // 65,280 codes cover about 89,000 bytes of noise.
                    LayoutCase{"a_block_too_big_for_its_codes", {{0, 50000}, {0, 100000}}}),
    [](const testing::TestParamInfo<LayoutCase>& param) { return param.param.name; });

TEST(EncodeCzBlocks, ManyBlocksThroughOneTable) {
  // More blocks than the table has tags (255), so its slots are cleared and
  // reused; entries of earlier blocks must never be taken for this one's.
  // Blocks 0, 255 and 510 are different phases of the same few bytes (the
  // same keys under other codes), and the blocks between them keep off those
  // keys, so what block 0 left stays in place for block 255 to trip on.
  Bytes raw;
  std::vector<CzBlock> layout;
  for (int i = 0; i < 700; ++i) {
    const std::uint32_t size = 20 + static_cast<std::uint32_t>(i % 29);
    const int base = i % 255 == 0 ? 0 : 100;
    for (std::uint32_t k = 0; k < size; ++k) {
      raw.push_back(static_cast<std::uint8_t>(base + (k * 3 + i % 7) % 5));
    }
    layout.push_back({0, size});
  }
  CzEncodedBlocks encoded;
  ASSERT_TRUE(EncodeCzBlocks(raw.data(), raw.size(), layout, encoded));
  EXPECT_EQ(encoded.blocks.size(), 700u);
  ExpectExact(encoded, raw);
}

TEST(EncodeCzBlocks, RefusesNothingToEncode) {
  CzEncodedBlocks encoded;
  const std::uint8_t byte = 1;
  EXPECT_FALSE(EncodeCzBlocks(&byte, 0, {}, encoded));
  EXPECT_FALSE(EncodeCzBlocks(nullptr, 1, {}, encoded));
  EXPECT_TRUE(encoded.blocks.empty());
}

}  // namespace
}  // namespace vesmar
