// Whole decodes into bitmaps: sizes from bounds, crop or the image, offsets,
// scale, depth, both output shapes, the overlay, and that every failure
// leaves no host block behind. Expected bitmaps are built pixel by pixel here.
#include <gtest/gtest.h>

#include <vector>

#include "bitmap/dib.h"
#include "kit/cz_writer.h"
#include "kit/little_endian.h"
#include "kit/peak_memory.h"
#include "kit/test_names.h"
#include "placement/cz_decode.h"
#include "placement/cz_to_dib.h"
#include "platform/failure_reason.h"
#include "platform/host_memory.h"

namespace vesmar {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A cleared W x H bitmap area with the source (R, G, B, A top-down, `drawW` x
// `drawH` of its pixels) copied in at (x, y).
Bytes Expected(int W, int H, int bpp, const Bytes& rgba, int srcW, int drawW, int drawH, int x,
               int y) {
  // Rows are padded to four bytes, as a DIB requires: 5 pixels at 24 bits are 120 bits, so (120 +
  // 31) / 32 * 4 gives a 16-byte stride whose one filler byte stays 0.
  const int stride = ((W * bpp + 31) / 32) * 4, bytes = bpp / 8;
  Bytes out(static_cast<std::size_t>(stride * H), 0);
  for (int i = 0; i < drawH; ++i) {
    for (int j = 0; j < drawW; ++j) {
      const int tx = x + j, ty = y + i;
      // Clipping drops single pixels instead of shrinking the rectangle, so negative offsets and
      // overhang need no separate handling.
      if (tx < 0 || ty < 0 || tx >= W || ty >= H) continue;
      const std::uint8_t* s = &rgba[static_cast<std::size_t>((i * srcW + j) * 4)];
      // The DIB is stored bottom-up: picture row 0 lands in the last stored row, H - 1.
      std::uint8_t* d = &out[static_cast<std::size_t>((H - 1 - ty) * stride + tx * bytes)];
      d[0] = s[2];
      d[1] = s[1];
      d[2] = s[0];
      if (bytes == 4) d[3] = s[3];
    }
  }
  return out;
}

// Values wrap modulo 256, so Ramp(n, 7) runs 1, 8, 15 and so on. The multipliers used here are
// odd, so no value repeats within 256 consecutive bytes, which helps expose a shifted or swapped
// pixel.
Bytes Ramp(std::size_t count, int mul) {
  Bytes out(count);
  for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<std::uint8_t>(i * mul + 1);
  return out;
}

// RGBA of an RGB pixel block, opaque.
Bytes Opaque(const Bytes& rgb) {
  // The size must be a multiple of 3; a leftover byte would make the loop read past the end.
  Bytes out;
  for (std::size_t i = 0; i < rgb.size(); i += 3)
    out.insert(out.end(), {rgb[i], rgb[i + 1], rgb[i + 2], 255});
  return out;
}

struct Decoded {
  ResultCode result;
  HostBlock info, pixels;
};

Decoded Decode(const Bytes& file, std::int32_t outW, std::int32_t outH, std::int32_t offX,
               std::int32_t offY, std::int32_t num, std::int32_t den, std::int32_t depth,
               std::int32_t shape) {
  Decoded d;
  d.result = DecodeCzToBitmap(file.data(), file.size(), {outW, outH, depth},
                              {offX, offY, {num, den}, {num, den}}, 0,
                              static_cast<OutputShape>(shape), d.info, d.pixels);
  return d;
}

TEST(DecodeCzToBitmap, BoundsSizeWithTheImageAtItsOffsets) {
  kit::CzImage image;
  image.format = 3;
  image.width = 6;
  image.height = 5;
  image.headerLength = 36;
  image.boundsWidth = 1280;
  image.boundsHeight = 720;
  image.offsetX = 100;
  image.offsetY = 50;
  image.pixels = Ramp(6 * 5 * 4, 7);
  Decoded d = Decode(kit::WriteCz(image), 0, 0, 0, 0, 1, 1, 0, SeparateBlocks);
  ASSERT_EQ(d.result, Success);
  const std::uint8_t* info = d.info.Bytes();
  EXPECT_EQ(HostBlockSize(d.info.Get()), 40u);
  EXPECT_EQ(kit::LoadU32(info), 40u);
  EXPECT_EQ(kit::LoadU32(info + 4), 1280u);
  EXPECT_EQ(kit::LoadU32(info + 8), 720u);
  // Offset 12 holds the plane count, which must be 1, and offset 14 the bits per pixel. Both are
  // 16-bit little-endian fields, put together by hand.
  EXPECT_EQ(info[12] | (info[13] << 8), 1);
  EXPECT_EQ(info[14] | (info[15] << 8), 32);
  // Compression 0 means uncompressed RGB. The image size after it is 1280 * 720 * 4 = 3686400
  // bytes, and the resolution and colour-count fields that follow stay 0.
  EXPECT_EQ(kit::LoadU32(info + 16), 0u);
  EXPECT_EQ(kit::LoadU32(info + 20), 1280u * 720u * 4u);
  for (int off = 24; off < 40; off += 4) EXPECT_EQ(kit::LoadU32(info + off), 0u);
  ASSERT_EQ(HostBlockSize(d.pixels.Get()), 1280u * 720u * 4u);
  EXPECT_EQ(Bytes(d.pixels.Bytes(), d.pixels.Bytes() + 1280 * 720 * 4),
            Expected(1280, 720, 32, image.pixels, 6, 6, 5, 100, 50));
}

// One format and header depth with the depth asked for. A depthOverride of 0 lets the decode
// choose, and outBpp is what must come out: 32 for a header depth of 8, otherwise the header's own
// bpp.
struct FormatCase {
  int format;
  std::uint16_t bpp;
  std::int32_t depthOverride;
  int outBpp;
};
class DecodeCzToBitmapFormats : public testing::TestWithParam<FormatCase> {};
TEST_P(DecodeCzToBitmapFormats, MatchTheHandBuiltBitmap) {
  const FormatCase& k = GetParam();
  kit::CzImage image;
  image.format = k.format;
  image.bpp = k.bpp;
  image.width = 5;
  image.height = 7;
  const std::size_t count = 35;
  Bytes rgba;
  // CZ4 pixels carry four channels whatever bpp the header states, so the case with bpp 24 still
  // supplies 35 * 4 = 140 bytes and only the output depth follows the header.
  if (k.format == 4) {
    image.pixels = Ramp(count * 4, 13);
    rgba = image.pixels;
  } else if (k.bpp == 8) {
    // Each channel follows a different formula, so a swapped channel changes the result; entry 100
    // is {100, 155, 44, 50}, since 300 wraps to 44.
    for (int i = 0; i < 256; ++i) {
      image.palette.push_back({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                               static_cast<std::uint8_t>(i * 3), static_cast<std::uint8_t>(i / 2)});
    }
    image.pixels = Ramp(count, 29);
    for (std::uint8_t index : image.pixels) {
      rgba.insert(rgba.end(), image.palette[index].begin(), image.palette[index].end());
    }
  } else {
    image.pixels = Ramp(count * (k.bpp / 8), 13);
    rgba = k.bpp == 32 ? image.pixels : Opaque(image.pixels);
  }
  Decoded d = Decode(kit::WriteCz(image), 0, 0, 0, 0, 1, 1, k.depthOverride, PackedDib);
  ASSERT_EQ(d.result, Success);
  const std::uint8_t* b = d.pixels.Bytes();
  EXPECT_EQ(d.info.Get(), nullptr);
  EXPECT_EQ(b[0], 'B');
  EXPECT_EQ(b[1], 'M');
  // 24-bit output gives rows of 16 bytes and 112 in total; 32-bit output gives rows of 20 bytes
  // and 140.
  const std::uint32_t size = static_cast<std::uint32_t>(((5 * k.outBpp + 31) / 32) * 4 * 7);
  // The file header takes 14 bytes and the info header 40, so the pixels start at 54, and the size
  // at offset 2 counts both headers.
  EXPECT_EQ(kit::LoadU32(b + 2), size + 54);
  EXPECT_EQ(kit::LoadU32(b + 10), 54u);
  EXPECT_EQ(b[14 + 14], k.outBpp);
  EXPECT_EQ(Bytes(b + 54, b + 54 + size), Expected(5, 7, k.outBpp, rgba, 5, 5, 7, 0, 0));
}
INSTANTIATE_TEST_SUITE_P(
    All, DecodeCzToBitmapFormats,
    testing::Values(FormatCase{0, 8, 0, 32}, FormatCase{0, 24, 0, 24}, FormatCase{0, 32, 0, 32},
                    FormatCase{1, 8, 0, 32}, FormatCase{1, 8, 24, 24}, FormatCase{1, 24, 0, 24},
                    FormatCase{1, 32, 0, 32}, FormatCase{1, 24, 32, 32}, FormatCase{3, 8, 0, 32},
                    FormatCase{3, 24, 0, 24}, FormatCase{3, 32, 0, 32}, FormatCase{3, 32, 24, 24},
                    FormatCase{4, 32, 0, 32}, FormatCase{4, 24, 0, 24}, FormatCase{4, 8, 0, 32}),
    kit::NamedBy([](const FormatCase& k) {
      return kit::NameOf("CZ", k.format, "_", k.bpp, "bit_as_", k.outBpp);
    }));

TEST(DecodeCzToBitmap, CropWidthAloneDoesNotSizeTheOutputButLimitsTheDraw) {
  kit::CzImage image;
  image.format = 1;
  image.width = 4;
  image.height = 3;
  image.headerLength = 28;
  // cropHeight stays unset, so the pair is incomplete and the output keeps the picture's 4 x 3.
  // The crop width still limits the drawing: columns 0 and 1 are copied, columns 2 and 3 stay
  // zero.
  image.cropWidth = 2;
  image.pixels = Ramp(48, 5);
  Decoded d = Decode(kit::WriteCz(image), 0, 0, 0, 0, 1, 1, 0, SeparateBlocks);
  ASSERT_EQ(d.result, Success);
  EXPECT_EQ(kit::LoadU32(d.info.Bytes() + 4), 4u);
  EXPECT_EQ(kit::LoadU32(d.info.Bytes() + 8), 3u);
  EXPECT_EQ(Bytes(d.pixels.Bytes(), d.pixels.Bytes() + 48),
            Expected(4, 3, 32, image.pixels, 4, 2, 3, 0, 0));
  // Both crop sizes set: the crop is the output size.
  image.cropHeight = 2;
  Decoded c = Decode(kit::WriteCz(image), 0, 0, 0, 0, 1, 1, 0, SeparateBlocks);
  ASSERT_EQ(c.result, Success);
  EXPECT_EQ(kit::LoadU32(c.info.Bytes() + 4), 2u);
  EXPECT_EQ(kit::LoadU32(c.info.Bytes() + 8), 2u);
}

TEST(DecodeCzToBitmap, HalfScaleHalvesSizeAndOffsets) {
  kit::CzImage image;
  image.format = 0;
  image.bpp = 24;
  image.width = 8;
  image.height = 6;
  image.headerLength = 28;
  image.boundsWidth = 40;
  image.boundsHeight = 20;
  image.offsetX = 10;
  image.offsetY = 6;
  image.pixels.assign(8 * 6 * 3, 0);
  // A solid colour keeps the expectation independent of how the scaler mixes neighbouring pixels.
  for (std::size_t i = 0; i < image.pixels.size(); i += 3) image.pixels[i] = 200;  // solid red
  Decoded d = Decode(kit::WriteCz(image), 0, 0, 2, 0, 1, 2, 0, SeparateBlocks);
  ASSERT_EQ(d.result, Success);
  ASSERT_EQ(kit::LoadU32(d.info.Bytes() + 4), 20u);
  ASSERT_EQ(kit::LoadU32(d.info.Bytes() + 8), 10u);
  // Offsets (2 + 10, 0 + 6) / 2 = (6, 3); the 8 x 6 image lands as 4 x 3.
  Bytes rgba;
  for (int i = 0; i < 12; ++i) rgba.insert(rgba.end(), {200, 0, 0, 255});
  EXPECT_EQ(Bytes(d.pixels.Bytes(), d.pixels.Bytes() + 20 * 10 * 3),
            Expected(20, 10, 24, rgba, 4, 4, 3, 6, 3));
}

TEST(DecodeCzToBitmap, GivenOutputSizeIsUsedUnscaled) {
  kit::CzImage image;
  image.format = 0;
  image.width = 2;
  image.height = 2;
  image.pixels = Ramp(16, 3);
  Decoded d = Decode(kit::WriteCz(image), 3, 4, 1, 1, 1, 1, 0, PackedDib);
  ASSERT_EQ(d.result, Success);
  EXPECT_EQ(Bytes(d.pixels.Bytes() + 54, d.pixels.Bytes() + 54 + 48),
            Expected(3, 4, 32, image.pixels, 2, 2, 2, 1, 1));
}

// shape is a plain integer so that a case can hold 2, which is cast to OutputShape at the call.
struct FailCase {
  const char* name;
  Bytes file;
  std::int32_t outW, outH, offX, depth, shape;
  ResultCode result;
};

// The picture that the failure tests damage or misplace: 3 x 2 at four bytes a pixel takes the 24
// bytes of the ramp, and header length 28 brings in the extension with its offsets.
kit::CzImage Valid() {
  kit::CzImage image;
  image.format = 1;
  image.width = 3;
  image.height = 2;
  image.headerLength = 28;
  image.pixels = Ramp(24, 9);
  return image;
}

std::vector<FailCase> FailCases() {
  kit::CzImage cz2 = Valid();
  cz2.format = 2;
  Bytes truncated = kit::WriteCz(Valid());
  truncated.resize(truncated.size() - 1);
  Bytes shortExtension = kit::WriteCz(Valid());
  shortExtension.resize(20);
  // The columns after the file are outW, outH, offX, depth and shape. OneGiB asks for 16384 *
  // 16384 * 4 = 1073741824 bytes. WhollyOutside puts a picture 3 wide at offset 3 of an equally
  // wide canvas, so no column remains to draw.
  return {
      {"NotCz", Bytes(64, 0), 0, 0, 0, 0, SeparateBlocks, Failure},
      {"Cz2", kit::WriteCz(cz2), 0, 0, 0, 0, SeparateBlocks, Failure},
      {"Undecodable", truncated, 0, 0, 0, 0, SeparateBlocks, Failure},
      {"ShortExtension", shortExtension, 0, 0, 0, 0, SeparateBlocks, Failure},
      {"Depth16", kit::WriteCz(Valid()), 0, 0, 0, 16, SeparateBlocks, Failure},
      {"ShapeTwo", kit::WriteCz(Valid()), 0, 0, 0, 0, 2, Failure},
      {"OneGiB", kit::WriteCz(Valid()), 16384, 16384, 0, 32, PackedDib, Failure},
      {"WhollyOutside", kit::WriteCz(Valid()), 0, 0, 3, 0, SeparateBlocks, Failure},
      {"NegativeCanvas", kit::WriteCz(Valid()), -4, 4, 0, 0, PackedDib, Failure},
  };
}

class DecodeCzToBitmapFails : public testing::TestWithParam<FailCase> {};
TEST_P(DecodeCzToBitmapFails, LeavingNoBlock) {
  const FailCase& k = GetParam();
  // Counted before the two blocks below are made, so the final comparison holds only if the decode
  // released both and kept none of its own.
  const std::int64_t live = LiveHostBlocks();
  HostBlock info(HostAlloc(4)), pixels(HostAlloc(4));  // held on entry: released
  EXPECT_EQ(DecodeCzToBitmap(k.file.data(), k.file.size(), {k.outW, k.outH, k.depth},
                             {k.offX, 0, {1, 1}, {1, 1}}, 0, static_cast<OutputShape>(k.shape),
                             info, pixels),
            k.result);
  EXPECT_FALSE(info);
  EXPECT_FALSE(pixels);
  EXPECT_EQ(LiveHostBlocks(), live);
}
INSTANTIATE_TEST_SUITE_P(Cases, DecodeCzToBitmapFails, testing::ValuesIn(FailCases()),
                         [](const testing::TestParamInfo<FailCase>& param) {
                           return std::string(param.param.name);
                         });

TEST(DecodeCzToBitmap, AllocationFailuresReportOutOfMemory) {
  const Bytes file = kit::WriteCz(Valid());
  for (OutputShape shape : {SeparateBlocks, PackedDib}) {
    // This is how many allocations still succeed: 0 refuses the first block, while 1 lets it
    // through and refuses the second, so the first must be released again.
    for (std::int64_t after : {0, 1}) {
      // A packed result is a single block, so it has no second allocation to refuse.
      if (shape == PackedDib && after == 1) continue;
      const std::int64_t live = LiveHostBlocks();
      HostBlock info, pixels;
      SetHostAllocFailureAfter(after);
      const ResultCode result =
          DecodeCzToBitmap(file.data(), file.size(), {}, {}, 0, shape, info, pixels);
      // Lifting the limit at once keeps it from reaching allocations made after this decode.
      SetHostAllocFailureAfter(-1);
      EXPECT_EQ(result, OutOfMemory);
      EXPECT_FALSE(info);
      EXPECT_FALSE(pixels);
      EXPECT_EQ(LiveHostBlocks(), live);
    }
  }
}

// Cut inside the extension or the tail it announces: refused as invalid before
// any block is asked for, so even a host out of memory hears "invalid".
TEST(DecodeCzToBitmap, AHeaderCutShortFailsBeforeAllocating) {
  kit::CzImage image = Valid();
  image.headerLength = 36;
  const Bytes file = kit::WriteCz(image);
  // 16 and 27 end before byte 28, where the extension is complete; 28 and 35 end before the
  // announced 36.
  for (std::size_t keep : {16u, 27u, 28u, 35u}) {
    for (OutputShape shape : {SeparateBlocks, PackedDib}) {
      HostBlock info, pixels;
      // No allocation can succeed here, so a decode that asked for a block first would return
      // OutOfMemory instead of Failure.
      SetHostAllocFailureAfter(0);
      const ResultCode result = DecodeCzToBitmap(file.data(), keep, {}, {}, 0, shape, info, pixels);
      SetHostAllocFailureAfter(-1);
      EXPECT_EQ(result, Failure) << keep;
      EXPECT_FALSE(pixels);
    }
  }
}

TEST(DecodeCzToBitmap, HugeHeaderWithATinyPayloadFailsWithoutAllocating) {
  kit::CzImage image;
  image.format = 4;
  // The header implies 19999 * 19999 * 4 = 1599840004 raw bytes, which still fits 32 bits, so the
  // claim is not lost to wraparound. The file behind it is at most 35 bytes.
  image.width = image.height = 19999;
  const Bytes file = kit::Concat(kit::WriteCzHeader(image),
                                 kit::WriteCzBlocks({{{1, 2, 3, 4}, 19999u * 19999u * 4u}}));
  ASSERT_LE(file.size(), 15u + 20u);
  // The canvas is only 960 x 720, 2764800 bytes at 32 bits, so the 16 MiB limit leaves room for
  // the output but not for a buffer sized from the header. A false from DecodeCzBase arrives as 0.
  const kit::MeasuredCall call = kit::RunMeasuringPeak([&file] {
    Dib dib;
    return static_cast<std::int64_t>(
        DecodeCzBase(file.data(), file.size(), {960, 720, 0}, {}, dib));
  });
  ASSERT_TRUE(call.completed);
  EXPECT_EQ(call.result, 0);
  EXPECT_LT(call.peakGrowth, 16 * kit::kMiB);
}

TEST(DecodeCzBase, GivesAPackedDibAndReleasesAHeldBlockOnFailure) {
  const Bytes file = kit::WriteCz(Valid());
  Dib dib;
  ASSERT_TRUE(DecodeCzBase(file.data(), file.size(), {0, 0, 24}, {}, dib));
  EXPECT_EQ(DibWidth(dib), 3);
  EXPECT_EQ(DibHeight(dib), 2);
  EXPECT_EQ(DibBitsPerPixel(dib), 24);
  // The dib still holds the block of the first decode here, so the failing call must bring the
  // count down by one.
  const std::int64_t live = LiveHostBlocks();
  EXPECT_FALSE(DecodeCzBase(file.data(), 10, {}, {}, dib));
  EXPECT_FALSE(dib.block);
  EXPECT_EQ(LiveHostBlocks(), live - 1);
}

TEST(OverlayCzImage, BlendsByAlphaAtTheImageOffsets) {
  Dib dib;
  ASSERT_TRUE(CreateDib(32, 4, 3, true, 0x80, dib));
  kit::CzImage image;
  image.format = 1;
  image.width = 2;
  image.height = 1;
  image.headerLength = 28;
  image.offsetX = 1;
  image.offsetY = 1;
  image.pixels = {255, 0, 0, 255, 0, 0, 255, 0};  // opaque red, transparent blue
  const Bytes file = kit::WriteCz(image);
  ASSERT_TRUE(OverlayCzImage(file.data(), file.size(), {1, 0, {1, 1}, {1, 1}}, dib));
  // Picture row 1 is stored row 1 (height 3); columns 2 and 3.
  const std::uint8_t* row = DibPixels(dib) + 1 * 16;
  // Blending loses a little: full alpha turns 255 into 0xFE, and zero alpha still takes the
  // background's 0x80 to 0x7F. The alpha byte differs: it becomes 0xFF under the opaque pixel and
  // keeps 0x80 under the transparent one.
  const Bytes want = {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80,
                      0x00, 0x00, 0xFE, 0xFF, 0x7F, 0x7F, 0x7F, 0x80};
  EXPECT_EQ(Bytes(row, row + 16), want);
}

TEST(OverlayCzImage, CopiesATwentyFourBitImage) {
  Dib dib;
  ASSERT_TRUE(CreateDib(24, 2, 1, true, 0x80, dib));
  kit::CzImage image;
  image.format = 0;
  image.bpp = 24;
  image.pixels = {1, 2, 3};
  const Bytes file = kit::WriteCz(image);
  // Without alpha the pixel replaces the background outright. The row is 8 bytes with its filler,
  // and only the 6 pixel bytes are compared.
  ASSERT_TRUE(OverlayCzImage(file.data(), file.size(), {1, 0, {1, 1}, {1, 1}}, dib));
  const Bytes want = {0x80, 0x80, 0x80, 3, 2, 1};
  EXPECT_EQ(Bytes(DibPixels(dib), DibPixels(dib) + 6), want);
}

// A one-pixel image whose extension puts it at column 1 of a 3 x 1 bounds:
// the extension counts from header length 16 on, for the overlay and for the
// decode alike, whatever else the header holds.
class OwnOffsetsByHeaderLength : public testing::TestWithParam<std::uint32_t> {};
TEST_P(OwnOffsetsByHeaderLength, CountFromSixteen) {
  kit::CzImage image;
  image.format = 0;
  image.bpp = 24;
  image.headerLength = GetParam();
  image.offsetX = 1;
  image.boundsWidth = 3;
  image.boundsHeight = 1;
  image.tailValue = 5;
  image.pixels = {1, 2, 3};
  const Bytes file = kit::WriteCz(image);
  // Below 16 the offset and the bounds are both ignored, even though the image sets them.
  const bool extended = GetParam() >= 16;

  Dib dib;
  ASSERT_TRUE(CreateDib(24, 3, 1, true, 0x80, dib));
  ASSERT_TRUE(OverlayCzImage(file.data(), file.size(), {}, dib));
  const Bytes overlaid = extended ? Bytes{0x80, 0x80, 0x80, 3, 2, 1, 0x80, 0x80, 0x80}
                                  : Bytes{3, 2, 1, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80};
  EXPECT_EQ(Bytes(DibPixels(dib), DibPixels(dib) + 9), overlaid);

  Dib decoded;
  ASSERT_TRUE(DecodeCzBase(file.data(), file.size(), {}, {}, decoded));
  // The decode takes its width from the bounds, so it is 3 with the extension and the picture's
  // own 1 without. Its background is zeros, where the overlay kept 0x80.
  ASSERT_EQ(DibWidth(decoded), extended ? 3 : 1);
  const Bytes drawn = extended ? Bytes{0, 0, 0, 3, 2, 1, 0, 0, 0} : Bytes{3, 2, 1};
  EXPECT_EQ(Bytes(DibPixels(decoded), DibPixels(decoded) + drawn.size()), drawn);
}
INSTANTIATE_TEST_SUITE_P(Lengths, OwnOffsetsByHeaderLength,
                         testing::Values(0u, 15u, 16u, 17u, 28u, 29u, 36u, 1000u),
                         kit::NamedBy([](std::uint32_t length) {
                           return kit::NameOf("length_", length);
                         }));

// Where a placement offset plus the image's own offset, scaled, lands at the
// edge of 32 bits: one past either end is refused as an overflow by the
// decode and by the overlay alike; at the end, the draw goes ahead (and
// misses the bitmap, a failure of another kind).
struct OffsetLimitCase {
  std::int32_t placed;  // the placement's offset
  std::uint16_t own;    // the image's own offset
  std::int32_t num, den;
  bool overflows;
};
class ScaledOffsetLimit : public testing::TestWithParam<OffsetLimitCase> {};
TEST_P(ScaledOffsetLimit, RefusesOnlyPastThirtyTwoBits) {
  const OffsetLimitCase& k = GetParam();
  kit::CzImage image = Valid();
  image.offsetX = k.own;
  const Bytes file = kit::WriteCz(image);
  const CzPlacement placement{k.placed, 0, {k.num, k.den}, {1, 1}};
  // Both outcomes are failures with the same result code, so the recorded reason is what tells
  // them apart.
  const FailureReason want =
      k.overflows ? FailureReason::ScaleOverflow : FailureReason::OutsidePicture;
  ClearFailure();
  HostBlock info, pixels;
  EXPECT_EQ(
      DecodeCzToBitmap(file.data(), file.size(), {4, 4, 32}, placement, 0, PackedDib, info, pixels),
      Failure);
  EXPECT_EQ(RecordedFailure(), want);
  EXPECT_FALSE(pixels);
  // Cleared again so that the overlay has to record its own reason and cannot pass on the one left
  // by the decode.
  ClearFailure();
  Dib dib;
  ASSERT_TRUE(CreateDib(32, 4, 4, true, 0x80, dib));
  EXPECT_FALSE(OverlayCzImage(file.data(), file.size(), placement, dib));
  EXPECT_EQ(RecordedFailure(), want);
  ClearFailure();
}
// INT32_MAX + 1 halved is 1073741824 and must be accepted, so the sum has to be formed in more
// than 32 bits and the limit applied after scaling. Doubling 1073741823 gives 2147483646, which
// fits, and doubling 1073741824 gives 2147483648, one too many. On the negative side -2147483648
// still fits and -2147483650 does not.
INSTANTIATE_TEST_SUITE_P(Edges, ScaledOffsetLimit,
                         testing::Values(OffsetLimitCase{INT32_MAX - 1, 1, 1, 1, false},
                                         OffsetLimitCase{INT32_MAX, 1, 1, 1, true},
                                         OffsetLimitCase{INT32_MAX, 1, 1, 2, false},
                                         OffsetLimitCase{1073741823, 0, 2, 1, false},
                                         OffsetLimitCase{1073741823, 1, 2, 1, true},
                                         OffsetLimitCase{-1073741824, 0, 2, 1, false},
                                         OffsetLimitCase{-1073741825, 0, 2, 1, true}),
                         kit::NamedBy([](const OffsetLimitCase& k) {
                           return kit::NameOf(k.placed, "_plus_", k.own, "_times_", k.num, "_over_",
                                              k.den);
                         }));

TEST(OverlayCzImage, FailsLeavingTheDibUntouched) {
  Dib dib;
  ASSERT_TRUE(CreateDib(32, 4, 3, true, 0x80, dib));
  const Bytes file = kit::WriteCz(Valid());
  // Taken before the failing calls and compared once after them, so a partial write by one of them
  // shows.
  const Bytes before(DibPixels(dib), DibPixels(dib) + DibImageSize(dib));
  EXPECT_FALSE(OverlayCzImage(file.data(), file.size(), {4, 0, {1, 1}, {1, 1}}, dib));  // outside
  EXPECT_FALSE(OverlayCzImage(file.data(), 19, {}, dib));  // short for offsets
  EXPECT_FALSE(OverlayCzImage(file.data(), file.size() - 1, {}, dib));
  Dib none;
  EXPECT_FALSE(OverlayCzImage(file.data(), file.size(), {}, none));
  EXPECT_EQ(Bytes(DibPixels(dib), DibPixels(dib) + DibImageSize(dib)), before);
}

}  // namespace
}  // namespace vesmar
