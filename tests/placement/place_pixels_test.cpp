// Placing source pixels into a bitmap's pixel area: every path and depth pair
// against a plain per-pixel reference written from the rules (clipping by
// bounds tests, scaled samples by the closed forms), plus hand-worked bytes.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "kit/test_names.h"
#include "placement/place_pixels.h"

namespace vesmar {
namespace {

using Bytes = std::vector<std::uint8_t>;

int Stride(int width, int bpp) {
  return ((width * bpp + 31) / 32) * 4;
}

int FloorShift8(int value) {
  return value >= 0 ? value / 256 : -((-value + 255) / 256);
}

struct Case {
  int srcW, srcH, srcBpp, dstW, dstH, dstBpp;
  int srcX, srcY, sew, seh, dx, dy, dew, deh;
  int blend;
};

PlaceRequest RequestOf(const Case& k, const std::uint8_t* source, std::uint8_t* destination) {
  PlaceRequest r;
  r.source = source;
  r.destination = destination;
  r.srcWidth = k.srcW;
  r.srcHeight = k.srcH;
  r.dstWidth = k.dstW;
  r.dstHeight = k.dstH;
  r.srcBpp = static_cast<std::uint16_t>(k.srcBpp);
  r.dstBpp = static_cast<std::uint16_t>(k.dstBpp);
  r.srcX = k.srcX;
  r.srcY = k.srcY;
  r.srcExtW = k.sew;
  r.srcExtH = k.seh;
  r.dstX = k.dx;
  r.dstY = k.dy;
  r.dstExtW = k.dew;
  r.dstExtH = k.deh;
  r.blend = static_cast<std::uint8_t>(k.blend);
  return r;
}

bool Place(const Case& k, const Bytes& source, Bytes& destination) {
  return PlacePixels(RequestOf(k, source.data(), destination.data()));
}

// Writes one source pixel value (R, G, B, A ints) to the destination bytes.
void Put(const int* s, int srcBpp, int dstBpp, bool blend, std::uint8_t* d) {
  if (blend && srcBpp == 32) {
    const int a = s[3];
    d[0] = static_cast<std::uint8_t>((s[2] * a + d[0] * (255 - a)) / 256);
    d[1] = static_cast<std::uint8_t>((s[1] * a + d[1] * (255 - a)) / 256);
    d[2] = static_cast<std::uint8_t>((s[0] * a + d[2] * (255 - a)) / 256);
    if (dstBpp == 32) {
      // d3 * (255 - a) / 255 rounded half up, plus a.
      const int num = d[3] * (255 - a);
      d[3] = static_cast<std::uint8_t>(a + (2 * num + 255) / 510);
    }
    return;
  }
  d[0] = static_cast<std::uint8_t>(s[2]);
  d[1] = static_cast<std::uint8_t>(s[1]);
  d[2] = static_cast<std::uint8_t>(s[0]);
  if (dstBpp == 32) d[3] = static_cast<std::uint8_t>(srcBpp == 32 ? s[3] : 255);
}

// Returns false where the placement must fail; `dst` is then unchanged.
bool Reference(const Case& k, const Bytes& src, Bytes& dst) {
  const int sb = k.srcBpp / 8, db = k.dstBpp / 8;
  const int dstStride = Stride(k.dstW, k.dstBpp);
  bool wrote = false;
  Bytes out = dst;
  auto pixel = [&](int x, int y, int c) {
    return static_cast<int>(src[(y * k.srcW + x) * sb + c]);
  };
  auto target = [&](int x, int y) { return out.data() + (k.dstH - 1 - y) * dstStride + x * db; };
  if (k.sew == k.dew && k.seh == k.deh) {
    for (int i = 0; i < k.seh; ++i) {
      for (int j = 0; j < k.sew; ++j) {
        const int sx = k.srcX + j, sy = k.srcY + i, tx = k.dx + j, ty = k.dy + i;
        if (sx < 0 || sy < 0 || sx >= k.srcW || sy >= k.srcH) continue;
        if (tx < 0 || ty < 0 || tx >= k.dstW || ty >= k.dstH) continue;
        int s[4] = {pixel(sx, sy, 0), pixel(sx, sy, 1), pixel(sx, sy, 2),
                    sb == 4 ? pixel(sx, sy, 3) : 255};
        Put(s, k.srcBpp, k.dstBpp, k.blend != 0, target(tx, ty));
        wrote = true;
      }
    }
  } else {
    if (k.sew <= 0 || k.seh <= 0 || k.dew <= 0 || k.deh <= 0 || k.srcX < 0 || k.srcY < 0 ||
        k.srcX + k.sew > k.srcW || k.srcY + k.seh > k.srcH) {
      return false;
    }
    const int stepX = k.sew * 256 / k.dew, stepY = k.seh * 256 / k.deh;
    for (int y = 0; y < k.dstH; ++y) {
      for (int x = 0; x < k.dstW; ++x) {
        if (x < k.dx || x >= k.dx + k.dew || y < k.dy || y >= k.dy + k.deh) continue;
        const int u = (x - k.dx) * stepX, v = (k.dy + k.deh - 1 - y) * stepY;
        const int ix = u / 256, wx = u % 256, iy = v / 256, wy = v % 256;
        const int ix1 = ix + 1 < k.sew ? ix + 1 : ix, iy1 = iy + 1 < k.seh ? iy + 1 : iy;
        // Sample rows count up from the bottom edge of the source image.
        auto p = [&](int i, int j, int c) { return pixel(k.srcX + j, k.srcH - 1 - k.srcY - i, c); };
        int s[4] = {0, 0, 0, 255};
        for (int c = 0; c < sb; ++c) {
          const int top = p(iy, ix, c) + FloorShift8((p(iy, ix1, c) - p(iy, ix, c)) * wx);
          const int next = p(iy1, ix, c) + FloorShift8((p(iy1, ix1, c) - p(iy1, ix, c)) * wx);
          s[c] = top + FloorShift8((next - top) * wy);
        }
        Put(s, k.srcBpp, k.dstBpp, k.blend != 0, target(x, y));
        wrote = true;
      }
    }
  }
  if (!wrote) return false;
  dst = out;
  return true;
}

Bytes Noise(std::size_t count, unsigned seed) {
  std::mt19937 random(seed);
  Bytes out(count);
  for (auto& b : out) b = static_cast<std::uint8_t>(random());
  return out;
}

class PlacePixelsMatches : public testing::TestWithParam<Case> {};
TEST_P(PlacePixelsMatches, TheReference) {
  const Case& k = GetParam();
  const Bytes src = Noise(static_cast<std::size_t>(k.srcW * k.srcH * k.srcBpp / 8), 1);
  Bytes dst = Noise(static_cast<std::size_t>(Stride(k.dstW, k.dstBpp) * k.dstH), 2);
  Bytes want = dst;
  const bool ok = Reference(k, src, want);
  EXPECT_EQ(Place(k, src, dst), ok);
  EXPECT_EQ(dst, want);  // on failure: untouched
}

std::vector<Case> Cases() {
  std::vector<Case> cases;
  const int depths[2] = {24, 32};
  for (int sbpp : depths) {
    for (int dbpp : depths) {
      for (int blend : {0, 1}) {
        // Unscaled: inside, clipped on every side, source rectangle larger
        // than the source, source corner off the image, and wholly outside.
        cases.push_back({5, 4, sbpp, 7, 6, dbpp, 0, 0, 5, 4, 1, 1, 5, 4, blend});
        cases.push_back({5, 4, sbpp, 7, 6, dbpp, 0, 0, 5, 4, -2, -3, 5, 4, blend});
        cases.push_back({5, 4, sbpp, 7, 6, dbpp, 0, 0, 5, 4, 4, 4, 5, 4, blend});
        cases.push_back({5, 4, sbpp, 7, 6, dbpp, 1, 1, 9, 9, 0, 0, 9, 9, blend});
        cases.push_back({5, 4, sbpp, 7, 6, dbpp, -2, -1, 4, 4, 0, 0, 4, 4, blend});
        cases.push_back({5, 4, sbpp, 3, 3, dbpp, 0, 0, 2, 2, 0, 0, 2, 2, blend});
        cases.push_back({5, 4, sbpp, 7, 6, dbpp, 0, 0, 5, 4, 7, 0, 5, 4, blend});
        cases.push_back({5, 4, sbpp, 7, 6, dbpp, 0, 0, 5, 4, -5, 0, 5, 4, blend});
        cases.push_back({5, 4, sbpp, 7, 6, dbpp, 0, 0, 5, 4, 0, -4, 5, 4, blend});
        // Scaled: up, down, uneven, clipped, partial source rectangle, and the
        // failures (source rectangle outside the source, destination missed).
        cases.push_back({5, 4, sbpp, 13, 11, dbpp, 0, 0, 5, 4, 0, 0, 13, 11, blend});
        cases.push_back({9, 8, sbpp, 5, 4, dbpp, 0, 0, 9, 8, 0, 0, 4, 3, blend});
        cases.push_back({9, 8, sbpp, 7, 6, dbpp, 0, 0, 9, 8, -3, -2, 11, 9, blend});
        cases.push_back({9, 8, sbpp, 7, 6, dbpp, 2, 3, 5, 4, 1, 2, 9, 3, blend});
        cases.push_back({9, 8, sbpp, 7, 6, dbpp, 0, 0, 9, 5, 0, 0, 7, 6, blend});
        cases.push_back({9, 8, sbpp, 7, 6, dbpp, 1, 0, 9, 8, 0, 0, 7, 6, blend});
        cases.push_back({9, 8, sbpp, 7, 6, dbpp, 0, -1, 9, 7, 0, 0, 7, 6, blend});
        cases.push_back({9, 8, sbpp, 7, 6, dbpp, 0, 0, 9, 8, 7, 0, 4, 4, blend});
        cases.push_back({9, 8, sbpp, 7, 6, dbpp, 0, 0, 9, 8, 0, -4, 4, 4, blend});
        cases.push_back({9, 8, sbpp, 7, 6, dbpp, 0, 0, 9, 8, 0, 0, 0, 4, blend});
      }
    }
  }
  return cases;
}
INSTANTIATE_TEST_SUITE_P(Paths, PlacePixelsMatches, testing::ValuesIn(Cases()),
                         kit::NamedBy([](const Case& k) {
                           return kit::NameOf(k.srcBpp, "bit_", k.srcW, "x", k.srcH, "_from_",
                                              k.srcX, "_", k.srcY, "_", k.sew, "x", k.seh, "_onto_",
                                              k.dstBpp, "bit_", k.dstW, "x", k.dstH, "_at_", k.dx,
                                              "_", k.dy, "_", k.dew, "x", k.deh,
                                              k.blend != 0 ? "_blended" : "");
                         }));

// Hand-worked bytes: one 32-bit source pixel blended over a 32-bit one.
Bytes BlendOne(Bytes source, Bytes destination, int dstBpp) {
  Place({1, 1, 32, 1, 1, dstBpp, 0, 0, 1, 1, 0, 0, 1, 1, 1}, source, destination);
  return destination;
}

TEST(PlacePixels, BlendWorkedExamples) {
  // Opaque white over anything: 254 each, alpha 255.
  EXPECT_EQ(BlendOne({255, 255, 255, 255}, {9, 99, 199, 7}, 32), (Bytes{254, 254, 254, 255}));
  EXPECT_EQ(BlendOne({255, 255, 255, 255}, {9, 99, 199, 0}, 24), (Bytes{254, 254, 254, 0}));
  // Fully transparent over B, G, R = 255, 1, 100: 254, 0, 99, alpha kept.
  EXPECT_EQ(BlendOne({0, 0, 0, 0}, {255, 1, 100, 77}, 32), (Bytes{254, 0, 99, 77}));
  // Half alpha over alpha 255: 128 + (255 * 127 * 257 + 32896) >> 16 = 128 + 127.
  EXPECT_EQ(BlendOne({0, 0, 0, 128}, {0, 0, 0, 255}, 32)[3], 255);
  EXPECT_EQ(BlendOne({0, 0, 0, 1}, {0, 0, 0, 100}, 32)[3], 1 + 100);
}

// Every source alpha against every destination alpha (and, per source
// alpha, 256 destination colours), in one blend of a 256 x 256 image onto one
// of the same size, checked against the per-pixel rule.
TEST(PlacePixels, BlendMatchesTheRuleForEveryAlphaPair) {
  for (int dstBpp : {32, 24}) {
    const int db = dstBpp / 8;
    const int stride = Stride(256, dstBpp);
    Bytes src(256 * 256 * 4), dst(static_cast<std::size_t>(stride * 256));
    for (int y = 0; y < 256; ++y) {
      for (int x = 0; x < 256; ++x) {
        std::uint8_t* s = &src[static_cast<std::size_t>((y * 256 + x) * 4)];
        s[0] = static_cast<std::uint8_t>(y);        // R
        s[1] = static_cast<std::uint8_t>(255 - y);  // G
        s[2] = static_cast<std::uint8_t>(x * 7 + y);
        s[3] = static_cast<std::uint8_t>(x);  // alpha: the column
        // Picture row y is stored row 255 - y; its alpha is the row.
        std::uint8_t* d = &dst[static_cast<std::size_t>((255 - y) * stride + x * db)];
        d[0] = static_cast<std::uint8_t>(y);
        d[1] = static_cast<std::uint8_t>(x ^ y);
        d[2] = static_cast<std::uint8_t>(255 - y);
        if (db == 4) d[3] = static_cast<std::uint8_t>(y);
      }
    }
    Bytes want = dst;
    for (int y = 0; y < 256; ++y) {
      for (int x = 0; x < 256; ++x) {
        const std::uint8_t* s = &src[static_cast<std::size_t>((y * 256 + x) * 4)];
        const int pixel[4] = {s[0], s[1], s[2], s[3]};
        Put(pixel, 32, dstBpp, true, &want[static_cast<std::size_t>((255 - y) * stride + x * db)]);
      }
    }
    ASSERT_TRUE(
        Place({256, 256, 32, 256, 256, dstBpp, 0, 0, 256, 256, 0, 0, 256, 256, 1}, src, dst));
    for (std::size_t i = 0; i < dst.size(); ++i) {
      if (dst[i] != want[i]) {
        const int row = static_cast<int>(i) / stride, column = (static_cast<int>(i) % stride) / db;
        FAIL() << dstBpp << "-bit: source alpha " << column << " over destination row " << 255 - row
               << ", byte " << (static_cast<int>(i) % stride) % db << ": got " << int{dst[i]}
               << ", want " << int{want[i]};
      }
    }
  }
}

TEST(PlacePixels, TwentyFourBitSourceWithBlendIsCopied) {
  Bytes src = {10, 20, 30};
  Bytes dst = {0, 0, 0, 0};
  ASSERT_TRUE(Place({1, 1, 24, 1, 1, 32, 0, 0, 1, 1, 0, 0, 1, 1, 1}, src, dst));
  EXPECT_EQ(dst, (Bytes{30, 20, 10, 255}));
}

TEST(PlacePixels, NegativeDestinationXSkipsLeadingColumns) {
  Bytes src(12 * 3);
  for (int i = 0; i < 12; ++i) src[i * 3] = static_cast<std::uint8_t>(i);  // R = column
  Bytes dst(4, 0xEE);
  ASSERT_TRUE(Place({12, 1, 24, 1, 1, 24, 0, 0, 12, 1, -10, 0, 12, 1, 0}, src, dst));
  EXPECT_EQ(dst[2], 10);  // R of source column 10 at destination column 0
}

// A source row 0, 100, 200, ... sampled at twice its size: columns 0..3 take
// ix 0, 0, 1, 1 with wx 0, 128, 0, 128.
TEST(PlacePixels, EightEightStepsDoubling) {
  Bytes src(100 * 3, 0);
  for (int i = 0; i < 100; ++i) src[i * 3] = static_cast<std::uint8_t>(i * 2);
  Bytes dst(static_cast<std::size_t>(Stride(200, 24)), 0);
  ASSERT_TRUE(Place({100, 1, 24, 200, 1, 24, 0, 0, 100, 1, 0, 0, 200, 1, 0}, src, dst));
  EXPECT_EQ(dst[0 * 3 + 2], 0);
  EXPECT_EQ(dst[1 * 3 + 2], 1);
  EXPECT_EQ(dst[2 * 3 + 2], 2);
  EXPECT_EQ(dst[3 * 3 + 2], 3);
  EXPECT_EQ(dst[199 * 3 + 2], 198);  // the last column reuses itself, not column 100
}

TEST(PlacePixels, EightEightStepsThreeToTwo) {
  Bytes src = {0, 0, 0, 100, 0, 0, 200, 0, 0};
  Bytes dst(8, 0);
  ASSERT_TRUE(Place({3, 1, 24, 2, 1, 24, 0, 0, 3, 1, 0, 0, 2, 1, 0}, src, dst));
  EXPECT_EQ(dst[2], 0);
  EXPECT_EQ(dst[5], 150);  // ix 1, wx 128
}

TEST(PlacePixels, UnscaledTakesTopRowsScaledTakesBottomRows) {
  // Three 1-pixel rows, R = 10, 20, 30 from the top; draw two of them.
  Bytes src = {10, 0, 0, 20, 0, 0, 30, 0, 0};
  Bytes dst(8, 0);  // 1 x 2, 24-bit: stride 4
  ASSERT_TRUE(Place({1, 3, 24, 1, 2, 24, 0, 0, 1, 2, 0, 0, 1, 2, 0}, src, dst));
  EXPECT_EQ(dst[4 + 2], 10);  // top picture row is the second stored row
  EXPECT_EQ(dst[0 + 2], 20);
  // Scaled 1x2 -> 1x4 (into a 1x4 picture): samples the bottom two rows.
  Bytes tall(16, 0);
  ASSERT_TRUE(Place({1, 3, 24, 1, 4, 24, 0, 0, 1, 2, 0, 0, 1, 4, 0}, src, tall));
  // Stored rows from the bottom: v = 0, 128, 256, 384 -> 30, 25, 20, 20.
  EXPECT_EQ(tall[0 + 2], 30);
  EXPECT_EQ(tall[4 + 2], 25);
  EXPECT_EQ(tall[8 + 2], 20);
  EXPECT_EQ(tall[12 + 2], 20);
}

TEST(PlacePixels, RefusesAbsentPixelsAndOtherDepths) {
  Bytes src(16, 1), dst(16, 0);
  const Case one = {1, 1, 32, 1, 1, 32, 0, 0, 1, 1, 0, 0, 1, 1, 0};
  EXPECT_FALSE(PlacePixels(RequestOf(one, nullptr, dst.data())));
  Case blend = one;
  blend.blend = 1;
  EXPECT_FALSE(PlacePixels(RequestOf(blend, src.data(), nullptr)));
  EXPECT_FALSE(Place({1, 1, 16, 1, 1, 32, 0, 0, 1, 1, 0, 0, 1, 1, 0}, src, dst));
  EXPECT_FALSE(Place({1, 1, 32, 1, 1, 16, 0, 0, 1, 1, 0, 0, 1, 1, 1}, src, dst));
  EXPECT_FALSE(Place({1, 1, 8, 2, 2, 32, 0, 0, 1, 1, 0, 0, 2, 2, 0}, src, dst));
  EXPECT_EQ(dst, Bytes(16, 0));
}

TEST(ClipToLimits, MovesTheOtherCornerByWhatWasCut) {
  std::int32_t x = -3, y = -2, w = 10, h = 10, ox = 5, oy = 6;
  ASSERT_TRUE(ClipToLimits(4, 5, x, y, w, h, ox, oy));
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 5);
  EXPECT_EQ(ox, 8);
  EXPECT_EQ(oy, 8);
  x = INT32_MIN;
  w = INT32_MAX;
  EXPECT_FALSE(ClipToLimits(4, 5, x, y, w, h, ox, oy));
}

}  // namespace
}  // namespace vesmar
