// Finding entries by name or number, reading them whole, and the two number
// conversions, on archives the kit lays out and on hand-made indexes.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "kit/pak_writer.h"
#include "kit/temp_file.h"
#include "kit/test_names.h"
#include "pak/entry_lookup.h"
#include "pak/entry_number.h"
#include "pak/pak_index.h"
#include "platform/file.h"

namespace vesmar {
namespace {

// An archive on disk with its index loaded and its file open.
struct OpenArchive {
  explicit OpenArchive(const std::vector<std::uint8_t>& bytes)
      : file(bytes, ".pak"), handle(OpenFileForRead(file.c_str())) {
    // The result is kept rather than asserted, because a fatal assertion cannot be used in a
    // constructor. Tests look at `loaded` when they depend on the index.
    loaded = LoadPakIndex(handle.Get(), index);
  }
  // Declaration order matters: the file must exist before `handle` opens it by path, and members
  // are destroyed in reverse, so the handle is closed before the temporary file goes.
  kit::TempFile file;
  ScopedFile handle;
  PakIndex index;
  bool loaded = false;
};

// Pads to 20 bytes, more than the 15 of a head, so an entry made here has a complete head even
// when it is the last one in the file.
std::vector<std::uint8_t> Head15(const std::string& text) {
  std::vector<std::uint8_t> bytes = kit::Bytes(text);
  bytes.resize(20, '#');
  return bytes;
}

// Each entry's data begins with its own name, so a head that was read shows which entry it came
// from.
kit::PakPlan ArchiveOfNames(const std::vector<std::string>& names) {
  kit::PakPlan plan;
  for (const std::string& name : names) plan.entries.push_back({name, Head15(name)});
  return plan;
}

struct LookupCase {
  const char* request;
  std::int64_t expected;  // index, or -1 for no match
};

// Folds the success flag and the index into one signed number, 64 bits wide so that no 32-bit
// index can be mistaken for the -1 of a failed lookup. The fatal assertion ends only this helper,
// not the test that called it.
void ExpectLookups(OpenArchive& archive, std::initializer_list<LookupCase> cases) {
  ASSERT_TRUE(archive.loaded);
  for (const LookupCase& c : cases) {
    std::uint8_t head[kEntryHeadSize] = {};
    std::uint32_t found = 0;
    const bool ok = FindEntry(archive.handle.Get(), c.request, archive.index, head, found);
    EXPECT_EQ(ok ? static_cast<std::int64_t>(found) : -1, c.expected) << c.request;
  }
}

TEST(FindEntry, IgnoresExtensionAndCaseAndFirstMatchWins) {
  OpenArchive archive(
      kit::BuildPak(ArchiveOfNames({"bg001.cz", "BG001.ogg", "a.b.c", "title_bg"})));
  // Both sides lose what follows their last dot before they are compared. "bg001.ogg" therefore
  // gives entry 0, although entry 1 is stored with that very extension. "A.B.xyz" is cut to "A.B"
  // and meets the "a.b" of "a.b.c", while a request for "a.b" is cut to "a" and meets nothing.
  ExpectLookups(archive, {{"bg001.bmp4d", 0},
                          {"Bg001", 0},
                          {"bg001.ogg", 0},
                          {"A.B.xyz", 2},
                          {"a", -1},
                          {"a.b", -1},
                          {"title_bg", 3},
                          {"TITLE_BG.bmpA", 3},
                          {"title_bg.cz", 3},
                          {"title_bg.", 3},
                          {"title", -1},
                          {"", -1},
                          {nullptr, -1}});
}

TEST(FindEntry, FoldsOnlyAsciiLetters) {
  // 0xC4 and 0xE4 differ by 0x20 like letters do, but are not A-Z.
  OpenArchive archive(kit::BuildPak(ArchiveOfNames({"\xC4x", "[a]"})));
  // '[' (0x5B) and '{' (0x7B) are also 0x20 apart and lie just outside the letters, so a fold with
  // a range one too wide would let "{A}" match.
  ExpectLookups(archive, {{"\xE4x", -1}, {"\xC4X", 0}, {"{A}", -1}, {"[A]", 1}});
}

TEST(FindEntry, HandsBackTheFoundEntrysRealHead) {
  OpenArchive archive(kit::BuildPak(ArchiveOfNames({"one", "two.cz", "three"})));
  std::uint8_t head[kEntryHeadSize] = {};
  std::uint32_t found = 0;
  ASSERT_TRUE(FindEntry(archive.handle.Get(), "TWO.bmp4d", archive.index, head, found));
  EXPECT_EQ(found, 1u);
  // The head holds the entry's first 15 bytes, the six of "two.cz" and nine of the padding, in the
  // stored case and not that of the request.
  EXPECT_EQ(std::memcmp(head, "two.cz#########", kEntryHeadSize), 0);
}

TEST(FindEntry, ByNumberWithoutNamesTouchesNeitherFileNorHead) {
  kit::PakPlan plan = kit::ManyEntries(20, false);
  OpenArchive archive(kit::BuildPak(plan));
  // Numbers count from 1, so "00020" is index 19 and "0" names no entry. The extension is cut off
  // first: "12.bmpA" is read as 12, ".bmp4d" leaves no digits, and "12a" has no dot and fails as a
  // whole.
  ExpectLookups(archive, {{"00020", 19},
                          {"00021", -1},
                          {"0", -1},
                          {"00012", 11},
                          {"12", 11},
                          {"12.bmpA", 11},
                          {"000000000000000000001", 0},
                          {"-3", -1},
                          {"12a", -1},
                          {"", -1},
                          {".bmp4d", -1}});
  std::uint8_t head[kEntryHeadSize];
  // A known fill makes any write to the head visible afterwards.
  std::memset(head, 0x5A, sizeof head);
  std::uint32_t found = 0;
  // An invalid handle proves no file access is made.
  ASSERT_TRUE(FindEntry(kInvalidFile, "3", archive.index, head, found));
  EXPECT_EQ(found, 2u);
  for (std::uint8_t byte : head) EXPECT_EQ(byte, 0x5A);
}

// Entry index 2 begins 10 bytes before the end of the file.
std::vector<std::uint8_t> ThirdHeadShort() {
  kit::PakPlan plan = ArchiveOfNames({"e1", "e2", "e3", "e4", "e5"});
  // With blocks of one byte, a block offset is a plain byte offset, so the record can point at any
  // byte of the file.
  plan.blockSize = 1;
  kit::PakLayout layout = kit::BuildPakLayout(plan);
  // Records are 8 bytes with the block offset first, so this replaces the offset of index 2 alone.
  // Only 10 of the 15 head bytes remain from there.
  kit::PutU32(layout.bytes, layout.tableOffset + 2 * 8,
              static_cast<std::uint32_t>(layout.bytes.size() - 10));
  return layout.bytes;
}

TEST(FindEntry, AnUnreadableHeadEndsTheLookup) {
  OpenArchive archive(ThirdHeadShort());
  // "e5" has a readable head of its own but comes after the bad one, so missing it shows that the
  // search stops there instead of skipping ahead.
  ExpectLookups(archive, {{"e2", 1}, {"e3", -1}, {"e5", -1}});
}

TEST(FindEntry, HeadExactlyAtTheEndOfTheFileIsReadable) {
  kit::PakPlan plan = ArchiveOfNames({"e1", "e2"});
  // The last entry is now exactly one head long. Taking one byte off the file below leaves 14, and
  // only that entry is lost.
  plan.entries[1].bytes.resize(15);
  OpenArchive archive(kit::BuildPak(plan));
  ExpectLookups(archive, {{"e2", 1}});
  std::vector<std::uint8_t> cut = kit::BuildPak(plan);
  cut.pop_back();
  OpenArchive shorter(cut);
  ExpectLookups(shorter, {{"e1", 0}, {"e2", -1}});
}

TEST(FindEntry, OffsetsBeyondAnyFileDoNotMatch) {
  const kit::PakLayout layout = kit::BuildPakLayout(ArchiveOfNames({"e1", "e2", "e3"}));
  std::vector<std::uint8_t> bytes = layout.bytes;
  // Blocks of 2 GiB: the marker is 0, so entry 0 starts at the file's start;
  // entry 1's 64-bit offset lies far past the end and stops the lookup there.
  kit::PutU32(bytes, 12, 0x80000000u);
  kit::PutU32(bytes, layout.tableOffset, 0);
  kit::PutU32(bytes, layout.tableOffset + 8, 0xFFFFFFFFu);
  // Entry 2 points back at the readable start of the file, so "e3" is missed because the search
  // stopped at entry 1, not because of its own offset.
  kit::PutU32(bytes, layout.tableOffset + 16, 0);
  OpenArchive archive(bytes);
  ExpectLookups(archive, {{"e1", 0}, {"e2", -1}, {"e3", -1}});
}

TEST(ReadEntry, ReadsTheWholeEntry) {
  kit::PakPlan plan = ArchiveOfNames({"a", "b"});
  // Longer than a head, so a read that returned only the head bytes would not compare equal.
  plan.entries[1].bytes = kit::Bytes("the whole of entry b, longer than fifteen");
  OpenArchive archive(kit::BuildPak(plan));
  std::vector<std::uint8_t> bytes;
  std::uint32_t found = 0;
  ASSERT_TRUE(ReadEntry(archive.handle.Get(), archive.index, "B.cz", bytes, found));
  EXPECT_EQ(found, 1u);
  EXPECT_EQ(bytes, plan.entries[1].bytes);
}

TEST(ReadEntry, RefusesMissingEmptyAndOverlongEntries) {
  kit::PakPlan plan = ArchiveOfNames({"a", "empty", "huge", "long"});
  // These change the sizes recorded in the table; the data laid out stays at 20 bytes an entry.
  plan.entries[1].size = 0;
  plan.entries[2].size = 0xFFFFFFFF;
  plan.entries[3].size = 21;  // the last entry: one byte more than the file holds
  OpenArchive archive(kit::BuildPak(plan));
  ASSERT_TRUE(archive.loaded);
  for (const char* name : {"missing", "empty", "long", "huge"}) {
    // Starting with old contents shows that a refused read empties the vector. `found` is reset as
    // well, even for the three entries whose names do match.
    std::vector<std::uint8_t> bytes = {1, 2, 3};
    std::uint32_t found = 0;
    EXPECT_FALSE(ReadEntry(archive.handle.Get(), archive.index, name, bytes, found)) << name;
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(found, kNoEntry);
  }
}

TEST(ReadEntry, EntryEndingExactlyAtTheEndOfTheFileIsRead) {
  kit::PakPlan plan = ArchiveOfNames({"a", "last"});
  const std::vector<std::uint8_t> bytes = kit::BuildPak(plan);
  OpenArchive archive(bytes);
  std::vector<std::uint8_t> read;
  std::uint32_t found = 0;
  ASSERT_TRUE(ReadEntry(archive.handle.Get(), archive.index, "last", read, found));
  // All 20 bytes come back, the last of them also the file's last. The refused "long" entry above
  // asks for just one more.
  EXPECT_EQ(read.size(), 20u);
}

struct NumberCase {
  const char* text;
  std::int32_t value;
};

class ParseEntryNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(ParseEntryNumberTest, Parses) {
  EXPECT_EQ(ParseEntryNumber(GetParam().text), GetParam().value)
      << (GetParam().text ? GetParam().text : "(null)");
}

// The largest accepted value is 1000000000, and leading zeros do not count towards it. 4294967296
// is 2 to the 32nd, which would wrap to 0 in a 32-bit sum. Zero parses as 0 here and is turned
// down only by the entry lookup.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseEntryNumberTest,
    ::testing::Values(NumberCase{"1000000000", 1000000000}, NumberCase{"1000000001", -1},
                      NumberCase{"4294967296", -1}, NumberCase{"999999999", 999999999},
                      NumberCase{"0000000000001000000000", 1000000000}, NumberCase{"0", 0},
                      NumberCase{"007", 7}, NumberCase{"", -1}, NumberCase{nullptr, -1},
                      NumberCase{"-3", -1}, NumberCase{"+3", -1}, NumberCase{"12a", -1},
                      NumberCase{" 1", -1}),
    kit::NamedBy([](const NumberCase& c) {
      if (c.text == nullptr) return std::string("null");
      // Test names may hold only letters, digits and underscores and must differ, so signs are
      // spelled out: "-3" becomes "text_minus3" and the empty text plain "text_".
      std::string name = "text_";
      for (const char* p = c.text; *p != '\0'; ++p) {
        name += *p == '-'   ? std::string("minus")
                : *p == '+' ? std::string("plus")
                : *p == ' ' ? std::string("space")
                            : std::string(1, *p);
      }
      return name;
    }));

TEST(FormatDecimal, WritesDigitsWithoutLeadingZeros) {
  struct Case {
    std::int32_t value;
    const char* text;
  };
  // INT_MIN has no positive counterpart in 32 bits, so its digits cannot be had by negating it in
  // that type. At 11 characters and a terminator it is also the longest result.
  for (const Case& c :
       {Case{1, "1"}, Case{6, "6"}, Case{100000, "100000"}, Case{INT_MAX, "2147483647"},
        Case{0, "0"}, Case{-5, "-5"}, Case{INT_MIN, "-2147483648"}}) {
    char buffer[16];
    // The fill is not zero, so a missing terminator shows up as extra letters in the comparison.
    std::memset(buffer, 'z', sizeof buffer);
    EXPECT_EQ(FormatDecimal(c.value, buffer), static_cast<std::int32_t>(std::strlen(c.text)));
    EXPECT_STREQ(buffer, c.text);
  }
}

}  // namespace
}  // namespace vesmar
