// The SSE2 bilinear rows against the plain ones on random 32-bit pictures:
// shrinking, enlarging, odd sizes, sub-rectangles of the source, destination
// rectangles cut by every edge of the picture, and the last column whose
// right-hand neighbour is the pixel itself. Bytes outside the rectangle stay.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "bitmap/dib.h"
#include "bitmap/scale_rows.h"

namespace vesmar {
namespace {

Dib RandomPicture(std::uint32_t width, std::uint32_t height, std::mt19937& random) {
  Dib dib;
  EXPECT_TRUE(CreateDib(32, width, height, true, 0, dib));
  std::uint8_t* pixels = DibPixels(dib);
  const std::size_t size = static_cast<std::size_t>(DibStride(width, 32)) * height;
  for (std::size_t i = 0; i < size; ++i) pixels[i] = static_cast<std::uint8_t>(random());
  return dib;
}

TEST(ScaleRows, VectorRowsEqualThePlainRowsOnRandomPictures) {
#if VESMAR_SSE2_CODE
  if (!HasSse2()) GTEST_SKIP() << "no SSE2 on this processor";
  std::mt19937 random(3);
  for (int round = 0; round < 300; ++round) {
    const auto srcW = static_cast<std::uint32_t>(1 + random() % 70);
    const auto srcH = static_cast<std::uint32_t>(1 + random() % 40);
    const auto dstW = static_cast<std::uint32_t>(1 + random() % 90);
    const auto dstH = static_cast<std::uint32_t>(1 + random() % 50);
    const Dib source = RandomPicture(srcW, srcH, random);
    Dib plain = RandomPicture(dstW, dstH, random);
    // A sub-rectangle of the source, scaled to a rectangle that may stick out
    // of the destination on any side.
    const auto sx = static_cast<std::int32_t>(random() % srcW);
    const auto sy = static_cast<std::int32_t>(random() % srcH);
    const auto sw =
        static_cast<std::int32_t>(1 + random() % (srcW - static_cast<std::uint32_t>(sx)));
    const auto sh =
        static_cast<std::int32_t>(1 + random() % (srcH - static_cast<std::uint32_t>(sy)));
    const std::int32_t dx = static_cast<std::int32_t>(random() % (dstW + 20)) - 10;
    const std::int32_t dy = static_cast<std::int32_t>(random() % (dstH + 20)) - 10;
    const auto dw = static_cast<std::int32_t>(1 + random() % (2 * dstW));
    const auto dh = static_cast<std::int32_t>(1 + random() % (2 * dstH));
    Dib vector;
    ASSERT_TRUE(CreateDib(32, dstW, dstH, false, 0, vector));
    const std::size_t size = static_cast<std::size_t>(DibStride(dstW, 32)) * dstH;
    std::memcpy(DibPixels(vector), DibPixels(plain), size);

    ScaleJob plainJob, vectorJob;
    const bool drawn = PrepareScaleJob(source, plain, sx, sy, sw, sh, dx, dy, dw, dh, plainJob);
    ASSERT_EQ(PrepareScaleJob(source, vector, sx, sy, sw, sh, dx, dy, dw, dh, vectorJob), drawn);
    if (!drawn) continue;
    ScaleRows44Plain(plainJob);
    ScaleRows44Sse2(vectorJob);
    ASSERT_EQ(std::memcmp(DibPixels(plain), DibPixels(vector), size), 0)
        << "round " << round << ": " << srcW << "x" << srcH << " (" << sx << "," << sy << " " << sw
        << "x" << sh << ") to " << dstW << "x" << dstH << " (" << dx << "," << dy << " " << dw
        << "x" << dh << ")";
  }
#else
  GTEST_SKIP() << "no vector scale in this build";
#endif
}

}  // namespace
}  // namespace vesmar
