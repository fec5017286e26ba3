// The demo's sample archives (tools/make_samples), built by the same library
// the sample maker uses: each unpacks and packs back byte for byte, and one
// replaced picture leaves the rest as it was.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "kit/host_calls.h"
#include "kit/pak_io.h"
#include "kit/temp_file.h"
#include "sample_archives.h"

namespace vesmar {
namespace {

class SampleArchive : public ::testing::TestWithParam<std::string> {};

// One test per archive: building a sample (encoding its pictures) is what costs.
TEST_P(SampleArchive, PacksBackByteForByteAndTakesAReplacement) {
  const samples::SampleArchive archive = samples::BuildSampleArchive(GetParam());
  const std::vector<std::uint8_t> bytes = archive.PakBytes();
  kit::TempDir dir;
  const kit::Unpacked unpacked = kit::UnpackInto(bytes, dir.path());
  ASSERT_TRUE(unpacked.ok) << PakWriteFailureText(unpacked.problem.failure);
  const kit::Packed packed = kit::PackText(unpacked.manifestText, dir.path());
  ASSERT_TRUE(packed.ok) << PakWriteFailureText(packed.problem.failure);
  EXPECT_TRUE(packed.bytes == bytes);

  const std::vector<std::uint8_t> replacement(3000, 0x33);
  const kit::Rebuilt rebuilt = kit::RebuildBytes(bytes, {{0, replacement}});
  ASSERT_TRUE(rebuilt.ok) << PakWriteFailureText(rebuilt.problem.failure);
  kit::TempFile file(rebuilt.bytes, ".pak");
  const kit::Listing listing = kit::ListArchive(file.path());
  ASSERT_EQ(listing.result, 0);
  ASSERT_EQ(listing.records.size(), archive.entries.size() + 1);
  EXPECT_EQ(kit::ExtractEntry(file.path(), 0).bytes, replacement);
  for (std::uint32_t i = 1; i < archive.entries.size(); ++i) {
    const std::vector<std::uint8_t>& stored = archive.entries[i].bytes;
    const kit::Extracted extracted = kit::ExtractEntry(file.path(), i);
    ASSERT_EQ(extracted.result, 0) << i;
    // Raw extraction gives the stored bytes, or the Ogg inside a wrapper.
    if (extracted.bytes != stored) {
      ASSERT_GT(stored.size(), 15u) << i;
      EXPECT_TRUE(std::equal(extracted.bytes.begin(), extracted.bytes.end(), stored.begin() + 15))
          << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleArchive, ::testing::ValuesIn(samples::SampleArchivePaths()),
                         [](const testing::TestParamInfo<std::string>& param) {
                           std::string name = param.param;
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace vesmar
