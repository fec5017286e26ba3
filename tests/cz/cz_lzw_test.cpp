// Block-wise LZW: the dictionary's starting string of one 0x00 byte, the early
// stops that still count, every block landing in its own region, and the
// payload-level failures; plus round trips through the kit's encoder.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "cz/cz_block_table.h"
#include "cz/cz_lzw.h"
#include "kit/cz_reader.h"
#include "kit/cz_writer.h"

namespace vesmar {
namespace {

std::vector<std::uint8_t> CodeBytes(const std::vector<std::uint16_t>& codes) {
  std::vector<std::uint8_t> out;
  for (std::uint16_t c : codes) {
    out.push_back(static_cast<std::uint8_t>(c));
    out.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  return out;
}

// Decodes one block as DecodeCzBlocks does, its region first and the seed
// behind it, in a buffer pre-filled with 0xEE to show what was written.
// The dictionary is sized as DecodeCzBlocks sizes it, so that an entry
// written past it shows under the address sanitizer. `filled` receives what
// the decoder reports its strings filled.
std::vector<std::uint8_t> DecodeOne(const std::vector<std::uint16_t>& codes, std::uint32_t rawSize,
                                    std::uint32_t* filled = nullptr) {
  std::vector<std::uint8_t> buffer(rawSize + kLzwSeedSize, 0xEE);
  const std::vector<std::uint8_t> bytes = CodeBytes(codes);
  const auto count = static_cast<std::uint32_t>(codes.size());
  std::vector<LzwEntry> entries(LzwEntriesFor(count));
  const std::uint32_t written =
      DecodeLzwRegion(bytes.data(), count, rawSize, buffer.data(), 0, rawSize, entries.data());
  if (filled != nullptr) *filled = written;
  buffer.resize(rawSize);
  return buffer;
}

using Bytes = std::vector<std::uint8_t>;

TEST(DecodeLzwRegion, WorkedExamples) {
  EXPECT_EQ(DecodeOne({0x41, 0x42, 0x101}, 4), (Bytes{0x41, 0x42, 0x41, 0x42}));
  EXPECT_EQ(DecodeOne({0x41, 0x100}, 3), (Bytes{0x41, 0x00, 0x41}));
  EXPECT_EQ(DecodeOne({0x41, 0x101}, 3), (Bytes{0x41, 0x41, 0x41}));
  EXPECT_EQ(DecodeOne({0x100}, 2), (Bytes{0x00, 0x00}));
  // 0x41 0x42 define 256 = 00 41 and 257 = 41 42; 0x102 = next: 42 + 42.
  EXPECT_EQ(DecodeOne({0x41, 0x42, 0x102, 0x100}, 6), (Bytes{0x41, 0x42, 0x42, 0x42, 0x00, 0x41}));
}

TEST(DecodeLzwRegion, ACodeAboveNextEndsTheBlock) {
  // 0x41 defines 256; next is 257, so 0x102 stops; 0x42 is never reached.
  EXPECT_EQ(DecodeOne({0x41, 0x102, 0x42}, 4), (Bytes{0x41, 0xEE, 0xEE, 0xEE}));
}

TEST(DecodeLzwRegion, AStringThatDoesNotFitIsNotWritten) {
  // 41, then 257 would be 41 41: only one byte of room is left.
  EXPECT_EQ(DecodeOne({0x41, 0x101, 0x42}, 2), (Bytes{0x41, 0xEE}));
  EXPECT_EQ(DecodeOne({0x41, 0x42}, 1), (Bytes{0x41}));
}

TEST(DecodeLzwRegion, StopsWhenTheDictionaryIsFull) {
  // Every code defines an entry; after 65,280 codes entry 65,535 exists and
  // the 65,281st code is not decoded.
  std::vector<std::uint16_t> codes(65281, 0x41);
  codes.back() = 0x42;
  const Bytes out = DecodeOne(codes, 65281);
  EXPECT_EQ(out[65279], 0x41);
  EXPECT_NE(out[65280], 0x42);
}

TEST(DecodeLzwRegion, WritesNothingIntoAnEmptyRegion) {
  EXPECT_EQ(DecodeOne({0x41, 0x42}, 0), Bytes{});
  Bytes buffer(1 + kLzwSeedSize, 0xEE);
  const Bytes codes = CodeBytes({0x41});
  std::vector<LzwEntry> entries(LzwEntriesFor(1));
  EXPECT_EQ(DecodeLzwRegion(codes.data(), 1, 0, buffer.data(), 0, 1, entries.data()), 0u);
  EXPECT_EQ(buffer[0], 0xEE);
}

// What the caller clears after a block that stops short depends on this.
TEST(DecodeLzwRegion, ReportsTheBytesItsStringsFilled) {
  struct Case {
    std::vector<std::uint16_t> codes;
    std::uint32_t rawSize, filled;
  };
  const Case cases[] = {{{0x41, 0x102, 0x42}, 4, 1},  // a code above next
                        {{0x41, 0x101, 0x42}, 2, 1},  // a string that does not fit
                        {{0x41, 0x42, 0x100, 0x102}, 6, 6},
                        {{0x41, 0x42}, 5, 2}};  // codes run out first
  for (const Case& c : cases) {
    std::uint32_t filled = 99;
    DecodeOne(c.codes, c.rawSize, &filled);
    EXPECT_EQ(filled, c.filled) << c.codes.size() << " codes into " << c.rawSize;
  }
}

TEST(DecodeLzwRegion, LongRunsDecodeExactly) {
  // A run of one byte builds ever longer entries (the KwKwK case each time).
  const Bytes raw(60000, 0x7F);
  const std::vector<kit::LzwBlock> blocks = kit::LzwEncode(raw);
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_LT(blocks[0].codes.size(), 400u);
  EXPECT_EQ(DecodeOne(blocks[0].codes, blocks[0].rawSize), raw);
}

// The fast run for short strings hands over to the careful step near the
// region's end, at a code equal to or above next, and at a string longer
// than 16 bytes. Each case is decoded into regions of every size around what
// its codes make and checked against the kit's reference decoder: the strings
// that fit, in order, then nothing written but chunk spill cleared to 0.
struct HandoverCase {
  const char* name;
  std::vector<std::uint16_t> codes;
};

std::vector<std::uint16_t> EncodedCodes(const Bytes& raw) {
  const std::vector<kit::LzwBlock> blocks = kit::LzwEncode(raw);
  EXPECT_EQ(blocks.size(), 1u);
  return blocks[0].codes;
}

Bytes FewSymbols(std::size_t size, std::uint32_t seed) {
  std::mt19937 random(seed);
  Bytes raw(size);
  for (std::uint8_t& b : raw) b = static_cast<std::uint8_t>(0x30 + random() % 4);
  return raw;
}

// What the reference makes of the codes before the first that stops the
// block in a region of `rawSize` bytes.
Bytes ReferenceRegion(const std::vector<std::uint16_t>& codes, std::uint32_t rawSize) {
  const Bytes bytes = CodeBytes(codes);
  Bytes fits;
  for (std::uint32_t k = 1; k <= codes.size(); ++k) {
    bool clean = false;
    Bytes decoded = kit::LzwDecodeReference(bytes.data(), k, clean);
    if (!clean || decoded.size() > rawSize) break;
    fits = std::move(decoded);
  }
  return fits;
}

class DecodeLzwHandover : public testing::TestWithParam<HandoverCase> {};
TEST_P(DecodeLzwHandover, EveryRegionSizeMatchesTheReference) {
  const std::vector<std::uint16_t>& codes = GetParam().codes;
  bool clean = false;
  const Bytes bytes = CodeBytes(codes);
  const auto all = static_cast<std::uint32_t>(
      kit::LzwDecodeReference(bytes.data(), static_cast<std::uint32_t>(codes.size()), clean)
          .size());
  for (std::uint32_t rawSize = 1; rawSize <= all + 20; ++rawSize) {
    if (rawSize > 40 && rawSize + 40 < all) continue;  // the small regions and those near the end
    const Bytes want = ReferenceRegion(codes, rawSize);
    // 32 guard bytes between the region and the seed: nothing may land there.
    Bytes got(rawSize + 32 + kLzwSeedSize, 0xEE);
    std::vector<LzwEntry> entries(LzwEntriesFor(static_cast<std::uint32_t>(codes.size())));
    const std::uint32_t filled =
        DecodeLzwRegion(bytes.data(), static_cast<std::uint32_t>(codes.size()), rawSize, got.data(),
                        0, rawSize + 32, entries.data());
    ASSERT_EQ(Bytes(got.begin() + rawSize, got.begin() + rawSize + 32), Bytes(32, 0xEE))
        << "region of " << rawSize;
    ASSERT_EQ(filled, want.size()) << "region of " << rawSize;
    ASSERT_TRUE(std::equal(want.begin(), want.end(), got.begin())) << "region of " << rawSize;
    for (std::size_t k = filled; k < rawSize; ++k) {
      // A chunk starts before `filled`, so it reaches at most 15 bytes past.
      const bool spill = k < filled + 15 && got[k] == 0;
      ASSERT_TRUE(got[k] == 0xEE || spill) << "region of " << rawSize << ", byte " << k;
    }
  }
}
INSTANTIATE_TEST_SUITE_P(
    Codes, DecodeLzwHandover,
    testing::Values(
        HandoverCase{"SingleBytes", {0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A,
                                     0x4B, 0x4C, 0x4D, 0x4E, 0x4F, 0x50, 0x51, 0x52, 0x53, 0x54}},
        // 0x103 and 0x10A are next when they come; 0x101 and 0x102 are short entries.
        HandoverCase{"NextAmidShortStrings",
                     {0x41, 0x42, 0x43, 0x103, 0x44, 0x101, 0x102, 0x45, 0x46, 0x10A, 0x47, 0x48,
                      0x101, 0x49, 0x4A, 0x4B, 0x4C, 0x4D}},
        HandoverCase{"CodeAboveNextAfterShortStrings",
                     {0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A,   0x4B,
                      0x4C, 0x4D, 0x4E, 0x4F, 0x50, 0x51, 0x52, 0x53, 0x54, 0xFFFF, 0x41}},
        // A run builds entries longer than 16 bytes, which the few symbols
        // after it then use among short ones.
        HandoverCase{"LongStringsAmidShortOnes", EncodedCodes([] {
                       Bytes raw(200, 0x7F);
                       const Bytes tail = FewSymbols(120, 3);
                       raw.insert(raw.end(), tail.begin(), tail.end());
                       for (int i = 0; i < 3; ++i) raw.insert(raw.end(), 40, 0x7F);
                       return raw;
                     }())},
        HandoverCase{"FewSymbols", EncodedCodes(FewSymbols(400, 9))}),
    [](const testing::TestParamInfo<HandoverCase>& param) {
      return std::string(param.param.name);
    });

// A payload: block table followed by the codes.
struct Payload {
  Bytes bytes;
  CzBlockTable table;
  std::size_t position = 0;
};

Payload MakePayload(const std::vector<kit::LzwBlock>& blocks, std::size_t cut = 0) {
  Payload p;
  p.bytes = kit::WriteCzBlocks(blocks);
  p.bytes.resize(p.bytes.size() - cut);
  EXPECT_TRUE(ReadCzBlockTable(p.bytes.data(), p.bytes.size(), p.position, p.table));
  return p;
}

TEST(DecodeCzBlocks, EveryBlockLandsInItsOwnRegion) {
  // The first block stops at a code above next after one byte; the second
  // still starts at byte 3, and the unreached bytes are 0.
  Payload p = MakePayload({{{0x41, 0x105, 0x42}, 3}, {{0x43, 0x44}, 2}});
  CzBuffer out;
  ASSERT_TRUE(DecodeCzBlocks(p.bytes.data(), p.bytes.size(), p.table, p.position, out));
  ASSERT_EQ(out.size, 5u);
  EXPECT_EQ(Bytes(out.bytes.get(), out.bytes.get() + 5), (Bytes{0x41, 0, 0, 0x43, 0x44}));
  EXPECT_EQ(p.table.totalCodes, 5u);
  EXPECT_EQ(p.table.totalRawSize, 5u);
}

TEST(DecodeCzBlocks, UnreachedBytesAreZeroEvenAfterShortStringCopies) {
  // Four one-byte strings, then a stop; the region is long enough for the
  // decoder's 16-byte chunk copies, whose spill must not survive.
  Payload p = MakePayload({{{0x41, 0x42, 0x43, 0x44, 0x300, 0x41, 0x41, 0x41}, 40}, {{0x45}, 1}});
  CzBuffer out;
  ASSERT_TRUE(DecodeCzBlocks(p.bytes.data(), p.bytes.size(), p.table, p.position, out));
  Bytes want(41, 0);
  want[0] = 0x41;
  want[1] = 0x42;
  want[2] = 0x43;
  want[3] = 0x44;
  want[40] = 0x45;
  EXPECT_EQ(Bytes(out.bytes.get(), out.bytes.get() + out.size), want);
}

TEST(DecodeCzBlocks, ABlockOverrunningItsRawSizeStillCounts) {
  Payload p = MakePayload({{{0x41, 0x42, 0x43}, 2}, {{0x44}, 1}});
  CzBuffer out;
  ASSERT_TRUE(DecodeCzBlocks(p.bytes.data(), p.bytes.size(), p.table, p.position, out));
  EXPECT_EQ(Bytes(out.bytes.get(), out.bytes.get() + out.size), (Bytes{0x41, 0x42, 0x44}));
}

struct StopCase {
  const char* name;
  std::vector<kit::LzwBlock> blocks;
  std::size_t cut;  // bytes cut off the end of the payload
  bool ok;
};
class DecodeCzBlocksStops : public testing::TestWithParam<StopCase> {};
TEST_P(DecodeCzBlocksStops, SucceedOnlyWhenTheRegionsAddUp) {
  Payload p = MakePayload(GetParam().blocks, GetParam().cut);
  CzBuffer out;
  EXPECT_EQ(DecodeCzBlocks(p.bytes.data(), p.bytes.size(), p.table, p.position, out),
            GetParam().ok);
  EXPECT_EQ(out.bytes != nullptr, GetParam().ok);
  if (!GetParam().ok) {
    EXPECT_EQ(out.size, 0u);
  }
}
INSTANTIATE_TEST_SUITE_P(
    Streams, DecodeCzBlocksStops,
    testing::Values(StopCase{"ZeroRawSizeLast", {{{0x41}, 1}, {{0x42}, 0}}, 0, true},
                    StopCase{
                        "ZeroRawSizeBeforeMore", {{{0x41}, 1}, {{0x42}, 0}, {{0x43}, 1}}, 0, false},
                    StopCase{"NoCodesLast", {{{0x41}, 1}, {{}, 0}}, 0, true},
                    StopCase{"NoCodesBeforeMore", {{{0x41}, 1}, {{}, 1}}, 0, false},
                    StopCase{"CodesMissing", {{{0x41}, 1}, {{0x42, 0x43}, 2}}, 1, false},
                    StopCase{"CodesMissingOfAnEmptyRegion", {{{0x41}, 1}, {{0x42}, 0}}, 2, true},
                    StopCase{"NoCodesAtAll", {{{}, 1}}, 0, false},
                    StopCase{"NoRawSizeAtAll", {{{0x41}, 0}}, 0, false},
                    StopCase{"MoreThanTheCodesCanMake", {{{0x41, 0x42}, 6}}, 0, false},
                    StopCase{"AsMuchAsTheCodesCanMake", {{{0x41, 0x100}, 5}}, 0, true}),
    [](const testing::TestParamInfo<StopCase>& param) { return std::string(param.param.name); });

TEST(DecodeCzBlocks, RefusesAnEmptyTable) {
  const Bytes bytes = {0, 0, 0, 0};
  std::size_t position = 0;
  CzBlockTable table;
  ASSERT_TRUE(ReadCzBlockTable(bytes.data(), bytes.size(), position, table));
  EXPECT_TRUE(table.blocks.empty());
  CzBuffer out;
  EXPECT_FALSE(DecodeCzBlocks(bytes.data(), bytes.size(), table, position, out));
}

TEST(DecodeCzBlocks, RefusesRawSizesWhoseSumWraps) {
  // 0x80000000 twice plus 3 sums to 3 in 32 bits.
  Payload p = MakePayload({{{0x41, 0x42, 0x43}, 3}, {{0x41}, 0x80000000u}, {{0x41}, 0x80000000u}});
  EXPECT_EQ(p.table.totalRawSize, 3u);
  CzBuffer out;
  EXPECT_FALSE(DecodeCzBlocks(p.bytes.data(), p.bytes.size(), p.table, p.position, out));
}

TEST(DecodeCzBlocks, RefusesAHugeClaimBehindAFewCodes) {
  // A 19,999 x 19,999 picture's worth of bytes claimed by four codes.
  Payload p = MakePayload({{{0x41, 0x42, 0x43, 0x44}, 19999u * 19999u * 4u}});
  CzBuffer out;
  EXPECT_FALSE(DecodeCzBlocks(p.bytes.data(), p.bytes.size(), p.table, p.position, out));
}

TEST(ReadCzBlockTable, RefusesACountTheInputCannotHold) {
  Bytes bytes = kit::WriteCzBlocks({{{0x41}, 1}, {{0x42}, 1}});
  std::size_t position = 0;
  CzBlockTable table;
  EXPECT_FALSE(ReadCzBlockTable(bytes.data(), 4 + 15, position = 0, table));
  EXPECT_TRUE(table.blocks.empty());
  bytes[3] = 0x10;  // a count of 0x10000002 blocks
  EXPECT_FALSE(ReadCzBlockTable(bytes.data(), bytes.size(), position = 0, table));
  EXPECT_FALSE(ReadCzBlockTable(bytes.data(), 3, position = 0, table));
}

TEST(LzwRoundTrip, RandomAndRepetitiveDataAcrossBlocks) {
  std::mt19937 random(7);
  Bytes raw(300000);
  for (std::size_t i = 0; i < raw.size(); ++i) {
    // Stretches of noise, of few symbols and of runs.
    const std::size_t zone = (i / 5000) % 3;
    raw[i] = static_cast<std::uint8_t>(zone == 0   ? random()
                                       : zone == 1 ? random() % 4
                                                   : (i / 700) & 0xFF);
  }
  for (std::size_t maxBlock :
       {std::size_t{0}, std::size_t{1}, std::size_t{4096}, std::size_t{99999}}) {
    if (maxBlock == 1) {
      Bytes small(raw.begin(), raw.begin() + 50);
      Payload p = MakePayload(kit::LzwEncode(small, 1));
      CzBuffer out;
      ASSERT_TRUE(DecodeCzBlocks(p.bytes.data(), p.bytes.size(), p.table, p.position, out));
      EXPECT_EQ(Bytes(out.bytes.get(), out.bytes.get() + out.size), small);
      continue;
    }
    Payload p = MakePayload(kit::LzwEncode(raw, maxBlock));
    CzBuffer out;
    ASSERT_TRUE(DecodeCzBlocks(p.bytes.data(), p.bytes.size(), p.table, p.position, out))
        << maxBlock;
    EXPECT_EQ(Bytes(out.bytes.get(), out.bytes.get() + out.size), raw) << maxBlock;
  }
}

}  // namespace
}  // namespace vesmar
