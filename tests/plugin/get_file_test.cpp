// GetFile as a host sees it: raw extraction, the OGGPAK unwrap with its length
// bound, the flags rules, and routing of converted and virtual positions
// (which fail cleanly while composition is not there).
#include <gtest/gtest.h>

#include <string>

#include "kit/cz_writer.h"
#include "kit/host_calls.h"
#include "kit/pak_writer.h"
#include "kit/temp_file.h"
#include "platform/host_memory.h"
#include "plugin/exports.h"

namespace vesmar {
namespace {

std::vector<std::uint8_t> Pattern(std::size_t size, std::uint8_t seed) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
  return bytes;
}

std::vector<std::uint8_t> Slice(const std::vector<std::uint8_t>& bytes, std::size_t from,
                                std::size_t count) {
  return {bytes.begin() + from, bytes.begin() + from + count};
}

// Entry 0: 1000 bytes of OGGPAK whose payloadLength is `claimed`; entry 1
// follows directly, so reading past entry 0 would pick up its bytes.
kit::PakPlan OggPakArchive(std::uint32_t claimed) {
  kit::PakPlan plan;
  plan.names = false;
  plan.blockSize = 1;
  plan.entries = {{"", kit::OggPak(Pattern(985, 3), claimed)}, {"", Pattern(50, 100)}};
  return plan;
}

TEST(GetFile, OggPakPayloadIsUnwrapped) {
  const kit::PakPlan plan = OggPakArchive(985);
  ASSERT_EQ(plan.entries[0].bytes.size(), 1000u);
  kit::TempFile file(kit::BuildPak(plan), ".pak");
  const kit::Extracted out = kit::ExtractEntry(file.path(), 0);
  ASSERT_EQ(out.result, 0);
  EXPECT_EQ(out.bytes, Pattern(985, 3));
}

TEST(GetFile, OggPakLengthIsBoundedByTheEntry) {
  struct Case {
    std::uint32_t claimed;
    std::size_t expected;
  };
  for (const Case& c : {Case{100, 100}, Case{0, 0}, Case{986, 985}, Case{0xFFFFFFFF, 985}}) {
    kit::TempFile file(kit::BuildPak(OggPakArchive(c.claimed)), ".pak");
    const kit::Extracted out = kit::ExtractEntry(file.path(), 0);
    ASSERT_EQ(out.result, 0) << c.claimed;
    EXPECT_EQ(out.bytes, Slice(Pattern(985, 3), 0, c.expected)) << c.claimed;
  }
}

TEST(GetFile, ShortEntriesAndOtherDataComeOutWhole) {
  kit::PakPlan plan;
  plan.names = false;
  std::vector<std::uint8_t> fifteen = kit::OggPak({}, 0);  // exactly the wrapper head
  ASSERT_EQ(fifteen.size(), 15u);
  plan.entries = {{"", fifteen},
                  {"", Pattern(16, 1)},
                  {"", Pattern(1, 9)},
                  {"", Pattern(70000, 5)},
                  {"", kit::Bytes("OGGPA not quite the wrapper")}};
  kit::TempFile file(kit::BuildPak(plan), ".pak");
  for (std::uint32_t i = 0; i < plan.entries.size(); ++i) {
    const kit::Extracted out = kit::ExtractEntry(file.path(), i);
    ASSERT_EQ(out.result, 0) << i;
    EXPECT_EQ(out.bytes, plan.entries[i].bytes) << i;
  }
}

TEST(GetFile, OnlyVirtualNumbersOneToFifteenLeaveTheStoredEntries) {
  kit::PakPlan plan;
  plan.names = false;
  plan.entries = {{"", Pattern(20, 1)}, {"", Pattern(20, 2)}, {"", Pattern(20, 3)}};
  kit::TempFile file(kit::BuildPak(plan), ".pak");
  // Numbers 0, 16 and negative ones select the stored entry in bits 0 to 15.
  for (std::uint32_t position : {2u, 0x10000002u, 0xFF000002u, 0x80000002u}) {
    const kit::Extracted out = kit::ExtractEntry(file.path(), position);
    ASSERT_EQ(out.result, 0) << std::hex << position;
    EXPECT_EQ(out.bytes, Pattern(20, 3));
  }
}

// Flags first, then the archive; every early return nulls the host's pointer,
// so a host never frees a stale handle.
TEST(GetFile, FlagsAreCheckedBeforeAnythingElseAndEarlyReturnsNullTheOutput) {
  kit::PakPlan plan;
  plan.entries = {{"a", Pattern(20, 1)}};
  kit::TempFile file(kit::BuildPak(plan), ".pak");
  void* const untouched = reinterpret_cast<void*>(0x5678);
  struct Case {
    const char* source;
    std::uint32_t flags;
    std::int32_t result;
  };
  const std::string absent = file.path() + ".absent";
  for (const Case& c :
       {Case{file.c_str(), 0, -1}, Case{file.c_str(), 0x001, -1}, Case{file.c_str(), 0x101, 8},
        Case{file.c_str(), 0x200, 8}, Case{file.c_str(), 0x10100, 8},
        Case{absent.c_str(), 0x100, 8}, Case{nullptr, 0x100, 8}}) {
    void* data = untouched;
    EXPECT_EQ(GetFile(c.source, 0, &data, c.flags, nullptr, 0), c.result) << c.flags;
    EXPECT_EQ(data, nullptr) << c.flags;
  }
  EXPECT_EQ(GetFile(file.c_str(), 0, nullptr, 0x100, nullptr, 0), 8);
  void* data = nullptr;
  ASSERT_EQ(GetFile(file.c_str(), 0, &data, 0x100, nullptr, 0), 0);
  LocalFree(data);
}

TEST(GetFile, VirtualPositionsAreRenderedBeforeAnyIndexIsLoaded) {
  kit::TempFile broken(std::vector<std::uint8_t>(64, 0), ".pak");
  for (std::uint32_t position : {0x1000000u, 0x1000005u, 0x2010000u}) {
    const kit::Extracted out = kit::ExtractEntry(broken.path(), position);
    ASSERT_EQ(out.result, 0) << std::hex << position;
    ASSERT_GE(out.bytes.size(), 54u);
    EXPECT_EQ(out.bytes[0], 'B');
    EXPECT_EQ(out.bytes[1], 'M');
  }
  // A stored position on the same file needs the index, which does not load.
  EXPECT_EQ(kit::ExtractEntry(broken.path(), 0).result, 8);
}

TEST(GetFile, ConversionBitsSendTheEntryToTheConverter) {
  kit::CzImage image;
  image.format = 3;
  image.width = 2;
  image.height = 2;
  image.bpp = 24;
  image.pixels = std::vector<std::uint8_t>(12, 0x40);
  const std::vector<std::uint8_t> cz = kit::WriteCz(image);
  for (bool names : {true, false}) {
    kit::PakPlan plan;
    plan.names = names;
    plan.entries = {{"raw", Pattern(20, 1)}, {"picture", cz}};
    kit::TempFile file(kit::BuildPak(plan), ".pak");
    for (std::uint32_t position : {0x10001u, 0x20001u}) {
      const kit::Extracted out = kit::ExtractEntry(file.path(), position);
      ASSERT_EQ(out.result, 0) << names << std::hex << position;
      ASSERT_GE(out.bytes.size(), 54u);
      EXPECT_EQ(out.bytes[0], 'B');
    }
    EXPECT_EQ(kit::ExtractEntry(file.path(), 1).bytes, cz);        // raw without the bits
    EXPECT_EQ(kit::ExtractEntry(file.path(), 0x10000).result, 8);  // not a CZ image
  }
}

}  // namespace
}  // namespace vesmar
