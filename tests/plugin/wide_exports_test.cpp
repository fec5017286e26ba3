// The W exports as a Unicode host sees them: the same entries, positions,
// sizes and methods as the ANSI family, names decoded from Shift-JIS (with
// undecodable bytes carried through), lookups of those names, archives under
// Japanese paths (composite rules still matching the path), and the two
// families mixed on one archive.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kit/host_calls.h"
#include "kit/pak_writer.h"
#include "kit/temp_file.h"
#include "kit/test_names.h"
#include "kit/wide_host_calls.h"
#include "platform/host_memory.h"
#include "plugin/entry_position.h"
#include "plugin/exports.h"

namespace vesmar {
namespace {

std::vector<std::uint8_t> Pattern(std::size_t size, std::uint8_t seed) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 13);
  return bytes;
}

std::vector<std::uint8_t> Headed(const std::string& head, std::size_t size, std::uint8_t seed) {
  std::vector<std::uint8_t> bytes = Pattern(size, seed);
  std::memcpy(bytes.data(), head.data(), head.size());
  return bytes;
}

const SusieWideChar* Wide(const std::u16string& text) {
  return reinterpret_cast<const SusieWideChar*>(text.c_str());
}

// Stored names and how a Unicode host must see them listed.
struct NameCase {
  std::string stored;     // bytes as the archive holds them
  std::u16string listed;  // the W listing's name
};

const NameCase kNames[] = {
    {"\x83\x65\x83\x58\x83\x67", u"テスト.CZ1"},      // Shift-JIS, extension added
    {"\x93\xFA\x96\x7B\x8C\xEA.ogg", u"日本語.ogg"},  // kanji with its own extension
    {"bg\x81\x5B"
     "01.cz",
     u"bgー01.cz"},                 // a trail byte that is '['
    {"voice", u"voice.ogg"},        // ASCII, as the ANSI listing
    {"\xB1\xB2\xB3", u"ｱｲｳ.RIFF"},  // half-width katakana
};

kit::PakPlan NamedPlan() {
  kit::PakPlan plan;
  plan.entries = {{kNames[0].stored, Headed(std::string("CZ1\0", 4), 40, 1)},
                  {kNames[1].stored, Headed("OggS", 60, 2)},
                  {kNames[2].stored, Headed(std::string("CZ3\0", 4), 30, 3)},
                  {kNames[3].stored, kit::OggPak(Pattern(50, 4))},
                  {kNames[4].stored, Headed("RIFF", 45, 5)},
                  // Bytes that are not Shift-JIS: a lead byte without its
                  // trail, and bytes no character starts with.
                  {"x\x81 y\xFD\xFF\xA0", Pattern(33, 6)}};
  return plan;
}

TEST(WideListing, NamesAreDecodedFromShiftJis) {
  kit::TempFile file(kit::BuildPak(NamedPlan()), ".pak");
  const kit::ListingW listing = kit::ListArchiveW(kit::Utf16(file.path()));
  ASSERT_EQ(listing.result, 0);
  ASSERT_EQ(listing.records.size(), std::size(kNames) + 2);
  for (std::size_t i = 0; i < std::size(kNames); ++i) {
    EXPECT_EQ(kit::NameOfW(listing.records[i]), kNames[i].listed) << i;
  }
  for (char16_t c : listing.records[0].path) ASSERT_EQ(c, 0);
  // The undecodable bytes come out as characters of their own, not '?'.
  const std::u16string odd = kit::NameOfW(listing.records[5]);
  EXPECT_EQ(odd.substr(0, 1), u"x");
  EXPECT_EQ(odd.find(u'?'), std::u16string::npos);
  EXPECT_GE(odd.size(), 7u);
  const FileInfoRecordW zero{};
  EXPECT_EQ(std::memcmp(&listing.records.back(), &zero, sizeof zero), 0);
}

// Hosts mix the families: what one lists, the other must describe and
// extract alike.
class BothFamilies : public ::testing::TestWithParam<bool> {};

