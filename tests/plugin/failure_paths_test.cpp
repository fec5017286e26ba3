// Every failing call of the three archive exports: the code it returns, the
// host's pointer nulled, and no host block left alive afterwards, including
// when the host allocation itself fails.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "kit/pak_writer.h"
#include "kit/temp_file.h"
#include "kit/test_names.h"
#include "platform/host_memory.h"
#include "plugin/exports.h"
#include "plugin/file_info_record.h"

namespace vesmar {
namespace {

// Makes host allocations fail after `count` successes for one scope.
struct AllocFailure {
  // A count of 0 makes the very next host allocation fail; -1 leaves allocation working, so cases
  // that need no failure can use the same guard.
  explicit AllocFailure(std::int64_t count) { SetHostAllocFailureAfter(count); }
  // Runs even when a failed assertion leaves the scope early, so the setting cannot reach later
  // tests.
  ~AllocFailure() { SetHostAllocFailureAfter(-1); }
};

std::vector<std::uint8_t> Filled(std::size_t size, std::uint8_t byte) {
  return std::vector<std::uint8_t>(size, byte);
}

// Entries: 0 raw, 1 OGGPAK, 2 empty, 3 claims more than the file holds (last).
kit::PakPlan Mixed(bool names) {
  kit::PakPlan plan;
  plan.names = names;
  // The third value, where given, is the size claimed in the table instead of the real one:
  // "empty" claims 0 of its 16 bytes and "cut" claims 41 of 40. Being last, "cut" has no following
  // entry to supply the extra byte.
  plan.entries = {{"raw", Filled(40, 'r')},
                  {"voice", kit::OggPak(Filled(30, 'o'))},
                  {"empty", Filled(16, 'e'), 0, {}},
                  {"cut", Filled(40, 'c'), 41, {}}};
  return plan;
}

// One request that must fail. The position is a plain entry index or, for the conversion cases, an
// index with a larger value added: 0x10000 + 2 asks for a conversion of entry 2.
struct GetFileCase {
  const char* what;
  std::uint32_t position;
  std::int64_t allocFailAfter;  // -1: never
};

// Each case is combined with archives with and without stored names, so the 12 cases run as 24
// tests.
class GetFileFailure : public ::testing::TestWithParam<std::tuple<bool, GetFileCase>> {};

TEST_P(GetFileFailure, ReturnsEightNullAndLeaksNothing) {
  const auto& [names, c] = GetParam();
  kit::TempFile file(kit::BuildPak(Mixed(names)), ".pak");
  // Taken before the call and compared afterwards, so blocks that are already alive do not matter.
  const std::int64_t live = LiveHostBlocks();
  void* data = reinterpret_cast<void*>(0x1234);
  std::int32_t result = 0;
  {
    // The inner scope ends right after the call, so allocation works normally again while the
    // results are checked.
    AllocFailure failure(c.allocFailAfter);
    result = GetFile(file.c_str(), static_cast<std::int32_t>(c.position), &data, 0x100, nullptr, 0);
  }
  EXPECT_EQ(result, 8) << c.what;
  EXPECT_EQ(data, nullptr) << c.what;
  EXPECT_EQ(LiveHostBlocks(), live) << c.what;
}

// The archive has entries 0 to 3, which makes 4 the first index past the table. The allocation
// cases use entries that are otherwise readable, so the refused block is what makes them fail.
INSTANTIATE_TEST_SUITE_P(
    Cases, GetFileFailure,
    ::testing::Combine(
        ::testing::Bool(),
        ::testing::Values(GetFileCase{"index past the table", 4, -1},
                          GetFileCase{"index past 65535", 0x40000, -1},
                          GetFileCase{"empty entry", 2, -1},
                          GetFileCase{"entry running past the file", 3, -1},
                          GetFileCase{"host allocation of a raw entry", 0, 0},
                          GetFileCase{"host allocation of an unwrapped entry", 1, 0},
                          GetFileCase{"placed conversion", 0x10000, -1},
                          GetFileCase{"unplaced conversion", 0x20000 + 1, -1},
                          GetFileCase{"conversion of an empty entry", 0x10000 + 2, -1},
                          GetFileCase{"conversion running past the file", 0x10000 + 3, -1},
                          GetFileCase{"host allocation of a virtual picture", 0x1000000, 0},
                          GetFileCase{"virtual entry 15 from a source", 0x0F010000, -1})),
    [](const ::testing::TestParamInfo<std::tuple<bool, GetFileCase>>& param) {
      // Both parameters go into the name, because test names must be unique within a suite and
      // each case appears twice.
      return kit::NameOf(std::get<1>(param.param).what, "_",
                         kit::NamesOrNumbers(std::get<0>(param.param)));
    });

TEST(GetFileFailure, UnloadableIndexAndShortHead) {
  // With 64 zero bytes there is no usable index, so the call fails before any entry is looked up;
  // the second archive loads and fails at the entry.
  kit::TempFile broken(Filled(64, 0), ".pak");
  // Entry 0 claims 20 bytes but the file ends 10 bytes into it.
  kit::PakPlan plan;
  plan.names = false;
  plan.entries = {{"", Filled(10, 'x'), 20, {}}};
  kit::TempFile shortHead(kit::BuildPak(plan), ".pak");
  for (const kit::TempFile* file : {&broken, &shortHead}) {
    const std::int64_t live = LiveHostBlocks();
    void* data = reinterpret_cast<void*>(0x1234);
    EXPECT_EQ(GetFile(file->c_str(), 0, &data, 0x100, nullptr, 0), 8);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(LiveHostBlocks(), live);
  }
}

// Covers a failure before the list is allocated and a failure of that allocation itself. The
// second uses a good archive, so nothing else can cause it.
TEST(GetArchiveInfoFailure, ReturnsEightNullAndLeaksNothing) {
  kit::PakPlan good;
  good.entries = {{"a", Filled(20, 'a')}, {"b", Filled(20, 'b')}};
  kit::TempFile file(kit::BuildPak(good), ".pak");
  kit::TempFile broken(Filled(64, 0), ".pak");
  struct Case {
    const char* what;
    const kit::TempFile* file;
    std::int64_t allocFailAfter;
  };
  for (const Case& c :
       {Case{"index does not load", &broken, -1}, Case{"host allocation of the list", &file, 0}}) {
    const std::int64_t live = LiveHostBlocks();
    void* list = reinterpret_cast<void*>(0x1234);
    std::int32_t result = 0;
    {
      AllocFailure failure(c.allocFailAfter);
      result = GetArchiveInfo(c.file->c_str(), 0, 0, &list);
    }
    EXPECT_EQ(result, 8) << c.what;
    EXPECT_EQ(list, nullptr) << c.what;
    EXPECT_EQ(LiveHostBlocks(), live) << c.what;
  }
}

// Hosts take a non-null handle after any call as a block to release.
TEST(GetArchiveInfoFailure, EarlyReturnsNullTheListPointer) {
  // The archive is valid, so the first two cases fail because of their flags alone.
  kit::PakPlan good;
  good.entries = {{"a", Filled(20, 'a')}};
  kit::TempFile file(kit::BuildPak(good), ".pak");
  const std::string absent = file.path() + ".absent";
  void* const untouched = reinterpret_cast<void*>(0x1234);
  struct Case {
    const char* source;
    std::uint32_t flags;
    std::int32_t result;
  };
  // Refused flags give -1, while a source that is absent or null gives 8. The pointer is reset to
  // a non-null value for each case, so every call has to clear it itself.
  for (const Case& c : {Case{file.c_str(), 1, -1}, Case{file.c_str(), 7, -1},
                        Case{absent.c_str(), 0, 8}, Case{nullptr, 0, 8}}) {
    void* list = untouched;
    EXPECT_EQ(GetArchiveInfo(c.source, 0, c.flags, &list), c.result) << c.flags;
    EXPECT_EQ(list, nullptr) << c.flags;
  }
  void* list = nullptr;
  // With no place to store the list, the call must return an error rather than write through the
  // null pointer.
  EXPECT_EQ(GetArchiveInfo(file.c_str(), 0, 0, nullptr), 8);
  // Output-kind bits mean nothing to the listing.
  list = nullptr;
  ASSERT_EQ(GetArchiveInfo(file.c_str(), 0, 0x100, &list), 0);
  LocalFree(list);
}

// Host allocation is set to fail from the first request, so the lookup of "raw.bmp4d" succeeding
// shows that it does not depend on a host block. The record is the caller's own storage, and the
// unchanged count covers the failing name as well.
TEST(GetFileInfoFailure, NeverAllocatesForTheHost) {
  kit::TempFile file(kit::BuildPak(Mixed(true)), ".pak");
  const std::int64_t live = LiveHostBlocks();
  FileInfoRecord record{};
  AllocFailure failure(0);
  EXPECT_EQ(GetFileInfo(file.c_str(), 0, "raw.bmp4d", 0, &record), 0);
  EXPECT_EQ(GetFileInfo(file.c_str(), 0, "#kuro.bmp4d", 0, &record), 8);
  EXPECT_EQ(LiveHostBlocks(), live);
}

}  // namespace
}  // namespace vesmar
