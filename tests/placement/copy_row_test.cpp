// The SSE2 copy row against the plain one, byte for byte: every byte value in
// every channel, and rows of every length up to a few vectors at odd
// addresses, so that the tail is covered and nothing around the row changes.
#include <gtest/gtest.h>

#include <vector>

#include "kit/row_agreement.h"
#include "placement/copy_row.h"

namespace vesmar {
namespace {

TEST(CopyRow, PlainRowSwapsRedAndBlueAndKeepsAlpha) {
  const std::vector<std::uint8_t> source = {1, 2, 3, 4, 250, 0, 128, 255};
  std::vector<std::uint8_t> destination(source.size());
  CopyRow32Plain(source.data(), destination.data(), 2);
  EXPECT_EQ(destination, (std::vector<std::uint8_t>{3, 2, 1, 4, 128, 0, 250, 255}));
}

TEST(CopyRow, VectorRowEqualsThePlainRowAtEveryLengthAndAlignment) {
#if VESMAR_SSE2_CODE
  if (!HasSse2()) GTEST_SKIP() << "no SSE2 on this processor";
  kit::ExpectRowWaysAgree(CopyRow32Plain, CopyRow32Sse2, 11);
  // Every byte value in every channel: pixel j holds j, j + 1, j + 2, j + 3.
  std::vector<std::uint8_t> source(256 * 4), plain(source.size()), vector(source.size());
  for (std::size_t i = 0; i < source.size(); ++i) {
    source[i] = static_cast<std::uint8_t>(i / 4 + i % 4);
  }
  CopyRow32Plain(source.data(), plain.data(), 256);
  CopyRow32Sse2(source.data(), vector.data(), 256);
  EXPECT_EQ(vector, plain);
#else
  GTEST_SKIP() << "no vector copy in this build";
#endif
}

}  // namespace
}  // namespace vesmar
