// IsSupported: the name test, the head from a handle or from memory, and the
// head probe's header, marker scan and entry walk.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "kit/pak_writer.h"
#include "kit/temp_file.h"
#include "platform/file.h"
#include "plugin/exports.h"
#include "plugin/probe_pak_head.h"

namespace vesmar {
namespace {

// A 2048-byte head: header fields, then `words` from byte 36 on.
struct Head {
  std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(kProbeHeadSize, 0);
  Head(std::uint32_t dataOffset, std::uint32_t entryCount, std::uint32_t blockSize) {
    kit::PutU32(bytes, 0, dataOffset);
    kit::PutU32(bytes, 4, entryCount);
    kit::PutU32(bytes, 12, blockSize);
  }
  Head& At(std::uint32_t offset, const std::vector<std::uint32_t>& words) {
    for (std::size_t i = 0; i < words.size(); ++i) kit::PutU32(bytes, offset + 4 * i, words[i]);
    bytes.resize(kProbeHeadSize);
    return *this;
  }
  // Ordered entries (2 + k, 10) from `offset` to the end of the head.
  Head& FullTable(std::uint32_t offset) {
    for (std::uint32_t at = offset, k = 0; at + 8 <= kProbeHeadSize; at += 8, ++k) {
      At(at, {2 + k, 10});
    }
    return *this;
  }
  bool Probe() const {
    std::uint8_t head[kProbeHeadSize];
    std::memcpy(head, bytes.data(), kProbeHeadSize);
    return ProbePakHead(head);
  }
};

TEST(ProbePakHead, HeaderLimits) {
  // Marker 0x1000 / 0x800 = 2, table at 36 of two ordered entries.
  EXPECT_TRUE(Head(0x1000, 2, 0x800).At(36, {2, 10, 3, 10}).Probe());
  EXPECT_TRUE(Head(0x1000, 100000, 0x800).FullTable(36).Probe());
  EXPECT_FALSE(Head(0x1000, 100001, 0x800).FullTable(36).Probe());
  // Entries beyond those in the head are not checked: zeros after two entries
  // break the order only when the count reaches them.
  EXPECT_FALSE(Head(0x1000, 3, 0x800).At(36, {2, 10, 3, 10}).Probe());
  EXPECT_FALSE(Head(0x1000, 0, 0x800).At(36, {2, 10}).Probe());
  EXPECT_FALSE(Head(0, 2, 0x800).At(36, {0, 10}).Probe());
  EXPECT_FALSE(Head(0x1000, 2, 0).At(36, {2, 10}).Probe());
}

TEST(ProbePakHead, EntryWalkChecksSizesAndOrder) {
  EXPECT_TRUE(Head(0x1000, 3, 0x800).At(36, {2, 1, 2, 1, 5, 0x20000000}).Probe());
  EXPECT_FALSE(Head(0x1000, 3, 0x800).At(36, {2, 1, 2, 1, 5, 0x20000001}).Probe());
  EXPECT_FALSE(Head(0x1000, 3, 0x800).At(36, {2, 1, 4, 1, 3, 1}).Probe());
}

TEST(ProbePakHead, OnlyEntriesWhollyInsideTheHeadAreChecked) {
  // Marker at 2036: one entry fits (2036..2043), the next would end at 2052.
  Head head(0x1000, 5, 0x800);
  head.bytes[36] = 1;  // words before the marker are skipped, whatever they are
  head.At(2036, {2, 5, 0});
  EXPECT_TRUE(head.Probe());
  // A bad first entry that fits is still caught.
  EXPECT_FALSE(Head(0x1000, 5, 0x800).At(2036, {2, 0x7FFFFFFF, 0}).Probe());
}

TEST(ProbePakHead, MarkerMissingBeforeDataOffsetFails) {
  for (std::uint32_t dataOffset : {40u, 44u, 1024u, 2044u, 2048u}) {
    // blockSize 1: the marker is dataOffset itself, which no word holds.
    EXPECT_FALSE(Head(dataOffset, 1, 1).At(36, {7, 7, 7}).Probe()) << dataOffset;
  }
  // The scan running off the head before dataOffset fails as well.
  EXPECT_FALSE(Head(0x10000, 1, 1).Probe());
}

TEST(ProbePakHead, ScanPassingDataOffsetWalksFromWhereItStopped) {
  // dataOffset 38: one word read at 36 (not the marker), the walk starts at 40.
  EXPECT_TRUE(Head(38, 1, 1).At(36, {7, 3, 3}).Probe());
  // dataOffset below the header: no scan at all, the walk starts at 36.
  EXPECT_TRUE(Head(20, 1, 1).At(36, {3, 3}).Probe());
  EXPECT_FALSE(Head(20, 1, 1).At(36, {3, 0x20000001}).Probe());
}

std::vector<std::uint8_t> GoodArchive() {
  kit::PakPlan plan;
  plan.entries = {{"a.cz", kit::Bytes("CZ3 some bytes")}};
  return kit::BuildPak(plan);
}

TEST(IsSupported, NameDecidesBeforeTheHead) {
  std::vector<std::uint8_t> head = GoodArchive();
  head.resize(kProbeHeadSize, 0);
  const auto address = reinterpret_cast<std::intptr_t>(head.data());
  ASSERT_NE(address >> 16, 0);
  EXPECT_EQ(IsSupported("DATA.PAK", address), 1);
  EXPECT_EQ(IsSupported("dir.pak/data.Pak", address), 1);
  EXPECT_EQ(IsSupported("data.pak.bak", address), 0);
  EXPECT_EQ(IsSupported("datapak", address), 0);
  EXPECT_EQ(IsSupported("data.pa", address), 0);
  EXPECT_EQ(IsSupported(nullptr, address), 0);
  EXPECT_EQ(IsSupported("data.pak", 0), 0);
  std::vector<std::uint8_t> zeros(kProbeHeadSize, 0);
  EXPECT_EQ(IsSupported("data.pak", reinterpret_cast<std::intptr_t>(zeros.data())), 0);
}

TEST(IsSupported, ReadsTheHeadFromAHandleAtItsPosition) {
  // Shorter than 2048 bytes: the rest of the head reads as zeros.
  kit::TempFile file(GoodArchive(), ".pak");
  ScopedFile handle(OpenFileForRead(file.c_str()));
  ASSERT_TRUE(handle.IsOpen());
  ASSERT_EQ(handle.Get() >> 16, 0);
  EXPECT_EQ(IsSupported(file.c_str(), handle.Get()), 1);
  // Now at the end of the file: an all-zero head.
  EXPECT_EQ(IsSupported(file.c_str(), handle.Get()), 0);
}

TEST(IsSupported, FailedReadIsNotSupported) {
  const std::intptr_t unused = 0xFFF0;  // no such descriptor
  EXPECT_EQ(IsSupported("a.pak", unused), 0);
}

}  // namespace
}  // namespace vesmar
