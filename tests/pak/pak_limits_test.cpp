// Archives whose header or entries claim far more than the file holds: every
// export must refuse them cleanly, releasing every host block, and without
// allocating on the strength of the claim (measured in a child process).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kit/pak_writer.h"
#include "kit/peak_memory.h"
#include "kit/temp_file.h"
#include "platform/host_memory.h"
#include "plugin/exports.h"

namespace {

constexpr std::uint32_t kMemoryOutput = 0x100;

// A 36-byte header: data area at 0x1000, blocks of 0x800 (so the table starts
// at the first word 2 after the header), the flags as given.
std::vector<std::uint8_t> Header(std::uint32_t entryCount, std::uint8_t flags) {
  std::vector<std::uint8_t> bytes(36, 0);
  kit::PutU32(bytes, 0, 0x1000);
  kit::PutU32(bytes, 4, entryCount);
  kit::PutU32(bytes, 12, 0x800);
  bytes[33] = flags;
  return bytes;
}

struct Case {
  std::string name;
  std::function<std::vector<std::uint8_t>()> build;
};

std::vector<Case> Cases() {
  return {
      {"HeaderAloneClaims100000Entries", [] { return Header(100000, 0x02); }},
      {"HeaderAndTableMarkerOnly",
       [] {
         auto bytes = Header(100000, 0x02);
         bytes.resize(40, 0);
         kit::PutU32(bytes, 36, 2);
         return bytes;
       }},
      {"FullTableButNoNames",
       [] {
         auto bytes = Header(100000, 0x02);
         const std::vector<std::uint8_t> record = kit::LeWords({2, 16});
         for (std::uint32_t i = 0; i < 100000; ++i) {
           bytes.insert(bytes.end(), record.begin(), record.end());
         }
         return bytes;
       }},
      {"EntrySizesRunFarPastTheFile",
       [] {
         kit::PakPlan plan;
         plan.names = false;
         plan.entries = {{"", kit::Bytes("CZ3 and a little more"), 0xFFFFFFF0u, {}},
                         {"", kit::Bytes("x"), 0x7FFFFFFFu, 0xFFFFFFFFu}};
         return kit::BuildPak(plan);
       }},
      {"OggPakClaimsFourGigabytes",
       [] {
         kit::PakPlan plan;
         plan.entries = {{"voice", kit::OggPak(kit::Bytes("OggS tiny"), 0xFFFFFFF0u), {}, {}}};
         return kit::BuildPak(plan);
       }},
  };
}

// Test names and failure messages show the case's name, not its bytes.
void PrintTo(const Case& value, std::ostream* out) {
  *out << value.name;
}

class PakLimits : public testing::TestWithParam<Case> {};

TEST_P(PakLimits, EveryExportFailsCleanlyWithoutAllocatingForTheClaim) {
  kit::TempFile archive(GetParam().build(), "/limits.pak");
  const std::string path = archive.path();
  const kit::MeasuredCall call = kit::RunMeasuringPeak([path]() -> std::int64_t {
    const std::int64_t blocksBefore = vesmar::LiveHostBlocks();
    void* list = nullptr;
    const std::int32_t listed = GetArchiveInfo(path.c_str(), 0, 0, &list);
    if (list != nullptr) LocalFree(list);
    std::uint8_t record[428];
    std::int32_t described = GetFileInfo(path.c_str(), 0, "00001.bmp4d", 0, record);
    if (described != 0) described = GetFileInfo(path.c_str(), 0, "voice", 0, record);
    // A fetch may succeed only with bytes the file really holds; the payload
    // length a wrapper claims does not count.
    const std::uint64_t fileSize = kit::ReadWholeFile(path).size();
    bool fetchesSound = true;
    for (std::uint32_t position : {0u, 1u, 0x10000u}) {
      void* data = nullptr;
      const std::int32_t fetched = GetFile(path.c_str(), static_cast<std::int32_t>(position), &data,
                                           kMemoryOutput, nullptr, 0);
      const bool converted = position == 0x10000u;
      if (fetched == 0 && (converted || data == nullptr || LocalSize(data) > fileSize)) {
        fetchesSound = false;
      }
      if (fetched != 0 && (fetched != 8 || data != nullptr)) fetchesSound = false;
      if (data != nullptr) LocalFree(data);
    }
    if (vesmar::LiveHostBlocks() != blocksBefore) return -1;
    // Listing and lookup may succeed where the table itself is sound.
    return (listed == 0 || listed == 8) && (described == 0 || described == 8) && fetchesSound ? 1
                                                                                              : 0;
  });
  ASSERT_TRUE(call.completed);
  EXPECT_EQ(call.result, 1);
  EXPECT_LT(call.peakGrowth, 64 * kit::kMiB);
}

INSTANTIATE_TEST_SUITE_P(Claims, PakLimits, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& param) {
                           return param.param.name;
                         });

}  // namespace
