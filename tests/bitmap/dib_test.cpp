// The Dib block layout and its create, fill, mirror, flip and bilinear copy,
// checked byte for byte against hand-worked pictures and a closed-form
// per-pixel reference of the scaled copy.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "bitmap/dib.h"
#include "kit/little_endian.h"
#include "kit/test_names.h"
#include "platform/host_memory.h"

namespace vesmar {
namespace {

// Pixel bytes at picture column x, row y (from the top).
std::uint8_t* At(const Dib& dib, int x, int y) {
  // Rows are stored bottom-up, so picture row 0 is the last one in memory: in a 4-row Dib, y = 0
  // maps to stored row 3. The stride rounds each row up to 4 bytes; 3 pixels at 24 bits take 72
  // bits, (72 + 31) / 32 = 3 words, 12 bytes.
  const int bytes = DibBitsPerPixel(dib) / 8;
  const std::uint32_t stride = ((DibWidth(dib) * DibBitsPerPixel(dib) + 31) / 32) * 4;
  return DibPixels(dib) + static_cast<std::size_t>(DibHeight(dib) - 1 - y) * stride +
         static_cast<std::size_t>(x) * bytes;
}

TEST(CreateDib, LaysOutTheBmpFileHeaders) {
  Dib dib;
  ASSERT_TRUE(CreateDib(24, 960, 720, true, 0xFF, dib));
  const std::uint8_t* b = dib.block.Bytes();
  // A row is 960 * 3 = 2880 bytes, already a multiple of 4, so the pixels take 2880 * 720 =
  // 2073600 bytes and the 54 header bytes bring the block to 2073654.
  EXPECT_EQ(HostBlockSize(dib.block.Get()), 2073654u);
  EXPECT_EQ(b[0], 'B');
  EXPECT_EQ(b[1], 'M');
  EXPECT_EQ(kit::LoadU32(b + 2), 2073654u);
  EXPECT_EQ(kit::LoadU32(b + 6), 0u);
  EXPECT_EQ(kit::LoadU32(b + 10), 54u);
  EXPECT_EQ(kit::LoadU32(b + 14), 40u);
  EXPECT_EQ(kit::LoadU32(b + 18), 960u);
  // The height is stored as a positive number, which in this format means bottom-up rows; At()
  // depends on that order.
  EXPECT_EQ(kit::LoadU32(b + 22), 720u);
  EXPECT_EQ(b[26] | (b[27] << 8), 1);
  EXPECT_EQ(b[28] | (b[29] << 8), 24);
  EXPECT_EQ(kit::LoadU32(b + 30), 0u);
  EXPECT_EQ(kit::LoadU32(b + 34), 2073600u);
  for (int off = 38; off < 54; off += 4) EXPECT_EQ(kit::LoadU32(b + off), 0u) << off;
  // ASSERT stops at the first wrong byte; EXPECT could report some two million failures here.
  for (std::size_t i = 54; i < 2073654; ++i) ASSERT_EQ(b[i], 0xFF) << i;
  EXPECT_EQ(DibWidth(dib), 960);
  EXPECT_EQ(DibHeight(dib), 720);
  EXPECT_EQ(DibBitsPerPixel(dib), 24);
  EXPECT_EQ(DibImageSize(dib), 2073600u);
  EXPECT_EQ(DibPixels(dib), b + 54);
}

TEST(CreateDib, PadsRowsToFourBytes) {
  Dib dib;
  ASSERT_TRUE(CreateDib(24, 3, 1, true, 0, dib));
  // Three pixels need 9 bytes, padded to 12; with the 54 header bytes the block is 66 bytes.
  EXPECT_EQ(DibImageSize(dib), 12u);
  EXPECT_EQ(HostBlockSize(dib.block.Get()), 66u);
  for (int i = 54; i < 66; ++i) EXPECT_EQ(dib.block.Bytes()[i], 0);
}

struct BadCreate {
  std::uint16_t bits;
  std::uint32_t width, height;
};
class CreateDibRefuses : public testing::TestWithParam<BadCreate> {};
TEST_P(CreateDibRefuses, AndAllocatesNothing) {
  // The count is compared with its value before the call, not with zero, so blocks that are alive
  // for other reasons don't disturb the test.
  const std::int64_t live = LiveHostBlocks();
  Dib dib;
  EXPECT_FALSE(CreateDib(GetParam().bits, GetParam().width, GetParam().height, true, 0, dib));
  EXPECT_FALSE(dib.block);
  EXPECT_EQ(LiveHostBlocks(), live);
}
// The 20001 cases need only 80004 pixel bytes, far less than the 960x720 picture above, so it is
// the side length that is refused and not the total size. The width 0xFFFFFFFF would wrap in
// 32-bit arithmetic: times 24 plus 31 leaves 7, which gives a stride of 0.
INSTANTIATE_TEST_SUITE_P(Sizes, CreateDibRefuses,
                         testing::Values(BadCreate{16, 4, 4}, BadCreate{8, 4, 4},
                                         BadCreate{24, 0, 4}, BadCreate{24, 4, 0},
                                         BadCreate{32, 20001, 1}, BadCreate{32, 1, 20001},
                                         BadCreate{24, 0xFFFFFFFFu, 1}),
                         kit::NamedBy([](const BadCreate& c) {
                           return kit::NameOf("bits", c.bits, "_", c.width, "x", c.height);
                         }));

TEST(CreateDib, AllocationFailureLeavesNothing) {
  const std::int64_t live = LiveHostBlocks();
  // The size and depth are valid, so only the failing allocation can make CreateDib return false.
  // The check after it is an EXPECT because an ASSERT would leave the test before the setting is
  // put back to -1.
  SetHostAllocFailureAfter(0);
  Dib dib;
  EXPECT_FALSE(CreateDib(32, 4, 4, false, 0, dib));
  SetHostAllocFailureAfter(-1);
  EXPECT_FALSE(dib.block);
  EXPECT_EQ(LiveHostBlocks(), live);
}

TEST(FillDibRect, ClipsAtTheLeftAndWritesTheTopRow24) {
  Dib dib;
  ASSERT_TRUE(CreateDib(24, 8, 4, true, 0x11, dib));
  // Columns -5 to 4 are asked for and only 0 to 4 exist, so five pixels change. The colour
  // 0x00FF0000 is stored low byte first, which puts 0xFF in the third byte of each pixel.
  ASSERT_TRUE(FillDibRect(dib, {0x00FF0000, -5, 0, 10, 1}));
  // The top row is the last stored row (stride 24).
  const std::uint8_t* top = DibPixels(dib) + 3 * 24;
  for (int x = 0; x < 8; ++x) {
    const std::uint8_t want[3] = {static_cast<std::uint8_t>(x < 5 ? 0x00 : 0x11),
                                  static_cast<std::uint8_t>(x < 5 ? 0x00 : 0x11),
                                  static_cast<std::uint8_t>(x < 5 ? 0xFF : 0x11)};
    EXPECT_EQ(std::memcmp(top + 3 * x, want, 3), 0) << x;
  }
  // The three other picture rows come first in memory, 3 * 24 = 72 bytes, and must keep the
  // initial fill.
  for (int i = 0; i < 3 * 24; ++i) EXPECT_EQ(DibPixels(dib)[i], 0x11) << i;
}

TEST(FillDibRect, WritesAlphaAt32Bits) {
  Dib dib;
  ASSERT_TRUE(CreateDib(32, 8, 4, true, 0x11, dib));
  ASSERT_TRUE(FillDibRect(dib, {0x00FF0000, -5, 0, 10, 1}));
  // The fourth byte is the top byte of the colour, here 0, and it replaces the 0x11 already there
  // instead of being skipped.
  const std::uint8_t want[4] = {0x00, 0x00, 0xFF, 0x00};
  for (int x = 0; x < 5; ++x) EXPECT_EQ(std::memcmp(At(dib, x, 0), want, 4), 0) << x;
  // Column 5 is the first one right of the clipped rectangle and row 1 the first one below it;
  // both must keep their old fourth byte.
  EXPECT_EQ(At(dib, 5, 0)[3], 0x11);
  EXPECT_EQ(At(dib, 0, 1)[3], 0x11);
}

TEST(FillDibRect, CoversRowsCountedFromTheTop) {
  Dib dib;
  ASSERT_TRUE(CreateDib(32, 4, 4, true, 0, dib));
  ASSERT_TRUE(FillDibRect(dib, {0x44332211, 1, 1, 2, 2}));
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      // Start 1 and size 2 cover positions 1 and 2; position 3 is already outside.
      const bool inside = x >= 1 && x <= 2 && y >= 1 && y <= 2;
      EXPECT_EQ(kit::LoadU32(At(dib, x, y)), inside ? 0x44332211u : 0u) << x << "," << y;
    }
  }
}

