// The interface's archive side held against the exports: the listing it keeps
// is GetArchiveInfo's (names, methods, sizes), the bytes it reads are GetFile's,
// and it refuses what GetArchiveInfo refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "api/archive_access.h"
#include "kit/cz_writer.h"
#include "kit/host_calls.h"
#include "kit/pak_writer.h"
#include "kit/peak_memory.h"
#include "kit/temp_file.h"

namespace {

using vesmar::api::Archive;

std::vector<std::uint8_t> SmallCz(int format, std::uint16_t bpp) {
  kit::CzImage image;
  image.format = format;
  image.width = 3;
  image.height = 2;
  image.bpp = bpp;
  image.pixels.assign(std::size_t{3} * 2 * (bpp / 8), 0x5A);
  return kit::WriteCz(image);
}

std::vector<std::uint8_t> Text(const std::string& text) {
  return kit::Bytes(text);
}

// Every kind of entry the listing names differently: pictures, wrapped and
// bare audio, text, a 15-byte entry, one that starts with a zero byte, and a
// Shift-JIS name.
kit::PakPlan MixedPlan(bool names) {
  std::vector<std::uint8_t> payload(40, 0x33);
  kit::PakPlan plan;
  plan.names = names;
  plan.entries = {
      {"bg001", SmallCz(3, 24)},
      {"face", SmallCz(4, 32)},
      {"voice", kit::OggPak(payload)},
      {"short_voice", kit::OggPak(payload, 1000)},  // claims more than it holds
      {"bgm", kit::Concat(Text("OggS"), payload)},
      {"readme.txt", Text("hello, archive\n")},
      {"fifteen", Text("exactly15bytes!")},
      {"zero_first", kit::Concat({0, 1, 2}, payload)},
      {"\x83\x65\x83\x58\x83\x67", Text("an entry under a katakana name")},
  };
  return plan;
}

struct ListingCase {
  const char* label;
  bool names;
};

class ArchiveListingTest : public testing::TestWithParam<ListingCase> {};

TEST_P(ArchiveListingTest, EqualsGetArchiveInfoAndReadsWhatGetFileGives) {
  kit::TempFile file(kit::BuildPak(MixedPlan(GetParam().names)), "/mixed.pak");
  const kit::Listing listing = kit::ListArchive(file.path());
  ASSERT_EQ(listing.result, 0);
  Archive archive;
  std::string error;
  ASSERT_TRUE(vesmar::api::OpenArchive(file.path(), archive, error)) << error;
  ASSERT_EQ(archive.entries.size() + 1, listing.records.size());
  for (std::size_t i = 0; i < archive.entries.size(); ++i) {
    const vesmar::api::ArchiveEntry& entry = archive.entries[i];
    const vesmar::FileInfoRecord& record = listing.records[i];
    SCOPED_TRACE(kit::NameOf(record));
    EXPECT_EQ(entry.index, i);
    EXPECT_EQ(entry.listedName, kit::NameOf(record));
    EXPECT_EQ(std::memcmp(entry.method, record.method, 8), 0);
    EXPECT_EQ(entry.storedSize, record.packedSize);
    EXPECT_EQ(entry.size, record.unpackedSize);

    const kit::Extracted raw = kit::ExtractEntry(file.path(), record.position);
    ASSERT_EQ(raw.result, 0);
    std::vector<std::uint8_t> whole;
    ASSERT_TRUE(vesmar::api::ReadWholeEntry(archive, entry.index, whole));
    EXPECT_EQ(whole, raw.bytes);
    // Any range is the same slice of those bytes, the end cut short.
    for (std::uint64_t offset : {std::uint64_t{0}, std::uint64_t{5}, std::uint64_t{entry.size}}) {
      std::uint8_t buffer[16] = {};
      std::uint32_t got = 0;
      ASSERT_TRUE(vesmar::api::ReadEntryBytes(archive, entry.index, offset, buffer, 16, got));
      const std::uint64_t expected =
          offset >= entry.size ? 0 : std::min<std::uint64_t>(16, entry.size - offset);
      ASSERT_EQ(got, expected);
      EXPECT_EQ(std::memcmp(buffer, raw.bytes.data() + offset, got), 0);
    }
  }
  EXPECT_EQ(archive.entries[0].picture, true);
  EXPECT_EQ(archive.entries[1].picture, true);
  EXPECT_EQ(archive.entries[5].picture, false);
  EXPECT_TRUE(archive.virtualPictures.empty());  // no title recognised in "mixed.pak"
}

INSTANTIATE_TEST_SUITE_P(Archives, ArchiveListingTest,
                         testing::Values(ListingCase{"WithNames", true},
                                         ListingCase{"WithoutNames", false}),
                         [](const testing::TestParamInfo<ListingCase>& p) {
                           return std::string(p.param.label);
                         });

TEST(ArchiveAccess, NamesAreDecodedFromCodePage932) {
  kit::TempFile file(kit::BuildPak(MixedPlan(true)), "/mixed.pak");
  Archive archive;
  std::string error;
  ASSERT_TRUE(vesmar::api::OpenArchive(file.path(), archive, error)) << error;
  // テスト, with the extension the listing derives from the first bytes.
  EXPECT_EQ(archive.entries.back().name, "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88.an e");
  EXPECT_EQ(archive.entries[5].name, "readme.txt");
}

TEST(ArchiveAccess, RefusesWhatTheListingRefusesAndLeavesTheRecordEmpty) {
  kit::PakPlan cut;
  cut.entries = {{"a", Text("first entry"), {}, {}}, {"b", Text("second"), {}, 100000}};
  struct Case {
    const char* label;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"not an archive", Text("just some text that is long enough to be read as a header")},
      {"a head past the end", kit::BuildPak(cut)},
      {"empty", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    kit::TempFile file(c.bytes, "/bad.pak");
    ASSERT_NE(kit::ListArchive(file.path()).result, 0);
    Archive archive;
    std::string error;
    EXPECT_FALSE(vesmar::api::OpenArchive(file.path(), archive, error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(archive.entries.empty());
    EXPECT_EQ(archive.file, nullptr);
  }
  Archive missing;
  std::string error;
  EXPECT_FALSE(vesmar::api::OpenArchive("/nonexistent/dir/a.pak", missing, error));
  EXPECT_EQ(error, "cannot open the archive");
}

// An entry whose data runs past the file is listed (its head is there) but
// reads fail, as GetFile fails for it.
TEST(ArchiveAccess, AnEntryRunningPastTheFileFailsEveryRead) {
  kit::PakPlan plan;
  plan.entries = {{"long", Text("only these bytes are really here"), 5000, {}}};
  kit::TempFile file(kit::BuildPak(plan), "/long.pak");
  ASSERT_NE(kit::ExtractEntry(file.path(), 0).result, 0);
  Archive archive;
  std::string error;
  ASSERT_TRUE(vesmar::api::OpenArchive(file.path(), archive, error)) << error;
  ASSERT_EQ(archive.entries.size(), 1u);
  EXPECT_EQ(archive.entries[0].size, 5000u);
  std::uint8_t buffer[8];
  std::uint32_t got = 99;
  EXPECT_FALSE(vesmar::api::ReadEntryBytes(archive, 0, 0, buffer, 8, got));
  EXPECT_EQ(got, 0u);
  std::vector<std::uint8_t> whole;
  EXPECT_FALSE(vesmar::api::ReadWholeEntry(archive, 0, whole));
  EXPECT_FALSE(vesmar::api::ReadEntryBytes(archive, 1, 0, buffer, 8, got));  // no such entry
}

// An entry claiming almost 4 GiB in a file of a few hundred bytes is refused
// before anything is allocated for the claim.
TEST(ArchiveAccess, AWholeEntryIsReadOnlyWhenTheFileHoldsIt) {
  kit::PakPlan plan;
  plan.entries = {{"huge", Text("a few bytes, and nothing like 4 GiB"), 0xFFFF0000u, {}}};
  kit::TempFile file(kit::BuildPak(plan), "/huge.pak");
  const std::string path = file.path();
  const kit::MeasuredCall call = kit::RunMeasuringPeak([path]() -> std::int64_t {
    Archive archive;
    std::string error;
    if (!vesmar::api::OpenArchive(path, archive, error)) return -1;
    std::vector<std::uint8_t> whole;
    return vesmar::api::ReadWholeEntry(archive, 0, whole) ? 1 : 0;
  });
  ASSERT_TRUE(call.completed);
  EXPECT_EQ(call.result, 0);
  EXPECT_LT(call.peakGrowth, 64 * kit::kMiB);
}

}  // namespace
