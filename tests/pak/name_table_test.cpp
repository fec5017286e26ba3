// The name table measures (word-wide and vector) and walk against a plain
// byte-by-byte split of the same bytes: random tables at every alignment, and
// names right at the length limit wherever they sit in a word or a block.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "pak/name_table.h"

namespace vesmar {
namespace {

constexpr std::uint32_t kLimit = 200;

// The plain reading: names one byte at a time, each ending within the limit.
bool SplitPlainly(const std::vector<char>& bytes, std::uint32_t count,
                  std::vector<std::string>& names, std::size_t& length) {
  names.clear();
  std::size_t at = 0;
  while (names.size() < count) {
    std::string name;
    while (true) {
      if (at == bytes.size() || name.size() + 1 > kLimit) return false;
      const char c = bytes[at++];
      if (c == 0) break;
      name.push_back(c);
    }
    names.push_back(name);
  }
  length = at;
  return true;
}

// `bytes` placed `shift` bytes into a buffer and followed by the padding the
// loader adds, so word loads see what they would see there.
struct Placed {
  Placed(const std::vector<char>& bytes, std::size_t shift)
      : buffer(shift + bytes.size() + kNameTablePadding, static_cast<char>(kNameTablePad)) {
    if (!bytes.empty()) std::memcpy(buffer.data() + shift, bytes.data(), bytes.size());
    table = buffer.data() + shift;
  }
  std::vector<char> buffer;
  const char* table;
};

using Count = void (*)(const char*, std::size_t, std::uint32_t, std::uint32_t, NameCount&);

// The word-wide count, the vector one where the processor has it, and the
// choice between them.
std::vector<Count> Counts() {
  std::vector<Count> counts = {CountNameBlocksPlain, CountNameBlocks};
#if VESMAR_SSE2_CODE
  if (HasSse2()) counts.push_back(CountNameBlocksSse2);
#endif
  return counts;
}

// As the loader measures: the table counted as it arrives in `pieces`
// pieces, then finished.
bool MeasureInPieces(Count countBlocks, const char* table, std::size_t available,
                     std::uint32_t count, std::size_t pieces, std::size_t& length) {
  NameCount progress;
  for (std::size_t k = 1; k <= pieces; ++k) {
    countBlocks(table, available * k / pieces, count, kLimit, progress);
  }
  return FinishNameMeasure(table, available, count, kLimit, progress, length);
}

void ExpectSameAsPlain(const std::vector<char>& bytes, std::uint32_t count, std::size_t shift) {
  std::vector<std::string> expected;
  std::size_t expectedLength = 0;
  const bool plain = SplitPlainly(bytes, count, expected, expectedLength);
  const Placed placed(bytes, shift);
  for (const Count countBlocks : Counts()) {
    for (const std::size_t pieces : {1u, 3u}) {
      std::size_t length = 99;
      ASSERT_EQ(MeasureInPieces(countBlocks, placed.table, bytes.size(), count, pieces, length),
                plain)
          << "count " << count << " shift " << shift << " pieces " << pieces;
      ASSERT_EQ(length, plain ? expectedLength : 0u);
    }
  }
  if (!plain) return;
  NameWalk walk(placed.table);
  for (std::uint32_t i = 0; i < count; ++i) ASSERT_EQ(walk.Next(), expected[i]) << i;
}

TEST(NameTable, RandomTablesAgreeWithAPlainSplit) {
  std::mt19937 random(12);
  for (int round = 0; round < 3000; ++round) {
    // Mostly short names, now and then a run long enough to pass the limit.
    const std::size_t size = random() % 600;
    const unsigned zeroOdds = round % 3 == 0 ? 120 : 10;
    std::vector<char> bytes(size);
    for (char& c : bytes) c = random() % zeroOdds == 0 ? 0 : static_cast<char>(1 + random() % 255);
    const std::uint32_t zeros =
        static_cast<std::uint32_t>(std::count(bytes.begin(), bytes.end(), 0));
    // Counts below, at and above the number of terminators present.
    for (const std::uint32_t count : {1u, zeros / 2 + 1, zeros, zeros + 1}) {
      if (count == 0) continue;
      ExpectSameAsPlain(bytes, count, round % 8);
    }
  }
}

TEST(NameTable, LongestNameAtEveryPlaceInAWordAndABlock) {
  // Before it, up to a little more than a 128-byte block of short names.
  for (std::size_t before = 0; before < 140; ++before) {
    for (const std::size_t characters : {198u, 199u, 200u, 201u}) {
      std::vector<char> bytes;
      // `before` bytes of one-character names (and a shorter last one).
      for (std::size_t k = 0; k < before; ++k) bytes.push_back(k % 2 == 0 ? 'a' : 0);
      if (before % 2 == 1) bytes.push_back(0);
      const std::uint32_t shortNames = static_cast<std::uint32_t>((before + 1) / 2);
      bytes.insert(bytes.end(), characters, 'L');
      bytes.push_back(0);
      bytes.push_back('z');
      bytes.push_back(0);
      for (std::size_t shift = 0; shift < 8; ++shift) {
        ExpectSameAsPlain(bytes, shortNames + 2, shift);
      }
      const Placed placed(bytes, 0);
      std::size_t length = 0;
      EXPECT_EQ(MeasureNameTable(placed.table, bytes.size(), shortNames + 2, kLimit, length),
                characters < kLimit)
          << before << " " << characters;
    }
  }
}

TEST(NameTable, EmptyNamesAndATableEndingAtItsLastTerminator) {
  const std::vector<char> bytes = {0, 0, 'a', 0, 0};
  ExpectSameAsPlain(bytes, 4, 3);
  ExpectSameAsPlain(bytes, 5, 0);  // one name short
  const Placed placed(bytes, 0);
  NameWalk walk(placed.table);
  EXPECT_EQ(walk.Next(), "");
  EXPECT_EQ(walk.Next(), "");
  EXPECT_EQ(walk.Next(), "a");
  EXPECT_EQ(walk.Next(), "");
}

}  // namespace
}  // namespace vesmar
