// The Linux platform layer must behave like the Win32 calls it stands in for.
#include <gtest/gtest.h>

#include "kit/temp_file.h"
#include "platform/file.h"
#include "platform/host_memory.h"

namespace vesmar {
namespace {

// Checks the file wrappers and the host allocator against small real inputs: a file written for
// the test is opened, read and repositioned, and blocks are counted as they come and go.
// ScopedFile and HostBlock own what they hold. The allocation tests share a block count and a
// failure countdown with the whole process, so they compare against a starting value and switch
// the countdown off again.
TEST(PlatformFile, ExactReadFailsWhenShortButSomeReadReportsCount) {
  kit::TempFile file({1, 2, 3, 4, 5});
  ScopedFile handle(OpenFileForRead(file.c_str()));
  ASSERT_TRUE(handle.IsOpen());
  std::uint8_t buffer[8] = {};
  EXPECT_TRUE(ReadFileExact(handle.Get(), buffer, 3));
  EXPECT_EQ(buffer[2], 3);
  EXPECT_FALSE(ReadFileExact(handle.Get(), buffer, 3));  // only 2 remain
  std::uint64_t position = 0;
  // Positioning from the beginning makes the next read independent of where the failed one
  // stopped; from offset 1, four of the five bytes remain.
  ASSERT_TRUE(SeekFile(handle.Get(), 1, SeekOrigin::Begin, position));
  std::uint32_t got = 0;
  EXPECT_TRUE(ReadFileSome(handle.Get(), buffer, 8, got));
  EXPECT_EQ(got, 4u);
  std::uint64_t size = 0;
  ASSERT_TRUE(GetFileSize64(handle.Get(), size));
  EXPECT_EQ(size, 5u);
}

TEST(PlatformFile, SeekBeforeStartFailsAndBeyondEndReadsNothing) {
  kit::TempFile file({9, 9});
  ScopedFile handle(OpenFileForRead(file.c_str()));
  std::uint64_t position = 0;
  EXPECT_FALSE(SeekFile(handle.Get(), -1, SeekOrigin::Begin, position));
  ASSERT_TRUE(SeekFile(handle.Get(), 100, SeekOrigin::Begin, position));
  std::uint8_t byte = 0;
  EXPECT_FALSE(ReadFileExact(handle.Get(), &byte, 1));
  // Moving past the end is legal, and the failed read must not pull the position back to the size,
  // 2.
  ASSERT_TRUE(TellFile(handle.Get(), position));
  EXPECT_EQ(position, 100u);
}

TEST(PlatformFile, MissingFilesAndDirectoriesDoNotOpen) {
  kit::TempDir dir;
  EXPECT_EQ(OpenFileForRead((dir.path() + "/absent").c_str()), kInvalidFile);
  EXPECT_EQ(OpenFileForRead(dir.path().c_str()), kInvalidFile);
  EXPECT_EQ(OpenFileForRead(nullptr), kInvalidFile);
}

TEST(PlatformHostMemory, LiveCountFollowsBlocksAndFailureCountdown) {
  const std::int64_t before = LiveHostBlocks();
  {
    HostBlock a = HostBlock::Allocate(10);
    ASSERT_TRUE(a);
    EXPECT_EQ(HostBlockSize(a.Get()), 10u);
    EXPECT_EQ(LiveHostBlocks(), before + 1);
  }
  EXPECT_EQ(LiveHostBlocks(), before);
  // One more allocation may succeed, so the first call gets a block and the second gets null.
  SetHostAllocFailureAfter(1);
  void* first = HostAlloc(4);
  void* second = HostAlloc(4);
  // Switched off before the checks, because the setting would otherwise outlast this test.
  SetHostAllocFailureAfter(-1);
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(second, nullptr);
  HostFree(first);
  EXPECT_EQ(LiveHostBlocks(), before);
}

}  // namespace
}  // namespace vesmar
