// GetFileInfo as a host sees it: lookup by name or number, the conversion
// suffixes, the record's fields, and the record left all zero on failure.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kit/host_calls.h"
#include "kit/pak_writer.h"
#include "kit/temp_file.h"
#include "kit/test_names.h"
#include "plugin/exports.h"

namespace vesmar {
namespace {

// Small archives are built on disk and looked into with GetFileInfo, and the tests check the Susie
// code and the fields of the record that comes back. WithTail makes entry contents that start with
// a chosen signature, and Numbered puts three of them into an archive without names. Lookups that
// should succeed go through kit::DescribeEntry. The two tests about the record after a failure
// mostly go through Call, which fills the record beforehand, and Filled, which then tells an
// untouched record from a zeroed one.
std::vector<std::uint8_t> WithTail(std::string head, std::size_t size = 24) {
  std::vector<std::uint8_t> bytes(head.begin(), head.end());
  // Pads with '-' up to the size, which is why a three-letter signature such as CZ3 shows up as
  // the method "CZ3-". A head longer than the size would be cut.
  bytes.resize(size, '-');
  return bytes;
}

// The sizes 20, 33 and 18 all differ, so the packed size tells which entry was found. The last
// head is built with an explicit length of 2, because its leading zero byte would otherwise end
// the string at once.
kit::PakPlan Numbered() {
  kit::PakPlan plan;
  plan.names = false;
  plan.entries = {{"", WithTail("OggS", 20)},
                  {"", WithTail("CZ3", 33)},
                  {"", WithTail(std::string("\0\x01", 2), 18)}};
  return plan;
}

struct SuffixCase {
  const char* request;
  // The entry's index from 0, plus 0x10000 for a .bmp4d request or 0x20000 for .bmpA. Entry 2 as
  // .bmp4d is therefore 1 + 0x10000.
  std::uint32_t position;
  bool converted;
};

class NumberedRequests : public ::testing::TestWithParam<SuffixCase> {};

TEST_P(NumberedRequests, DescribeEntryTwo) {
  const SuffixCase& c = GetParam();
  kit::TempFile file(kit::BuildPak(Numbered()), ".pak");
  const kit::Described described = kit::DescribeEntry(file.path(), c.request);
  ASSERT_EQ(described.result, 0) << c.request;
  const FileInfoRecord& record = described.record;
  EXPECT_EQ(record.position, c.position);
  EXPECT_EQ(record.packedSize, 33u);
  // A converted entry reports 0 here, while a stored one repeats its packed size.
  EXPECT_EQ(record.unpackedSize, c.converted ? 0u : 33u);
  // The method field is 8 bytes, the entry's first four and then zeros. The explicit length keeps
  // those zeros in the comparison.
  EXPECT_EQ(kit::MethodOf(record), std::string("CZ3-\0\0\0\0", 8));
  // The record repeats the name as it was requested, suffix and letter case included.
  EXPECT_EQ(kit::NameOf(record), c.request);
  EXPECT_EQ(record.timestamp, 0u);
  EXPECT_EQ(record.crc, 0u);
}

// The conversion suffixes match in either letter case and the number needs no leading zeros. Other
// extensions, .bmp among them, are ignored and give the stored entry.
INSTANTIATE_TEST_SUITE_P(Suffixes, NumberedRequests,
                         ::testing::Values(SuffixCase{"00002.bmp4d", 1 + 0x10000, true},
                                           SuffixCase{"00002.BMP4D", 1 + 0x10000, true},
                                           SuffixCase{"00002.BMPA", 1 + 0x20000, true},
                                           SuffixCase{"2.bmpa", 1 + 0x20000, true},
                                           SuffixCase{"00002.png", 1, false},
                                           SuffixCase{"00002", 1, false},
                                           SuffixCase{"00002.bmp", 1, false}),
                         kit::NamedBy([](const SuffixCase& c) { return kit::NameOf(c.request); }));

TEST(GetFileInfo, EntryStartingWithZeroGetsDataAsMethod) {
  kit::TempFile file(kit::BuildPak(Numbered()), ".pak");
  const kit::Described described = kit::DescribeEntry(file.path(), "3");
  ASSERT_EQ(described.result, 0);
  EXPECT_EQ(kit::MethodOf(described.record), std::string("data\0\0\0\0", 8));
  EXPECT_EQ(described.record.position, 2u);
}

TEST(GetFileInfo, NamedLookupUsesTheHeadFoundOnTheWay) {
  kit::PakPlan plan;
  // The first two names differ only in letter case and extension, so a request for Bg001.OGG
  // matches both. The earlier entry wins: position 0 and method "CZ1-", not the Ogg entry its
  // extension suggests.
  plan.entries = {{"bg001.cz", WithTail("CZ1")},
                  {"BG001.ogg", WithTail("OggS")},
                  {"voice", kit::OggPak(WithTail("OggS"))}};
  kit::TempFile file(kit::BuildPak(plan), ".pak");
  const kit::Described first = kit::DescribeEntry(file.path(), "Bg001.OGG");
  ASSERT_EQ(first.result, 0);
  EXPECT_EQ(first.record.position, 0u);
  EXPECT_EQ(kit::MethodOf(first.record), std::string("CZ1-\0\0\0\0", 8));
  EXPECT_EQ(kit::NameOf(first.record), "Bg001.OGG");
  const kit::Described voice = kit::DescribeEntry(file.path(), "VOICE.bmpA");
  ASSERT_EQ(voice.result, 0);
  EXPECT_EQ(voice.record.position, 2u + 0x20000);
  EXPECT_EQ(kit::MethodOf(voice.record), std::string("OGGP\0\0\0\0", 8));
}

TEST(GetFileInfo, ListedLongNameWithoutExtensionFindsItself) {
  kit::PakPlan plan;
  // 197 characters leave exactly room for ".cz" in a request of 200, the longest that is looked
  // up.
  const std::string name(197, 'x');
  plan.entries = {{name, WithTail("RIFF")}};
  kit::TempFile file(kit::BuildPak(plan), ".pak");
  const kit::Listing listing = kit::ListArchive(file.path());
  ASSERT_EQ(listing.result, 0);
  const std::string listed = kit::NameOf(listing.records[0]);
  EXPECT_EQ(listed, name);
  EXPECT_EQ(kit::DescribeEntry(file.path(), listed.c_str()).result, 0);
  // A 200-character request fills the whole field; the zero crc ends it.
  const std::string request = name + ".cz";
  const kit::Described described = kit::DescribeEntry(file.path(), request.c_str());
  ASSERT_EQ(described.result, 0);
  // Built with the field's full size because a name of 200 bytes leaves no terminator inside it.
  EXPECT_EQ(std::string(described.record.fileName, kRecordNameSize), request);
  EXPECT_EQ(described.record.crc, 0u);
}

TEST(GetFileInfo, VirtualNamesOfUnknownArchivesFallBackToStoredEntries) {
  kit::PakPlan plan;
  // The name looks like a virtual one, but it is a stored entry and is found as such, at index 0
  // plus 0x10000 for the suffix. The name #siro is not stored, so it has nothing to fall back to.
  plan.entries = {{"#kuro.cz", WithTail("CZ3")}};
  kit::TempFile file(kit::BuildPak(plan), ".pak");
  const kit::Described described = kit::DescribeEntry(file.path(), "#KURO.bmp4d");
  ASSERT_EQ(described.result, 0);
  EXPECT_EQ(described.record.position, 0x10000u);
  EXPECT_EQ(kit::DescribeEntry(file.path(), "#siro.bmp4d").result, 8);
}

// Calls GetFileInfo on a record prefilled with 0xAB.
struct Probe {
  std::int32_t result;
  FileInfoRecord record;
};

// Calls the export directly so that the record's contents before the call are known; 0xAB cannot
// be mistaken for the zeros written on a later failure.
Probe Call(const char* source, const char* name, std::uint32_t flags = 0) {
  Probe probe;
  std::memset(&probe.record, 0xAB, sizeof probe.record);
  probe.result = GetFileInfo(source, 0, name, flags, &probe.record);
  return probe;
}

// Compares all bytes of the record, so a single field written or left over is noticed.
bool Filled(const FileInfoRecord& record, std::uint8_t byte) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
  for (std::size_t i = 0; i < sizeof record; ++i) {
    if (bytes[i] != byte) return false;
  }
  return true;
}

// Regression: the vector name search started its scan past the end of a name
// table shorter than the key, reading beyond the index (seen under ASan).
TEST(GetFileInfo, NameLongerThanTheWholeNameTableIsNotFound) {
  kit::PakPlan plan;
  plan.entries = {{"a", kit::Bytes("first entry bytes")},
                  {"bb", kit::Bytes("second entry, whole head")}};
  kit::TempFile file(kit::BuildPak(plan), ".pak");
  // None of these exceeds the 200 bytes allowed for a request, so each gets past the length check
  // and reaches the name search.
  for (std::size_t length : {3u, 17u, 100u, 200u}) {
    const std::string name(length, 'b');
    EXPECT_EQ(kit::DescribeEntry(file.path(), name.c_str()).result, 8) << length;
  }
  EXPECT_EQ(kit::DescribeEntry(file.path(), "bb").result, 0);
}

TEST(GetFileInfo, EarlyFailuresLeaveTheRecordAlone) {
  kit::TempFile file(kit::BuildPak(Numbered()), ".pak");
  // An input kind that is not offered returns -1, and a file that cannot be opened returns 8. Both
  // are decided before the record is cleared, so the host's bytes stay as they were.
  Probe input = Call(file.c_str(), "00001", 1);
  EXPECT_EQ(input.result, -1);
  EXPECT_TRUE(Filled(input.record, 0xAB));
  Probe missing = Call((file.path() + ".absent").c_str(), "00001");
  EXPECT_EQ(missing.result, 8);
  EXPECT_TRUE(Filled(missing.record, 0xAB));
  EXPECT_EQ(Call(nullptr, "00001").result, 8);
  EXPECT_EQ(GetFileInfo(file.c_str(), 0, "00001", 0, nullptr), 8);
}

TEST(GetFileInfo, LaterFailuresLeaveTheRecordAllZero) {
  kit::PakPlan shortHead = Numbered();
  // At 14 bytes the entry is one short of the 15-byte head. It has to be the last entry, since
  // bytes of a following one would fill the gap.
  shortHead.entries[2].bytes.resize(14);  // the last head runs past the end of the file
  kit::TempFile file(kit::BuildPak(Numbered()), ".pak");
  kit::TempFile cut(kit::BuildPak(shortHead), ".pak");
  kit::TempFile broken(std::vector<std::uint8_t>(100, 0), ".pak");
  const std::string tooLong(201, '1');
  struct Case {
    const char* source;
    const char* name;
  };
  // Numbers start at 1, so "0" is as absent as "00004" in an archive of three, and "x" is no
  // number at all. The cut and broken archives fail while being read, and they too leave a zeroed
  // record.
  for (const Case& c :
       {Case{file.c_str(), nullptr}, Case{file.c_str(), ""}, Case{file.c_str(), tooLong.c_str()},
        Case{file.c_str(), "00004"}, Case{file.c_str(), "0"}, Case{file.c_str(), "x"},
        Case{cut.c_str(), "00003"}, Case{broken.c_str(), "00001"}}) {
    Probe probe = Call(c.source, c.name);
    EXPECT_EQ(probe.result, 8) << (c.name ? c.name : "(null)");
    EXPECT_TRUE(Filled(probe.record, 0)) << (c.name ? c.name : "(null)");
  }
}

}  // namespace
}  // namespace vesmar
