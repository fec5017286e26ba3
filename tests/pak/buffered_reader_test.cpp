// The read-ahead window under the index loader: reads that straddle windows,
// moves backwards, the end of the file, and putting the real position back.
#include <gtest/gtest.h>

#include <vector>

#include "kit/temp_file.h"
#include "pak/buffered_reader.h"
#include "platform/file.h"

namespace vesmar {
namespace {

std::vector<std::uint8_t> Counting(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i);
  return bytes;
}

TEST(BufferedReader, ReadsAcrossWindowsAndAfterMovingBack) {
  kit::TempFile file(Counting(50));
  ScopedFile handle(OpenFileForRead(file.c_str()));
  BufferedReader reader(handle.Get(), 4, 3);
  std::uint8_t out[11] = {};
  ASSERT_TRUE(reader.Read(out, 11));  // 3..13 over four windows
  for (int i = 0; i < 11; ++i) EXPECT_EQ(out[i], 3 + i);
  EXPECT_EQ(reader.Position(), 14u);
  reader.MoveTo(1);
  ASSERT_TRUE(reader.Read(out, 2));
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(out[1], 2);
  reader.Skip(40);  // to 43
  ASSERT_TRUE(reader.Read(out, 7));
  EXPECT_EQ(out[6], 49);
}

TEST(BufferedReader, ShortReadAtTheEndFailsAndSyncMovesTheFile) {
  kit::TempFile file(Counting(10));
  ScopedFile handle(OpenFileForRead(file.c_str()));
  BufferedReader reader(handle.Get(), 64, 8);
  std::uint8_t out[4] = {};
  EXPECT_FALSE(reader.Read(out, 3));  // only 2 bytes remain
  reader.MoveTo(100);
  EXPECT_FALSE(reader.Read(out, 1));
  reader.MoveTo(6);
  ASSERT_TRUE(reader.Sync());
  std::uint64_t position = 0;
  ASSERT_TRUE(TellFile(handle.Get(), position));
  EXPECT_EQ(position, 6u);
  reader.MoveTo(~std::uint64_t{0});  // beyond any seekable position
  EXPECT_FALSE(reader.Read(out, 1));
  EXPECT_FALSE(reader.Sync());
}

TEST(BufferedReader, TerminatedReadsStopAtTheZeroOrTheLimit) {
  // "abc\0" straddles 3-byte windows; then 5 bytes without a zero, then the end.
  kit::TempFile file({'a', 'b', 'c', 0, 'd', 'e', 'f', 'g', 'h', 0});
  ScopedFile handle(OpenFileForRead(file.c_str()));
  BufferedReader reader(handle.Get(), 3, 0);
  char out[16] = {};
  std::uint32_t length = 0;
  ASSERT_TRUE(reader.ReadTerminated(out, 4, length));
  EXPECT_EQ(length, 4u);
  EXPECT_STREQ(out, "abc");
  EXPECT_EQ(reader.Position(), 4u);
  EXPECT_FALSE(reader.ReadTerminated(out, 5, length));  // zero is the sixth byte
  reader.MoveTo(4);
  ASSERT_TRUE(reader.ReadTerminated(out, 6, length));
  EXPECT_EQ(length, 6u);
  EXPECT_STREQ(out, "defgh");
  reader.MoveTo(5);
  kit::TempFile cut({'x', 'y'});
  ScopedFile cutHandle(OpenFileForRead(cut.c_str()));
  BufferedReader cutReader(cutHandle.Get(), 8, 0);
  EXPECT_FALSE(cutReader.ReadTerminated(out, 200, length));  // the file ends first
}

TEST(BufferedReader, SpansComeFromTheWindowOrOneRefillAhead) {
  kit::TempFile file(Counting(100));
  ScopedFile handle(OpenFileForRead(file.c_str()));
  BufferedReader reader(handle.Get(), 32, 0);
  const std::uint8_t* span = reader.Span(10, 5, 20);  // reads 10..29
  ASSERT_NE(span, nullptr);
  EXPECT_EQ(span[0], 10);
  EXPECT_EQ(reader.Position(), 10u);
  EXPECT_TRUE(reader.Holds(25, 5));
  EXPECT_FALSE(reader.Holds(26, 5));
  span = reader.Span(25, 5, 0);  // still in the window
  ASSERT_NE(span, nullptr);
  EXPECT_EQ(span[4], 29);
  span = reader.Span(28, 4, 2);  // past it: refilled with the four asked for at least
  ASSERT_NE(span, nullptr);
  EXPECT_EQ(span[3], 31);
  EXPECT_EQ(reader.Span(0, 33, 40), nullptr);  // more than the window
  ASSERT_NE(reader.Span(95, 5, 32), nullptr);  // the file's last bytes
  EXPECT_EQ(reader.Span(96, 5, 32), nullptr);  // one past them
  std::uint8_t out[3] = {};
  reader.MoveTo(1);
  ASSERT_TRUE(reader.Read(out, 3));  // ordinary reads go on from any span
  EXPECT_EQ(out[2], 3);
}

}  // namespace
}  // namespace vesmar