TEST_P(BothFamilies, ListingsAgreeAndEveryWideNameFindsItsEntry) {
  kit::PakPlan plan = NamedPlan();
  plan.names = GetParam();
  kit::TempFile file(kit::BuildPak(plan), ".pak");
  const std::u16string path = kit::Utf16(file.path());
  const kit::Listing ansi = kit::ListArchive(file.path());
  const kit::ListingW wide = kit::ListArchiveW(path);
  ASSERT_EQ(ansi.result, 0);
  ASSERT_EQ(wide.result, 0);
  ASSERT_EQ(ansi.records.size(), wide.records.size());

  for (std::size_t i = 0; i + 1 < wide.records.size(); ++i) {
    const FileInfoRecord& a = ansi.records[i];
    const FileInfoRecordW& w = wide.records[i];
    EXPECT_EQ(std::memcmp(a.method, w.method, sizeof a.method), 0) << i;
    EXPECT_EQ(a.position, w.position) << i;
    EXPECT_EQ(a.packedSize, w.packedSize) << i;
    EXPECT_EQ(a.unpackedSize, w.unpackedSize) << i;

    const std::u16string name = kit::NameOfW(w);
    const kit::DescribedW described = kit::DescribeEntryW(path, name);
    ASSERT_EQ(described.result, 0) << i;
    EXPECT_EQ(described.record.position, w.position) << i;
    EXPECT_EQ(described.record.unpackedSize, w.unpackedSize) << i;
    EXPECT_EQ(kit::NameOfW(described.record), name) << i;

    // ANSI position, W extraction, and the other way round.
    const auto position = static_cast<std::uint32_t>(a.position);
    const kit::Extracted byAnsi = kit::ExtractEntry(file.path(), position);
    const kit::ExtractedW byWide = kit::ExtractEntryW(path, position);
    ASSERT_EQ(byAnsi.result, 0) << i;
    ASSERT_EQ(byWide.result, 0) << i;
    EXPECT_EQ(byAnsi.bytes, byWide.bytes) << i;
    EXPECT_EQ(byWide.bytes.size(), w.unpackedSize) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutNames, BothFamilies, ::testing::Bool(),
                         kit::NamedBy(kit::NamesOrNumbers));

TEST(WideFileInfo, SuffixesMarkTheDecodedNameAsTheAnsiOnesDo) {
  kit::TempFile file(kit::BuildPak(NamedPlan()), ".pak");
  const std::u16string path = kit::Utf16(file.path());
  struct Case {
    std::u16string name;
    std::uint32_t position;
    bool raw;
  };
  for (const Case& c : {Case{u"テスト.bmp4d", kPlacedBit, false},
                        Case{u"テスト.BMPA", kUnplacedBit, false}, Case{u"テスト.png", 0, true},
                        Case{u"テスト", 0, true}, Case{u"日本語.bmpA", 1 + kUnplacedBit, false}}) {
    const kit::DescribedW d = kit::DescribeEntryW(path, c.name);
    ASSERT_EQ(d.result, 0);
    EXPECT_EQ(d.record.position, c.position);
    EXPECT_EQ(d.record.unpackedSize, c.raw ? d.record.packedSize : 0u);
    EXPECT_EQ(kit::NameOfW(d.record), c.name);  // as the host passed it
  }
}

TEST(WideFileInfo, NamesThatCannotMatchFailWithTheRecordZeroed) {
  kit::TempFile file(kit::BuildPak(NamedPlan()), ".pak");
  const std::u16string path = kit::Utf16(file.path());
  const std::u16string longest(200, u'n');
  const std::u16string tooLong(201, u'n');
  const std::u16string wideBytes(101, u'日');  // 202 bytes once encoded
  for (const std::u16string& name :
       {std::u16string(), tooLong, wideBytes, std::u16string(u"\U0001F600.cz"),
        std::u16string(u"テスト\xD800")}) {
    kit::DescribedW d;
    std::memset(&d.record, 0xA5, sizeof d.record);
    d.result = GetFileInfoW(Wide(path), 0, Wide(name), 0, &d.record);
    EXPECT_EQ(d.result, 8) << name.size();
    const FileInfoRecordW zero{};
    EXPECT_EQ(std::memcmp(&d.record, &zero, sizeof zero), 0) << name.size();
  }
  // A 200-unit name is looked up (and not found), its text filling the field.
  EXPECT_EQ(kit::DescribeEntryW(path, longest).result, 8);
  EXPECT_EQ(GetFileInfoW(Wide(path), 0, nullptr, 0, nullptr), 8);
}

// The record's name field holds 200 units: a request of 200 finds its entry,
// one of 201 fails even though its first 200 units would find the same entry
// (the extension takes no part in the match), in both families alike.
TEST(WideFileInfo, NamesEndAtTwoHundredUnitsInBothFamilies) {
  kit::PakPlan plan;
  const std::string stem(197, 'x');
  plan.entries = {{stem, Headed("RIFF", 45, 6)}};
  kit::TempFile file(kit::BuildPak(plan), ".pak");
  const std::u16string path = kit::Utf16(file.path());
  struct Case {
    std::string name;
    std::int32_t result;
  };
  for (const Case& c : {Case{stem + ".cz", 0}, Case{stem + ".czz", 8}}) {
    const kit::Described ansi = kit::DescribeEntry(file.path(), c.name.c_str());
    EXPECT_EQ(ansi.result, c.result) << c.name.size() << " bytes";
    const std::u16string wide = kit::Utf16(c.name);
    kit::DescribedW d;
    std::memset(&d.record, 0xA5, sizeof d.record);
    d.result = GetFileInfoW(Wide(path), 0, Wide(wide), 0, &d.record);
    EXPECT_EQ(d.result, c.result) << wide.size() << " units";
    if (c.result == 0) {
      EXPECT_EQ(d.record.packedSize, 45u);
      EXPECT_EQ(kit::NameOfW(d.record), wide);
    } else {
      const FileInfoRecordW zero{};
      EXPECT_EQ(std::memcmp(&d.record, &zero, sizeof zero), 0) << wide.size() << " units";
    }
  }
}

TEST(WidePaths, JapaneseFoldersListAndExtractAndStillMatchTheRules) {
  kit::TempDir dir;
  kit::PakPlan plan = NamedPlan();
  plan.entries.push_back(
      {"fgay02b", Headed(std::string("CZ3\0", 4), 40, 7)});  // the title's probe entry
  const std::vector<std::uint8_t> bytes = kit::BuildPak(plan);
  const std::u16string matching = kit::WriteWide(dir, u"日本語/キャラ/eventcg.pak", bytes);
  const std::u16string plain = kit::WriteWide(dir, u"日本語/キャラ/テスト.pak", bytes);

  for (const std::u16string& path : {matching, plain}) {
    const kit::ListingW listing = kit::ListArchiveW(path);
    ASSERT_EQ(listing.result, 0);
    ASSERT_EQ(listing.records.size(), plan.entries.size() + 1);
    const kit::ExtractedW out = kit::ExtractEntryW(path, 4);
    ASSERT_EQ(out.result, 0);
    EXPECT_EQ(out.bytes, plan.entries[4].bytes);
  }
  // The rules read the path: only the archive named as the title's offers its
  // virtual entries, by the table's spelling, whatever folders hold it.
  const kit::DescribedW offered = kit::DescribeEntryW(matching, u"#KURO.BMP4D");
  ASSERT_EQ(offered.result, 0);
  EXPECT_EQ(offered.record.position, 1u << 24);
  EXPECT_EQ(kit::NameOfW(offered.record), u"#kuro.bmp4d");
  EXPECT_EQ(kit::DescribeEntryW(plain, u"#kuro.bmp4d").result, 8);
  const kit::ExtractedW black = kit::ExtractEntryW(matching, 1u << 24);
  ASSERT_EQ(black.result, 0);
  EXPECT_EQ(black.bytes.size(), 54u + 960u * 720u * 3u);
}

TEST(WidePaths, UnpairedSurrogatesAndEarlyReturnsLeaveNoHandle) {
  kit::TempFile file(kit::BuildPak(NamedPlan()), ".pak");
  const std::u16string good = kit::Utf16(file.path());
  const std::u16string broken = good + u"\xDC00";
  const std::int64_t live = LiveHostBlocks();
  void* const stale = reinterpret_cast<void*>(0x1234);
  struct ListCase {
    const std::u16string* path;
    std::uint32_t flags;
    std::int32_t result;
  };
  for (const ListCase& c :
       {ListCase{&broken, 0, 8}, ListCase{&good, 1, -1}, ListCase{&good, 7, -1}}) {
    void* list = stale;
    EXPECT_EQ(GetArchiveInfoW(Wide(*c.path), 0, c.flags, &list), c.result) << c.flags;
    EXPECT_EQ(list, nullptr) << c.flags;
  }
  struct GetCase {
    const std::u16string* path;
    std::uint32_t flags;
    std::int32_t result;
  };
  for (const GetCase& c : {GetCase{&broken, 0x100, 8}, GetCase{&good, 0, -1},
                           GetCase{&good, 0x101, 8}, GetCase{&good, 0x200, 8}}) {
    void* data = stale;
    EXPECT_EQ(GetFileW(Wide(*c.path), 0, &data, c.flags, nullptr, 0), c.result) << c.flags;
    EXPECT_EQ(data, nullptr) << c.flags;
  }
  kit::DescribedW described;
  EXPECT_EQ(GetFileInfoW(Wide(broken), 0, Wide(u"voice.ogg"), 0, &described.record), 8);
  EXPECT_EQ(GetArchiveInfoW(nullptr, 0, 0, nullptr), 8);
  EXPECT_EQ(LiveHostBlocks(), live);
}

TEST(WideInfo, TextsAndBoundsAsTheAnsiExport) {
  struct Case {
    std::int32_t index;
    std::int32_t capacity;
  };
  for (const Case& c : {Case{0, 64}, Case{1, 64}, Case{2, 64}, Case{3, 64}, Case{1, 5}, Case{3, 1},
                        Case{3, 0}, Case{-1, 64}, Case{4, 64}}) {
    char ansi[64];
    SusieWideChar wide[64];
    std::memset(ansi, '~', sizeof ansi);
    for (SusieWideChar& w : wide) w = u'~';
    const std::int32_t a = GetPluginInfo(c.index, ansi, c.capacity);
    const std::int32_t w = GetPluginInfoW(c.index, wide, c.capacity);
    EXPECT_EQ(a, w) << c.index << "/" << c.capacity;
    for (std::int32_t i = 0; i <= a && i < 64; ++i) {
      EXPECT_EQ(static_cast<char16_t>(wide[i]), static_cast<unsigned char>(ansi[i])) << i;
    }
    if (c.capacity == 0) {
      EXPECT_EQ(wide[0], u'~');  // nothing written without room for a terminator
    }
  }
}

TEST(WideSupport, NameTestOnUtf16Names) {
  kit::PakPlan plan;
  plan.entries = {{"a", Pattern(20, 1)}};
  std::vector<std::uint8_t> head = kit::BuildPak(plan);
  head.resize(2048, 0);
  const auto address = reinterpret_cast<std::intptr_t>(head.data());
  struct Case {
    std::u16string name;
    std::int32_t expected;
  };
  for (const Case& c :
       {Case{u"データ.pak", 1}, Case{u"DATA.PAK", 1}, Case{u"a.Pak", 1}, Case{u"data.pak.bak", 0},
        Case{u"pak", 0}, Case{u"x.pa", 0}, Case{u"x.paks", 0}}) {
    EXPECT_EQ(IsSupportedW(Wide(c.name), address), c.expected);
    EXPECT_EQ(IsSupportedW(Wide(c.name), 0), 0);
  }
  EXPECT_EQ(IsSupportedW(nullptr, address), 0);
}

}  // namespace
}  // namespace vesmar