class FillDibRectFails : public testing::TestWithParam<FillRect> {};
TEST_P(FillDibRectFails, WithoutWriting) {
  Dib dib;
  ASSERT_TRUE(CreateDib(24, 8, 4, true, 0x11, dib));
  EXPECT_FALSE(FillDibRect(dib, GetParam()));
  for (std::uint32_t i = 0; i < DibImageSize(dib); ++i) ASSERT_EQ(DibPixels(dib)[i], 0x11);
}
// These are empty or negative sizes, then rectangles that only touch an edge: x = 8 starts just
// past the last column, and -4 + 4 ends at 0 before the first. In the last case x + width exceeds
// the int32 range, so the right edge can't be computed in 32 bits.
INSTANTIATE_TEST_SUITE_P(Rects, FillDibRectFails,
                         testing::Values(FillRect{1, 0, 0, 0, 1}, FillRect{1, 0, 0, 1, -1},
                                         FillRect{1, 8, 0, 4, 4}, FillRect{1, -4, 0, 4, 4},
                                         FillRect{1, 0, 4, 4, 4}, FillRect{1, 0, -2, 4, 2},
                                         FillRect{1, INT32_MAX, 0, INT32_MAX, 1}),
                         kit::NamedBy([](const FillRect& r) {
                           return kit::NameOf("at_", r.x, "_", r.y, "_size_", r.width, "x",
                                              r.height);
                         }));

