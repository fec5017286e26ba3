// The size a host is told is the size it receives: for every kind of raw
// entry, the listing's and GetFileInfo's unpackedSize equal the bytes GetFile
// returns, while packedSize stays the stored size. Unwrapped OGGPAK audio is
// the case where the two differ.
#include <gtest/gtest.h>

#include <string>

#include "kit/host_calls.h"
#include "kit/pak_writer.h"
#include "kit/temp_file.h"
#include "kit/test_names.h"

namespace vesmar {
namespace {

std::vector<std::uint8_t> Pattern(std::size_t size, std::uint8_t seed) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
  return bytes;
}

struct SizeCase {
  const char* what;
  std::vector<std::uint8_t> bytes;
  std::size_t delivered;
};

std::vector<SizeCase> Cases() {
  std::vector<std::uint8_t> bare = kit::OggPak({}, 0);  // exactly the 15-byte head
  // Every head must lie in the file, so the short entry is not the last.
  return {
      {"shorter than a head", kit::Bytes("tiny"), 4},
      {"OGGPAK, payload as claimed", kit::OggPak(Pattern(985, 1), 985), 985},
      {"OGGPAK claiming less", kit::OggPak(Pattern(985, 2), 100), 100},
      {"OGGPAK claiming nothing", kit::OggPak(Pattern(40, 3), 0), 0},
      {"OGGPAK claiming more than it holds", kit::OggPak(Pattern(985, 4), 0xFFFFFFFF), 985},
      {"OGGPAK head alone, kept whole", bare, 15},
      {"Ogg stream", kit::Bytes("OggS and the rest of a stream"), 29},
      {"other data", Pattern(300, 5), 300},
  };
}

class AnnouncedSize : public ::testing::TestWithParam<bool> {};

TEST_P(AnnouncedSize, ListingAndLookupAnnounceWhatExtractionReturns) {
  const std::vector<SizeCase> cases = Cases();
  kit::PakPlan plan;
  plan.names = GetParam();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    plan.entries.push_back({"entry" + std::to_string(i), cases[i].bytes});
  }
  kit::TempFile file(kit::BuildPak(plan), ".pak");
  const kit::Listing listing = kit::ListArchive(file.path());
  ASSERT_EQ(listing.result, 0);
  ASSERT_EQ(listing.records.size(), cases.size() + 1);

  for (std::size_t i = 0; i < cases.size(); ++i) {
    const SizeCase& c = cases[i];
    const FileInfoRecord& listed = listing.records[i];
    const kit::Extracted out = kit::ExtractEntry(file.path(), static_cast<std::uint32_t>(i));
    ASSERT_EQ(out.result, 0) << c.what;
    EXPECT_EQ(out.bytes.size(), c.delivered) << c.what;
    EXPECT_EQ(listed.unpackedSize, c.delivered) << c.what;
    EXPECT_EQ(listed.packedSize, c.bytes.size()) << c.what;

    const std::string name = kit::NameOf(listed);
    const kit::Described described = kit::DescribeEntry(file.path(), name.c_str());
    ASSERT_EQ(described.result, 0) << c.what;
    EXPECT_EQ(described.record.unpackedSize, c.delivered) << c.what;
    EXPECT_EQ(described.record.packedSize, c.bytes.size()) << c.what;

    // A converted request announces no raw size at all.
    const std::string converted = name.substr(0, name.rfind('.')) + ".bmpA";
    const kit::Described bitmap = kit::DescribeEntry(file.path(), converted.c_str());
    ASSERT_EQ(bitmap.result, 0) << c.what;
    EXPECT_EQ(bitmap.record.unpackedSize, 0u) << c.what;
    EXPECT_EQ(bitmap.record.packedSize, c.bytes.size()) << c.what;
  }
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutNames, AnnouncedSize, ::testing::Bool(),
                         kit::NamedBy(kit::NamesOrNumbers));

}  // namespace
}  // namespace vesmar
