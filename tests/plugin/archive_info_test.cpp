// GetArchiveInfo as a host sees it: names, extensions, methods, positions and
// sizes of every record, the zero record at the end, and all-or-nothing failure.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kit/host_calls.h"
#include "kit/pak_writer.h"
#include "kit/temp_file.h"
#include "kit/wide_host_calls.h"
#include "kit/test_names.h"
#include "platform/host_memory.h"
#include "plugin/exports.h"

namespace vesmar {
namespace {

// Builds small archives, lists them and compares the records a host would get with the entries
// that went in. Records follow the table's order and end with an all-zero one, so the expected
// count is the number of entries plus one. WithTail supplies entry data: chosen first bytes, then
// dashes up to a size large enough for the head to be read. Most tests go through the kit's
// listing helper; those about failure and block size call GetArchiveInfo directly, because they
// need the raw pointer.
std::vector<std::uint8_t> WithTail(std::string head, std::size_t size = 24) {
  std::vector<std::uint8_t> bytes(head.begin(), head.end());
  bytes.resize(size, '-');
  return bytes;
}

// Looks at the record's raw bytes rather than its fields, so a stray value anywhere in the last
// record is caught.
bool AllZero(const FileInfoRecord& record) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
  for (std::size_t i = 0; i < sizeof record; ++i) {
    if (bytes[i] != 0) return false;
  }
  return true;
}

// Fits entries delivered as stored, where both sizes are equal; unwrapped OGGPAK audio would fail
// here. The position is the entry's index in the table, not a byte offset. The method is compared
// over eight bytes, zero padding included.
void ExpectStoredRecord(const FileInfoRecord& record, const std::string& name,
                        const std::string& method, std::uint32_t position, std::uint32_t size) {
  EXPECT_EQ(kit::NameOf(record), name);
  EXPECT_EQ(kit::MethodOf(record), method) << name;
  EXPECT_EQ(record.position, position) << name;
  EXPECT_EQ(record.packedSize, size) << name;
  EXPECT_EQ(record.unpackedSize, size) << name;
  EXPECT_EQ(record.timestamp, 0u);
  EXPECT_EQ(record.crc, 0u);
  for (char c : record.path) ASSERT_EQ(c, 0);
  // Nothing after the name's terminator.
  const std::size_t used = kit::NameOf(record).size();
  for (std::size_t i = used; i < kRecordNameSize; ++i) ASSERT_EQ(record.fileName[i], 0) << name;
}

// Generated names count from 1 with five digits while positions count from 0, so position 1 is
// "00002.CZ3". The "OggS" head becomes "ogg"; the other heads are taken as they are, up to a zero
// or four bytes.
TEST(GetArchiveInfo, NumberedNamesTakeTheirExtensionFromTheFirstBytes) {
  kit::PakPlan plan;
  plan.names = false;
  plan.entries = {{"", WithTail("OggS")},
                  {"", WithTail(std::string("CZ3\0", 4), 30)},
                  {"", WithTail("RIFF", 40)}};
  kit::TempFile file(kit::BuildPak(plan), ".pak");
  const kit::Listing listing = kit::ListArchive(file.path());
  ASSERT_EQ(listing.result, 0);
  ASSERT_EQ(listing.records.size(), 4u);
  ExpectStoredRecord(listing.records[0], "00001.ogg", std::string("OggS\0\0\0\0", 8), 0, 24);
  ExpectStoredRecord(listing.records[1], "00002.CZ3", std::string("CZ3\0\0\0\0\0", 8), 1, 30);
  ExpectStoredRecord(listing.records[2], "00003.RIFF", std::string("RIFF\0\0\0\0", 8), 2, 40);
  EXPECT_TRUE(AllZero(listing.records[3]));
}

TEST(GetArchiveInfo, StoredNamesGetAnExtensionOnlyWithoutADot) {
  kit::PakPlan plan;
  plan.entries = {{"voice01", kit::OggPak(WithTail("OggS"))},
                  {"bg.cz", WithTail("CZ1")},
                  {"title_bg", WithTail("CZ4x")},
                  {"a.b.c", WithTail("OggS")}};
  kit::TempFile file(kit::BuildPak(plan), ".pak");
  const kit::Listing listing = kit::ListArchive(file.path());
  ASSERT_EQ(listing.result, 0);
  ASSERT_EQ(listing.records.size(), 5u);
  EXPECT_EQ(kit::NameOf(listing.records[0]), "voice01.ogg");
  // The method shows the OGGPAK wrapper's first four bytes, even though the name gets the
  // extension of audio.
  EXPECT_EQ(kit::MethodOf(listing.records[0]), std::string("OGGP\0\0\0\0", 8));
  EXPECT_EQ(kit::NameOf(listing.records[1]), "bg.cz");
  EXPECT_EQ(kit::NameOf(listing.records[2]), "title_bg.CZ4x");
  // The dot already in the name wins, although the data begins with "OggS".
  EXPECT_EQ(kit::NameOf(listing.records[3]), "a.b.c");
  EXPECT_TRUE(AllZero(listing.records[4]));
}

TEST(GetArchiveInfo, EntryStartingWithZeroDoesNotEndTheList) {
  kit::PakPlan plan;
  plan.names = false;
  plan.entries = {
      {"", WithTail("CZ0 ")}, {"", WithTail(std::string("\0\0\0\x01", 4))}, {"", WithTail("RIFF")}};
  kit::TempFile file(kit::BuildPak(plan), ".pak");
  const kit::Listing listing = kit::ListArchive(file.path());
  ASSERT_EQ(listing.result, 0);
  ASSERT_EQ(listing.records.size(), 4u);
  // Copying the zero bytes here would make the record look like the end of the list, so the method
  // reads "data" instead.
  EXPECT_EQ(kit::MethodOf(listing.records[1]), std::string("data\0\0\0\0", 8));
  EXPECT_EQ(kit::NameOf(listing.records[1]), "00002.");  // no extension bytes to take
  EXPECT_EQ(listing.records[1].position, 1u);
  // A host stops at the first method starting with 0: that is the last record.
  std::size_t shown = 0;
  while (listing.records[shown].method[0] != 0) ++shown;
  EXPECT_EQ(shown, 3u);
}

// One stored name of `length` characters, the first bytes of its data, and whether the listing is
// expected to append an extension.
struct LongNameCase {
  std::size_t length;
  const char* head;
  bool extended;
};

class LongStoredNames : public ::testing::TestWithParam<LongNameCase> {};

// Name, dot and extension may come to 199 characters together. A name of 194 with ".RIFF" reaches
// exactly 199 and is extended; one of 195 would need 200 and keeps its bare name, with no
// shortened extension.
TEST_P(LongStoredNames, ExtensionOnlyWhenItFitsInTheField) {
  const LongNameCase& c = GetParam();
  kit::PakPlan plan;
  const std::string name(c.length, 'n');
  // The head's extension ends at the zero after it (or at four bytes).
  plan.entries = {{name, WithTail(c.head + std::string(1, '\0'))},
                  {"next", WithTail(std::string("CZ3\0", 4))}};
  kit::TempFile file(kit::BuildPak(plan), ".pak");
  const kit::Listing listing = kit::ListArchive(file.path());
  ASSERT_EQ(listing.result, 0);
  ASSERT_EQ(listing.records.size(), 3u);
  const FileInfoRecord& record = listing.records[0];
  const std::string extension = std::string(c.head) == "OggS" ? "ogg" : c.head;
  EXPECT_EQ(kit::NameOf(record), c.extended ? name + "." + extension : name);
  // An extension that was started and then dropped would leave characters behind the terminator.
  for (std::size_t i = kit::NameOf(record).size(); i < kRecordNameSize; ++i) {
    ASSERT_EQ(record.fileName[i], 0) << i;
  }
  EXPECT_EQ(record.crc, 0u);
  // The neighbouring record must be intact, which shows that a long name did not spill over into
  // it.
  EXPECT_EQ(kit::NameOf(listing.records[1]), "next.CZ3");
  // The W listing names it alike, and nothing follows in its field either.
  const kit::ListingW wide = kit::ListArchiveW(kit::Utf16(file.path()));
  ASSERT_EQ(wide.result, 0);
  const std::u16string wideName = kit::NameOfW(wide.records[0]);
  EXPECT_EQ(wideName, kit::Utf16(kit::NameOf(record)));
  for (std::size_t i = wideName.size(); i < kRecordNameSize; ++i) {
    ASSERT_EQ(wide.records[0].fileName[i], 0) << i;
  }
}

// Each extension length is tried at the last name length that fits and the first that does not; at
// 199 the name alone fills the limit.
INSTANTIATE_TEST_SUITE_P(
    Lengths, LongStoredNames,
    ::testing::Values(LongNameCase{194, "RIFF", true}, LongNameCase{195, "RIFF", false},
                      LongNameCase{195, "OggS", true}, LongNameCase{196, "OggS", false},
                      LongNameCase{196, "BM", true}, LongNameCase{197, "BM", false},
                      LongNameCase{197, "A", true}, LongNameCase{198, "A", false},
                      LongNameCase{199, "RIFF", false}),
    kit::NamedBy([](const LongNameCase& c) { return kit::NameOf(c.length, "_bytes_", c.head); }));

TEST(GetArchiveInfo, HeadsAreReadWhereverTheEntriesLie) {
  // Entries larger than any read-ahead, and a table out of data order.
  kit::PakPlan plan;
  plan.names = false;
  for (char c : std::string("ABCDEFGH")) {
    plan.entries.push_back({"", WithTail(std::string("Z") + c + "__", 9000)});
  }
  kit::PakLayout layout = kit::BuildPakLayout(plan);
  // Swap the records of entries 2 and 6.
  for (std::size_t k = 0; k < 8; ++k) {
    // A table record is 8 bytes, so swapping all of them exchanges where entries 2 and 6 point
    // while their data stays in place.
    std::swap(layout.bytes[layout.tableOffset + 2 * 8 + k],
              layout.bytes[layout.tableOffset + 6 * 8 + k]);
  }
  kit::TempFile file(layout.bytes, ".pak");
  const kit::Listing listing = kit::ListArchive(file.path());
  ASSERT_EQ(listing.result, 0);
  // Numbers follow the table and extensions follow the data, so index 2 is now "00003.ZG__" and
  // index 6 is "00007.ZC__".
  const std::string expected = "ABGDEFCH";
  for (std::size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(kit::NameOf(listing.records[i]),
              std::string("0000") + char('1' + i) + ".Z" + expected[i] + "__");
  }
}

TEST(GetArchiveInfo, AnyUnreadableHeadFailsTheWholeListing) {
  // The short entry comes last, so its head runs past the end of the file; 14 bytes is one less
  // than a head.
  for (std::uint32_t tooShort : {0u, 14u}) {
    kit::PakPlan plan;
    plan.names = false;
    plan.entries = {{"", WithTail("CZ3")}, {"", std::vector<std::uint8_t>(tooShort, 'x')}};
    kit::TempFile file(kit::BuildPak(plan), ".pak");
    const std::int64_t live = LiveHostBlocks();
    // Starts as a non-null value, so the check below proves that the call itself cleared the
    // pointer.
    void* list = reinterpret_cast<void*>(0x1234);
    EXPECT_EQ(GetArchiveInfo(file.c_str(), 0, 0, &list), 8) << tooShort;
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(LiveHostBlocks(), live);
  }
}

TEST(GetArchiveInfo, OffsetOrSizeIsIgnored) {
  kit::PakPlan plan;
  plan.entries = {{"a", WithTail("CZ3")}};
  kit::TempFile file(kit::BuildPak(plan), ".pak");
  void* list = nullptr;
  ASSERT_EQ(GetArchiveInfo(file.c_str(), 12345, 0, &list), 0);
  // The block holds one record for the entry and one for the end, with nothing in front that
  // depends on the 12345.
  EXPECT_EQ(LocalSize(list), 2 * kFileInfoRecordSize);
  // The list belongs to the caller once the call has succeeded.
  LocalFree(list);
}

}  // namespace
}  // namespace vesmar
