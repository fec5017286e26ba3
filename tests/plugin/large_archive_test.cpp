// Archives of 100000 entries: every entry is listed, found and extracted,
// including those whose index does not fit in a position's low 16 bits.
#include <gtest/gtest.h>

#include <string>

#include "kit/host_calls.h"
#include "kit/little_endian.h"
#include "kit/pak_writer.h"
#include "kit/temp_file.h"
#include "kit/test_names.h"

namespace vesmar {
namespace {

constexpr std::uint32_t kCount = 100000;

// Low 16 bits of the index, and its bits 16 to 21 in bits 18 to 23.
std::uint32_t PositionOf(std::uint32_t index) {
  return (index & 0xFFFF) | ((index >> 16) << 18);
}

std::uint32_t IndexStoredIn(const std::vector<std::uint8_t>& entryBytes) {
  return kit::LoadU32(entryBytes.data() + 4);
}

class HundredThousandEntries : public ::testing::TestWithParam<bool> {};

TEST_P(HundredThousandEntries, EveryEntryIsReachable) {
  const bool names = GetParam();
  kit::TempFile file(kit::BuildPak(kit::ManyEntries(kCount, names)), ".pak");

  const kit::Listing listing = kit::ListArchive(file.path());
  ASSERT_EQ(listing.result, 0);
  ASSERT_EQ(listing.records.size(), kCount + 1);
  EXPECT_EQ(listing.records[kCount].method[0], 0);
  for (std::uint32_t i : {65535u, 65536u, 99999u}) {
    const FileInfoRecord& record = listing.records[i];
    ASSERT_EQ(record.position, PositionOf(i)) << i;
    const std::string number = std::to_string(i + 1);
    const std::string expectedName =
        names ? "name" + std::string(5 - std::to_string(i).size(), '0') + std::to_string(i) + ".CZ3"
              : std::string(number.size() < 5 ? 5 - number.size() : 0, '0') + number + ".CZ3";
    EXPECT_EQ(kit::NameOf(record), expectedName);

    const kit::Described described = kit::DescribeEntry(file.path(), kit::NameOf(record).c_str());
    ASSERT_EQ(described.result, 0) << i;
    EXPECT_EQ(described.record.position, PositionOf(i));

    const kit::Extracted out = kit::ExtractEntry(file.path(), record.position);
    ASSERT_EQ(out.result, 0) << i;
    EXPECT_EQ(IndexStoredIn(out.bytes), i);
  }
  EXPECT_EQ(kit::NameOf(listing.records[kCount - 1]), names ? "name99999.CZ3" : "100000.CZ3");
  // A converted request keeps the high index bits beside its conversion bit.
  const kit::Described converted =
      kit::DescribeEntry(file.path(), names ? "name70000.bmp4d" : "70001.bmp4d");
  ASSERT_EQ(converted.result, 0);
  EXPECT_EQ(converted.record.position, PositionOf(70000) | 0x10000);
}

INSTANTIATE_TEST_SUITE_P(NamedAndNumbered, HundredThousandEntries, ::testing::Bool(),
                         kit::NamedBy(kit::NamesOrNumbers));

}  // namespace
}  // namespace vesmar
