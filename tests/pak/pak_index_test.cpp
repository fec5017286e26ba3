// Loading the index from archives the kit lays out, including the odd layouts
// (marker words in the skipped stretch, short files, names past the data area).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kit/pak_writer.h"
#include "kit/temp_file.h"
#include "kit/test_names.h"
#include "pak/pak_index.h"
#include "platform/failure_reason.h"
#include "platform/file.h"

namespace vesmar {
namespace {

bool Load(const std::vector<std::uint8_t>& bytes, PakIndex& index) {
  kit::TempFile file(bytes, ".pak");
  ScopedFile handle(OpenFileForRead(file.c_str()));
  EXPECT_TRUE(handle.IsOpen());
  return LoadPakIndex(handle.Get(), index);
}

// The load that searches for `key` while it measures the names.
bool LoadFinding(const std::vector<std::uint8_t>& bytes, const std::string& key, PakIndex& index,
                 std::uint32_t& match) {
  kit::TempFile file(bytes, ".pak");
  ScopedFile handle(OpenFileForRead(file.c_str()));
  EXPECT_TRUE(handle.IsOpen());
  return LoadPakIndexFinding(handle.Get(), key, index, match);
}

std::string NameOf(const PakIndex& index, std::uint32_t i) {
  return PakEntryName(index, i);
}

kit::PakPlan ThreeNamed() {
  kit::PakPlan plan;
  plan.entries = {{"bg001.cz", kit::Bytes("CZ3 first entry")},
                  {"voice01", kit::Bytes("OggS second")},
                  {"x", kit::Bytes("third entry's bytes")}};
  return plan;
}

TEST(LoadPakIndex, ReadsTableNamesAndLeavesFileAtDataOffset) {
  kit::PakPlan plan = ThreeNamed();
  plan.extras = true;
  plan.leadString = "lead string, skipped";
  plan.freeSpace = 100;
  const kit::PakLayout layout = kit::BuildPakLayout(plan);
  kit::TempFile file(layout.bytes, ".pak");
  ScopedFile handle(OpenFileForRead(file.c_str()));
  PakIndex index;
  ASSERT_TRUE(LoadPakIndex(handle.Get(), index));

  ASSERT_EQ(PakEntryCount(index), 3u);
  EXPECT_EQ(index.header.entryCount, 3u);
  EXPECT_EQ(index.header.dataOffset, layout.dataOffset);
  for (std::uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(PakEntryOffset(index, i), layout.entryOffsets[i]);
    EXPECT_EQ(PakEntryAt(index, i).size, plan.entries[i].bytes.size());
    EXPECT_EQ(NameOf(index, i), plan.entries[i].name);
  }
  // The extras (0xEE filler) and the lead string were skipped, not taken for names.
  EXPECT_EQ(index.namesLength, std::string("bg001.cz voice01 x ").size());
  std::uint64_t position = 0;
  ASSERT_TRUE(TellFile(handle.Get(), position));
  EXPECT_EQ(position, layout.dataOffset);
}

TEST(LoadPakIndex, ArchiveWithoutNamesHasNoNames) {
  kit::PakPlan plan = ThreeNamed();
  plan.names = false;
  plan.leadStringFlag = 1;  // ignored without names: nothing extra is read
  plan.dataOffset = 36 + 3 * 8;
  plan.blockSize = 4;
  PakIndex index;
  ASSERT_TRUE(Load(kit::BuildPak(plan), index));
  EXPECT_FALSE(PakHasNames(index));
  EXPECT_EQ(PakEntryCount(index), 3u);
  EXPECT_EQ(index.namesLength, 0u);
}

// Header at 0x1000 / 0x800: the marker is 2. Words 0xFFFFFFFF and `second`
// stand between the header and the table.
kit::PakLayout MarkerLayout(std::uint32_t second) {
  kit::PakPlan plan;
  plan.blockSize = 0x800;
  plan.dataOffset = 0x1000;
  plan.names = false;
  plan.skipped = kit::LeWords({0xFFFFFFFF, second});
  plan.entries = {{"", kit::Bytes("AAAA")}, {"", kit::Bytes("BBBB")}};
  return kit::BuildPakLayout(plan);
}

TEST(EntryTableScan, SkipsWordsUntilTheMarker) {
  const kit::PakLayout layout = MarkerLayout(1);
  ASSERT_EQ(layout.tableOffset, 44u);
  PakIndex index;
  ASSERT_TRUE(Load(layout.bytes, index));
  EXPECT_EQ(PakEntryAt(index, 0).blockOffset, 2u);
  EXPECT_EQ(PakEntryAt(index, 0).size, 4u);
  EXPECT_EQ(PakEntryAt(index, 1).blockOffset, 3u);
}

TEST(EntryTableScan, FirstMarkerWordWinsEvenInTheSkippedStretch) {
  const kit::PakLayout layout = MarkerLayout(2);
  PakIndex index;
  ASSERT_TRUE(Load(layout.bytes, index));
  // The table is taken to start at 40: its first record is (2, 2).
  EXPECT_EQ(PakEntryAt(index, 0).blockOffset, 2u);
  EXPECT_EQ(PakEntryAt(index, 0).size, 2u);
  EXPECT_EQ(PakEntryAt(index, 1).blockOffset, 4u);
  EXPECT_EQ(PakEntryAt(index, 1).size, 3u);
}

TEST(EntryTableScan, NoMarkerBeforeTheDataAreaFailsTheLoad) {
  kit::PakLayout layout = MarkerLayout(1);
  kit::PutU32(layout.bytes, 44, 7);  // no marker anywhere before 0x1000
  PakIndex index;
  EXPECT_FALSE(Load(layout.bytes, index));
}

struct BadArchive {
  const char* what;
  std::vector<std::uint8_t> (*build)();
};

std::vector<std::uint8_t> Named() {
  return kit::BuildPak(ThreeNamed());
}

const BadArchive kBadArchives[] = {
    {"shorter than the header", [] { return std::vector<std::uint8_t>(35, 0); }},
    {"dataOffset 0",
     [] {
       auto b = Named();
       kit::PutU32(b, 0, 0);
       return b;
     }},
    {"entryCount 0",
     [] {
       auto b = Named();
       kit::PutU32(b, 4, 0);
       return b;
     }},
    {"entryCount 100001",
     [] {
       kit::PakPlan plan = ThreeNamed();
       plan.entryCount = 100001;
       return kit::BuildPak(plan);
     }},
    {"blockSize 0",
     [] {
       auto b = Named();
       kit::PutU32(b, 12, 0);
       return b;
     }},
    {"no marker before the end of a short file",
     [] {
       kit::PakPlan plan = ThreeNamed();
       plan.dataOffset = 0x10000;  // marker 0x1000, never present
       plan.entries[0].blockOffset = 5;
       auto b = kit::BuildPakLayout(plan).bytes;
       b.resize(200);
       return b;
     }},
    {"entry table cut short",
     [] {
       auto layout = kit::BuildPakLayout(ThreeNamed());
       layout.bytes.resize(layout.tableOffset + 3 * 8 - 1);
       return layout.bytes;
     }},
    {"name table cut short",
     [] {
       auto layout = kit::BuildPakLayout(ThreeNamed());
       layout.bytes.resize(layout.indexEnd - 1);
       return layout.bytes;
     }},
    {"extras without names running past dataOffset",
     [] {
       kit::PakPlan plan = ThreeNamed();
       plan.names = false;
       plan.extras = true;
       plan.blockSize = 4;
       plan.dataOffset = 36 + 3 * 8;  // the extras lie beyond it
       return kit::BuildPak(plan);
     }},
    {"name of 200 bytes without terminator",
     [] {
       kit::PakPlan plan = ThreeNamed();
       plan.entries[1].name = std::string(200, 'n');
       return kit::BuildPak(plan);
     }},
    {"lead string of 200 bytes without terminator",
     [] {
       kit::PakPlan plan = ThreeNamed();
       plan.leadString = std::string(200, 'l');
       return kit::BuildPak(plan);
     }},
    {"names read completely but ending beyond dataOffset",
     [] {
       kit::PakPlan plan = ThreeNamed();
       plan.blockSize = 4;
       plan.dataOffset = 36 + 3 * 8 + 4;  // inside the name table
       plan.entries[0].blockOffset = (36 + 3 * 8 + 4) / 4;
       return kit::BuildPak(plan);
     }},
    {"dataOffset not a multiple of 4, passed by the scan",
     [] {
       kit::PakPlan plan = ThreeNamed();
       plan.blockSize = 1;
       plan.dataOffset = 38;  // marker 38 never met at 36; the scan stops at 40
       return kit::BuildPak(plan);
     }},
    {"dataOffset below the header",
     [] {
       kit::PakPlan plan = ThreeNamed();
       plan.blockSize = 1;
       plan.dataOffset = 20;  // the table is read from 36 and ends past 20
       return kit::BuildPak(plan);
     }},
};

class LoadPakIndexFailure : public ::testing::TestWithParam<BadArchive> {};

TEST_P(LoadPakIndexFailure, FailsWithNothingLoaded) {
  PakIndex index;
  // Stale contents must not survive.
  index.region = std::make_unique<std::uint8_t[]>(16);
  index.header.entryCount = 2;
  index.namesLength = 5;
  ClearFailure();
  EXPECT_FALSE(Load(GetParam().build(), index)) << GetParam().what;
  const FailureReason reason = RecordedFailure();
  EXPECT_EQ(PakEntryCount(index), 0u);
  EXPECT_EQ(index.region, nullptr);
  EXPECT_EQ(index.namesLength, 0u);
  EXPECT_EQ(index.header.entryCount, 0u);
  // The load that searches as it measures refuses it for the same reason.
  const std::string keys[] = {"voice01", "x", std::string(200, 'n')};
  for (const std::string& key : keys) {
    std::uint32_t match = 7;
    ClearFailure();
    EXPECT_FALSE(LoadFinding(GetParam().build(), key, index, match)) << GetParam().what;
    EXPECT_EQ(RecordedFailure(), reason) << GetParam().what;
    EXPECT_EQ(index.region, nullptr);
    EXPECT_EQ(match, 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, LoadPakIndexFailure, ::testing::ValuesIn(kBadArchives),
                         kit::NamedBy([](const BadArchive& c) { return kit::NameOf(c.what); }));

TEST(LoadPakIndex, LongestNamesAndBoundaryCountsLoad) {
  kit::PakPlan plan = ThreeNamed();
  plan.entries[0].name = std::string(199, 'a');
  plan.leadString = std::string(199, 'l');
  PakIndex index;
  ASSERT_TRUE(Load(kit::BuildPak(plan), index));
  EXPECT_EQ(NameOf(index, 0), plan.entries[0].name);
  EXPECT_EQ(NameOf(index, 1), "voice01");
}

TEST(LoadPakIndex, HundredThousandNamedEntriesOfEveryNameLength) {
  kit::PakPlan plan = kit::ManyEntries(100000, true, 4);
  for (std::uint32_t i = 0; i < 100000; ++i) {
    plan.entries[i].name = std::string(1 + i % 199, static_cast<char>('a' + i % 26));
  }
  PakIndex index;
  ASSERT_TRUE(Load(kit::BuildPak(plan), index));
  ASSERT_EQ(PakEntryCount(index), 100000u);
  std::size_t blob = 0;
  for (std::uint32_t i = 0; i < 100000; i += 997) {
    ASSERT_EQ(NameOf(index, i), plan.entries[i].name);
  }
  for (const kit::PakItem& item : plan.entries) blob += item.name.size() + 1;
  EXPECT_EQ(index.namesLength, blob);
  EXPECT_EQ(NameOf(index, 99999), plan.entries[99999].name);
  // Searched as they are measured: the first of each length and letter.
  const std::vector<std::uint8_t> bytes = kit::BuildPak(plan);
  for (const std::uint32_t i : {0u, 1u, 198u, 5173u, 99999u}) {
    PakIndex found;
    std::uint32_t match = 0;
    ASSERT_TRUE(LoadFinding(bytes, plan.entries[i].name, found, match));
    EXPECT_EQ(match, i % (26 * 199)) << i;
    EXPECT_EQ(found.namesLength, blob);
  }
}

TEST(LoadPakIndexFinding, FindsPastTheLeadStringAndNotInArchivesWithoutNames) {
  kit::PakPlan plan = ThreeNamed();
  plan.leadString = "voice01";  // skipped: never a name
  plan.extras = true;
  PakIndex index;
  std::uint32_t match = 9;
  ASSERT_TRUE(LoadFinding(kit::BuildPak(plan), "VOICE01", index, match));
  EXPECT_EQ(match, 1u);
  ASSERT_TRUE(LoadFinding(kit::BuildPak(plan), "bg001", index, match));
  EXPECT_EQ(match, 0u);
  ASSERT_TRUE(LoadFinding(kit::BuildPak(plan), "bg00", index, match));
  EXPECT_EQ(match, 3u);
  plan.names = false;
  ASSERT_TRUE(LoadFinding(kit::BuildPak(plan), "1", index, match));
  EXPECT_EQ(match, 3u);
  EXPECT_FALSE(PakHasNames(index));
}

// A name of the longest allowed length (199 characters and the terminator)
// loads and one character more is refused, wherever a 64 KiB read window or
// the word-sized steps of the terminator search happen to cut the name; how
// the loader reads is not visible from here, so the cut points bracket both.
struct WindowCut {
  std::uint32_t intoName;  // bytes of the long name before offset 65536
  std::size_t characters;  // of the long name
};
class LongNameAcrossWindow : public ::testing::TestWithParam<WindowCut> {};

TEST_P(LongNameAcrossWindow, LoadsOnlyWithinTheLimit) {
  const WindowCut cut = GetParam();
  constexpr std::uint32_t kFillers = 400;
  kit::PakPlan plan;
  for (std::uint32_t i = 0; i < kFillers + 2; ++i) plan.entries.push_back({"f", kit::Bytes("x")});
  const std::uint32_t tableEnd = kit::BuildPakLayout(plan).tableOffset + (kFillers + 2) * 8;
  // Filler names (each at most 199 characters) fill the table up to the long name.
  std::uint32_t before = 65536 - cut.intoName - tableEnd;
  for (std::uint32_t i = 0; i < kFillers; ++i) {
    const std::uint32_t share = before / (kFillers - i);
    plan.entries[i].name = std::string(share - 1, static_cast<char>('a' + i % 26));
    before -= share;
  }
  plan.entries[kFillers].name = std::string(cut.characters, 'L');
  plan.entries[kFillers + 1].name = "tail";
  PakIndex index;
  const bool loaded = Load(kit::BuildPak(plan), index);
  if (cut.characters >= 200) {
    EXPECT_FALSE(loaded);
    return;
  }
  ASSERT_TRUE(loaded);
  for (std::uint32_t i = 0; i < kFillers + 2; ++i) {
    ASSERT_EQ(NameOf(index, i), plan.entries[i].name) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, LongNameAcrossWindow,
    ::testing::Values(WindowCut{0, 199}, WindowCut{1, 199}, WindowCut{7, 199}, WindowCut{8, 199},
                      WindowCut{9, 199}, WindowCut{192, 199}, WindowCut{199, 199},
                      WindowCut{0, 200}, WindowCut{5, 200}, WindowCut{8, 200}, WindowCut{199, 200},
                      WindowCut{200, 200}, WindowCut{100, 250}),
    kit::NamedBy([](const WindowCut& c) {
      return kit::NameOf(c.characters, "_characters_", c.intoName, "_before_the_window");
    }));

// The load that searches while it reads gives what loading and then searching
// give, when a long name (199 to 201 characters) or the key's own name lies
// across any of the first few 32 KiB marks of the names (the loader's reads
// are some multiple of that; the marks bracket where they cut), and with keys
// before, at and after it.
TEST(LoadPakIndexFinding, AgreesWithLoadingThenSearchingAcrossReadPieces) {
  constexpr std::uint32_t kFillers = 3000;
  for (const std::uint32_t mark : {32768u, 65536u, 131072u, 262144u}) {
    for (const std::uint32_t intoName : {0u, 1u, 63u, 64u, 150u, 199u}) {
      for (const std::size_t characters : {199u, 200u, 201u}) {
        kit::PakPlan plan;
        for (std::uint32_t i = 0; i < kFillers + 2; ++i) {
          plan.entries.push_back({"f", kit::Bytes("x")});
        }
        // Fillers of 2 to 199 characters, numbered, up to the long name.
        std::uint32_t before = mark - intoName;
        const std::uint32_t fillers = std::min<std::uint32_t>(kFillers, before / 100);
        for (std::uint32_t i = 0; i < fillers; ++i) {
          const std::uint32_t share = before / (fillers - i);
          plan.entries[i].name = std::to_string(i) + std::string(share - 1, 'a');
          plan.entries[i].name.resize(share - 1);
          before -= share;
        }
        plan.entries[fillers].name = std::string(characters, 'L');
        plan.entries[fillers + 1].name = "tail";
        plan.entries.resize(fillers + 2);
        const std::vector<std::uint8_t> bytes = kit::BuildPak(plan);
        PakIndex loaded;
        ClearFailure();
        const bool load = Load(bytes, loaded);
        const FailureReason reason = RecordedFailure();
        const std::string keys[] = {"tail", plan.entries[fillers].name,
                                    plan.entries[fillers / 2].name, plan.entries[fillers - 1].name,
                                    "none"};
        for (const std::string& key : keys) {
          PakIndex index;
          std::uint32_t match = 0;
          ClearFailure();
          ASSERT_EQ(LoadFinding(bytes, key, index, match), load)
              << "mark " << mark << " into " << intoName << " characters " << characters;
          ASSERT_EQ(RecordedFailure(), reason);
          if (!load) continue;
          std::uint32_t expected = 0;
          while (expected < fillers + 2 && NameOf(loaded, expected) != key) ++expected;
          ASSERT_EQ(match, expected) << "mark " << mark << " into " << intoName << " key " << key;
          ASSERT_EQ(index.namesLength, loaded.namesLength);
        }
      }
    }
  }
}

// The lead string before the names obeys the names' limit: 199 characters and
// its terminator are read past, 200 characters without one refuse the index.
TEST(LoadPakIndex, LeadStringUpTo199CharactersIsSkipped) {
  for (std::size_t characters :
       {std::size_t{0}, std::size_t{1}, std::size_t{199}, std::size_t{200}, std::size_t{260}}) {
    kit::PakPlan plan = ThreeNamed();
    plan.leadString = std::string(characters, 'L');
    PakIndex index;
    const bool loaded = Load(kit::BuildPak(plan), index);
    EXPECT_EQ(loaded, characters < 200) << characters;
    if (loaded) {
      EXPECT_EQ(NameOf(index, 0), plan.entries[0].name) << characters;
      EXPECT_EQ(NameOf(index, 2), plan.entries[2].name) << characters;
    }
  }
}

}  // namespace
}  // namespace vesmar