TEST(FillDibRect, RefusesAnAbsentDib) {
  Dib dib;
  // The rectangle itself is valid; the refusal comes from the Dib having no block.
  EXPECT_FALSE(FillDibRect(dib, {0, 0, 0, 1, 1}));
}

TEST(MirrorDibHorizontal, ReversesPixelsAndKeepsPadding) {
  Dib dib;
  ASSERT_TRUE(CreateDib(24, 3, 2, true, 0xEE, dib));
  std::uint8_t* row = DibPixels(dib);
  // Only the 9 pixel bytes of the first stored row are numbered; its 3 padding bytes keep 0xEE.
  // Whole pixels change places, so 1, 2, 3 moves to the end with its channel order intact.
  for (int i = 0; i < 9; ++i) row[i] = static_cast<std::uint8_t>(i + 1);
  MirrorDibHorizontal(dib);
  const std::uint8_t want[12] = {7, 8, 9, 4, 5, 6, 1, 2, 3, 0xEE, 0xEE, 0xEE};
  EXPECT_EQ(std::memcmp(row, want, 12), 0);
}

TEST(MirrorDibHorizontal, SwapsFourByteWholePixels) {
  Dib dib;
  // No fill is requested because the loop below writes all 8 bytes.
  ASSERT_TRUE(CreateDib(32, 2, 1, false, 0, dib));
  std::uint8_t* row = DibPixels(dib);
  for (int i = 0; i < 8; ++i) row[i] = static_cast<std::uint8_t>(i);
  MirrorDibHorizontal(dib);
  const std::uint8_t want[8] = {4, 5, 6, 7, 0, 1, 2, 3};
  EXPECT_EQ(std::memcmp(row, want, 8), 0);
}

TEST(FlipDibVertical, ExchangesOuterRowsOnly) {
  Dib dib;
  ASSERT_TRUE(CreateDib(24, 1, 3, false, 0, dib));
  std::uint8_t* p = DibPixels(dib);
  // One 24-bit pixel takes a 4-byte row, so the numbering includes the padding byte. Whole rows
  // are exchanged, padding too: bytes 3 and 11 swap, while the middle row 4 to 7 stays.
  for (int i = 0; i < 12; ++i) p[i] = static_cast<std::uint8_t>(i);
  FlipDibVertical(dib);
  const std::uint8_t want[12] = {8, 9, 10, 11, 4, 5, 6, 7, 0, 1, 2, 3};
  EXPECT_EQ(std::memcmp(p, want, 12), 0);
}

