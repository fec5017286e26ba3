// The SSE2 blend row against the plain one, byte for byte: every source
// colour against every destination colour at every alpha (all 2^24 triples,
// each channel through its own bijection), every alpha pair, and rows of
// every length up to a few vectors at odd addresses, so the tail is covered.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kit/row_agreement.h"
#include "placement/blend_row.h"

namespace vesmar {
namespace {

#if VESMAR_SSE2_CODE
constexpr std::int32_t kRow = 65536;  // one source colour byte and one destination byte

// Row `alpha` of the cube: pixel j blends source colour j >> 8 over
// destination colour j & 255 (and destination alpha j & 255).
void FillCubeRow(int alpha, std::vector<std::uint8_t>& source,
                 std::vector<std::uint8_t>& destination) {
  for (std::int32_t j = 0; j < kRow; ++j) {
    const auto s = static_cast<std::uint8_t>(j >> 8), d = static_cast<std::uint8_t>(j);
    std::uint8_t* sp = &source[static_cast<std::size_t>(j) * 4];
    std::uint8_t* dp = &destination[static_cast<std::size_t>(j) * 4];
    sp[0] = s;                                    // R
    sp[1] = static_cast<std::uint8_t>(s ^ 0x5A);  // G
    sp[2] = static_cast<std::uint8_t>(255 - s);   // B
    sp[3] = static_cast<std::uint8_t>(alpha);
    dp[0] = d;
    dp[1] = static_cast<std::uint8_t>(d ^ 0xA5);
    dp[2] = static_cast<std::uint8_t>(255 - d);
    dp[3] = d;
  }
}
#endif

TEST(BlendRow, VectorRowEqualsThePlainRowForEveryColourAndAlpha) {
#if VESMAR_SSE2_CODE
  if (!HasSse2()) GTEST_SKIP() << "no SSE2 on this processor";
  std::vector<std::uint8_t> source(kRow * 4), plain(kRow * 4), vector(kRow * 4);
  for (int alpha = 0; alpha < 256; ++alpha) {
    FillCubeRow(alpha, source, plain);
    vector = plain;
    BlendRow32Plain(source.data(), plain.data(), kRow);
    BlendRow32Sse2(source.data(), vector.data(), kRow);
    if (plain != vector) {
      std::size_t i = 0;
      while (plain[i] == vector[i]) ++i;
      FAIL() << "alpha " << alpha << ", pixel " << i / 4 << ", byte " << i % 4 << ": got "
             << int{vector[i]} << ", want " << int{plain[i]};
    }
  }
#else
  GTEST_SKIP() << "no vector blend in this build";
#endif
}

TEST(BlendRow, VectorRowHandlesEveryLengthAndAlignment) {
#if VESMAR_SSE2_CODE
  if (!HasSse2()) GTEST_SKIP() << "no SSE2 on this processor";
  kit::ExpectRowWaysAgree(BlendRow32Plain, BlendRow32Sse2, 5);
#else
  GTEST_SKIP() << "no vector blend in this build";
#endif
}

}  // namespace
}  // namespace vesmar