// Fills every pixel byte (not padding) with a pattern that differs per byte.
void Pattern(Dib& dib, int seed) {
  const int bytes = DibBitsPerPixel(dib) / 8;
  for (int y = 0; y < DibHeight(dib); ++y) {
    for (int x = 0; x < DibWidth(dib); ++x) {
      for (int c = 0; c < bytes; ++c) {
        // Modulo 256 a step of one column adds 115, one row 167 and one channel 217, so mixing up
        // axes or channels changes the bytes.
        At(dib, x, y)[c] = static_cast<std::uint8_t>((x * 53 + y * 97 + c * 31 + seed) * 7);
      }
    }
  }
}

// The closed form: storage row and column of the source from the destination
// pixel, each sample computed on its own.
std::vector<std::uint8_t> ReferenceScale(const Dib& src, const Dib& dstIn, int sx, int sy, int sw,
                                         int sh, int dx, int dy, int dw, int dh) {
  const int dstH = DibHeight(dstIn), dstW = DibWidth(dstIn);
  const int sb = DibBitsPerPixel(src) / 8, db = DibBitsPerPixel(dstIn) / 8;
  const int srcStride = ((DibWidth(src) * sb * 8 + 31) / 32) * 4;
  const int dstStride = ((dstW * db * 8 + 31) / 32) * 4;
  // Starting from a copy of the destination keeps padding and pixels outside the rectangle as they
  // were.
  std::vector<std::uint8_t> out(DibPixels(dstIn), DibPixels(dstIn) + DibImageSize(dstIn));
  // Steps are in 1/256 of a source pixel and rounded down: 5 columns onto 13 give 1280 / 13 = 98.
  const int stepX = sw * 256 / dw, stepY = sh * 256 / dh;
  for (int y = 0; y < dstH; ++y) {
    for (int x = 0; x < dstW; ++x) {
      if (x < dx || x >= dx + dw || y < dy || y >= dy + dh) continue;
      const int storageRow = dstH - 1 - y;
      // Positions are measured from the rectangle's own left and bottom edges, even where these
      // lie outside the picture, so clipping skips source pixels and doesn't change the scale.
      // With dx = -10, dw = 25 and sw = 7 the step is 71; column 0 gets u = 710, source column 2
      // with fraction 198.
      const int v = (dy + dh - 1 - y) * stepY, u = (x - dx) * stepX;
      const int r = v / 256, fy = v % 256, c = u / 256, fx = u % 256;
      // The neighbour is limited by the source rectangle, not by the picture: the last column or
      // row blends with itself even if more pixels follow.
      const int r2 = r + 1 < sh ? r + 1 : r, c2 = c + 1 < sw ? c + 1 : c;
      // Here sy counts stored rows, upward from the bottom of the picture, whereas dy counts from
      // the top.
      auto s = [&](int row, int col, int ch) {
        return static_cast<int>(DibPixels(src)[(sy + row) * srcStride + (sx + col) * sb + ch]);
      };
      auto mix = [](int a, int b, int w) {
        // This equals an arithmetic shift right by 8. From 10 to 7 at weight 100, p = -300 gives
        // -2 and the result 8; plain division would give -1 and 9.
        const int p = (b - a) * w;
        return a + (p >= 0 ? p / 256 : -((-p + 255) / 256));  // floor division
      };
      for (int ch = 0; ch < db; ++ch) {
        int value = 255;
        // A 24-bit source has no fourth byte to read, so a 32-bit destination gets 255 there.
        if (ch < 3 || sb == 4) {
          // Columns are blended first, then rows. Each blend rounds down, so the other order could
          // differ by one and break the exact comparison.
          value = mix(mix(s(r, c, ch), s(r, c2, ch), fx), mix(s(r2, c, ch), s(r2, c2, ch), fx), fy);
        }
        out[storageRow * dstStride + x * db + ch] = static_cast<std::uint8_t>(value);
      }
    }
  }
  return out;
}

struct ScaleCase {
  std::uint16_t srcBits, dstBits;
  int srcW, srcH, dstW, dstH;
  int sx, sy, sw, sh, dx, dy, dw, dh;
};
class ScaleDibBilinearMatches : public testing::TestWithParam<ScaleCase> {};
TEST_P(ScaleDibBilinearMatches, TheClosedForm) {
  const ScaleCase& k = GetParam();
  Dib src, dst;
  ASSERT_TRUE(CreateDib(k.srcBits, k.srcW, k.srcH, true, 0, src));
  ASSERT_TRUE(CreateDib(k.dstBits, k.dstW, k.dstH, true, 0x5A, dst));
  Pattern(src, 3);
  // The reference must be built before the scaling call, because it copies the untouched
  // destination bytes.
  const std::vector<std::uint8_t> want =
      ReferenceScale(src, dst, k.sx, k.sy, k.sw, k.sh, k.dx, k.dy, k.dw, k.dh);
  ASSERT_TRUE(ScaleDibBilinear(src, dst, k.sx, k.sy, k.sw, k.sh, k.dx, k.dy, k.dw, k.dh));
  EXPECT_EQ(std::vector<std::uint8_t>(DibPixels(dst), DibPixels(dst) + DibImageSize(dst)), want);
}
// In order: same size, shrinking, enlarging with an added fourth byte, a part of the source onto a
// rectangle cut on all four sides, one cut at the right and bottom, and a shrink with a column
// step of 384, one and a half pixels.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScaleDibBilinearMatches,
    testing::Values(ScaleCase{24, 24, 7, 5, 7, 5, 0, 0, 7, 5, 0, 0, 7, 5},
                    ScaleCase{32, 32, 16, 12, 12, 9, 0, 0, 16, 12, 0, 0, 12, 9},
                    ScaleCase{24, 32, 5, 3, 13, 11, 0, 0, 5, 3, 0, 0, 13, 11},
                    ScaleCase{32, 24, 9, 9, 11, 6, 1, 2, 7, 5, -10, -2, 25, 11},
                    ScaleCase{24, 24, 6, 6, 9, 9, 0, 0, 6, 6, 2, 4, 10, 8},
                    ScaleCase{32, 32, 3, 4, 2, 2, 0, 0, 3, 4, 0, 0, 2, 2}),
    kit::NamedBy([](const ScaleCase& k) {
      return kit::NameOf(k.srcBits, "to", k.dstBits, "_", k.sw, "x", k.sh, "_at_", k.sx, "_", k.sy,
                         "_onto_", k.dw, "x", k.dh, "_at_", k.dx, "_", k.dy);
    }));

TEST(ScaleDibBilinear, DoublesAColumnAndARow) {
  Dib src, dst;
  ASSERT_TRUE(CreateDib(24, 1, 2, true, 0, src));
  ASSERT_TRUE(CreateDib(24, 1, 4, true, 0, dst));
  // Top pixel T = 200, bottom pixel B = 40 (all channels).
  std::memset(At(src, 0, 0), 200, 3);
  std::memset(At(src, 0, 1), 40, 3);
  ASSERT_TRUE(ScaleDibBilinear(src, dst, 0, 0, 1, 2, 0, 0, 1, 4));
  const int mix = 40 + ((200 - 40) * 128 >> 8);
  // The step is 128, counted from the bottom: positions 0, 128, 256 and 384 give 40, 120, 200 and
  // 200. The top value repeats because the last source row has no neighbour above it.
  const int want[4] = {200, 200, mix, 40};
  for (int y = 0; y < 4; ++y) EXPECT_EQ(At(dst, 0, y)[0], want[y]) << y;

  Dib row, wide;
  ASSERT_TRUE(CreateDib(32, 2, 1, true, 0, row));
  ASSERT_TRUE(CreateDib(32, 4, 1, true, 0, wide));
  std::memset(At(row, 0, 0), 10, 4);
  std::memset(At(row, 1, 0), 250, 4);
  ASSERT_TRUE(ScaleDibBilinear(row, wide, 0, 0, 2, 1, 0, 0, 4, 1));
  // Columns count from the left, so here the repeat is at the right end: 10, 130, 250, 250.
  // Checking byte 3 shows that the fourth channel is blended too.
  const int wantRow[4] = {10, 10 + ((250 - 10) * 128 >> 8), 250, 250};
  for (int x = 0; x < 4; ++x) EXPECT_EQ(At(wide, x, 0)[3], wantRow[x]) << x;
}

TEST(ScaleDibBilinear, NegativeDifferencesRoundTowardMinusInfinity) {
  Dib src, dst;
  ASSERT_TRUE(CreateDib(24, 2, 1, true, 0, src));
  ASSERT_TRUE(CreateDib(24, 4, 1, true, 0, dst));
  std::memset(At(src, 0, 0), 5, 3);
  std::memset(At(src, 1, 0), 0, 3);
  ASSERT_TRUE(ScaleDibBilinear(src, dst, 0, 0, 2, 1, 0, 0, 4, 1));
  // 5 + ((0 - 5) * 128 >> 8) = 5 + (-640 >> 8) = 5 - 3 = 2.
  EXPECT_EQ(At(dst, 1, 0)[0], 2);
}

TEST(ScaleDibBilinear, HalvingTakesEveryOtherColumn) {
  Dib src, dst;
  ASSERT_TRUE(CreateDib(24, 4, 1, true, 0, src));
  ASSERT_TRUE(CreateDib(24, 2, 1, true, 0, dst));
  // The step is 4 * 256 / 2 = 512 with no fraction, so columns 0 and 2 are copied as 10 and 30; 20
  // and 40 are not averaged in.
  for (int x = 0; x < 4; ++x) std::memset(At(src, x, 0), 10 * (x + 1), 3);
  ASSERT_TRUE(ScaleDibBilinear(src, dst, 0, 0, 4, 1, 0, 0, 2, 1));
  EXPECT_EQ(At(dst, 0, 0)[1], 10);
  EXPECT_EQ(At(dst, 1, 0)[1], 30);
}

struct BadScale {
  int sx, sy, sw, sh, dx, dy, dw, dh;
};
class ScaleDibBilinearFails : public testing::TestWithParam<BadScale> {};
TEST_P(ScaleDibBilinearFails, WithNothingDrawn) {
  const BadScale& k = GetParam();
  Dib src, dst;
  ASSERT_TRUE(CreateDib(24, 4, 4, true, 9, src));
  ASSERT_TRUE(CreateDib(24, 4, 4, true, 0x5A, dst));
  EXPECT_FALSE(ScaleDibBilinear(src, dst, k.sx, k.sy, k.sw, k.sh, k.dx, k.dy, k.dw, k.dh));
  for (std::uint32_t i = 0; i < DibImageSize(dst); ++i) ASSERT_EQ(DibPixels(dst)[i], 0x5A);
}
// The source rectangle must lie wholly inside its picture, so 1 + 4 = 5 columns of 4 already
// fails. The destination may stick out, and fails only when its size is zero or no pixel of it is
// left, as with -4 + 4 = 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScaleDibBilinearFails,
    testing::Values(BadScale{0, 0, 0, 4, 0, 0, 4, 4}, BadScale{0, 0, 4, 4, 0, 0, 4, 0},
                    BadScale{-1, 0, 4, 4, 0, 0, 4, 4}, BadScale{1, 0, 4, 4, 0, 0, 4, 4},
                    BadScale{0, 1, 4, 4, 0, 0, 4, 4}, BadScale{0, 0, 4, 4, 4, 0, 4, 4},
                    BadScale{0, 0, 4, 4, -4, 0, 4, 4}, BadScale{0, 0, 4, 4, 0, -4, 4, 4},
                    BadScale{0, 0, 4, 4, 0, 4, 4, 4}),
    kit::NamedBy([](const BadScale& k) {
      return kit::NameOf("from_", k.sx, "_", k.sy, "_", k.sw, "x", k.sh, "_to_", k.dx, "_", k.dy,
                         "_", k.dw, "x", k.dh);
    }));

}  // namespace
}  // namespace vesmar
