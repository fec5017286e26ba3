// The bitmap size a decode announces before it allocates (DecodedBitmapOf,
// what memory budgets are made of) against the bitmap the decode really
// makes, over a table of headers, canvases and placements: crop larger than
// the picture, bounds, one-sided extensions, offsets, every depth and format,
// row padding, scales, and the requests the decode refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cz/cz_header.h"
#include "kit/cz_writer.h"
#include "kit/little_endian.h"
#include "placement/cz_decode.h"
#include "platform/host_memory.h"

namespace vesmar {
namespace {

// The expected sizes are literals, not calls to the code under test, so the announcement and the
// decode are both checked against an independent figure.
struct BitmapCase {
  const char* name;
  kit::CzImage image;
  CzCanvas canvas;
  CzPlacement placement;
  DecodedBitmap expected;  // worked out by hand; all 0 for a refused decode
};

kit::CzImage Image(int format, std::uint16_t width, std::uint16_t height, std::uint16_t bpp) {
  kit::CzImage image;
  image.format = format;
  image.width = width;
  image.height = height;
  image.bpp = bpp;
  // Palette pictures store one index per pixel, and CZ4 stores four channels even when the header
  // says 24, so Image(4, 5, 3, 24) gets 5 * 3 * 4 = 60 bytes.
  const std::size_t channels = bpp == 8 ? 1 : (format == 4 ? 4 : bpp / 8u);
  image.pixels.assign(std::size_t{width} * height * channels, 0);
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    image.pixels[i] = static_cast<std::uint8_t>(i * 7 + 3);
  }
  // An index can be any byte value, so the palette gets its full 256 entries; one shared colour is
  // enough because only sizes are compared.
  if (bpp == 8) image.palette.assign(256, {10, 20, 30, 255});
  return image;
}

kit::CzImage Extended(kit::CzImage image, std::uint16_t offsetX, std::uint16_t offsetY,
                      std::uint16_t cropWidth, std::uint16_t cropHeight,
                      std::uint16_t boundsWidth = 0, std::uint16_t boundsHeight = 0) {
  // Length 28 makes the extension count. The bounds default to 0, which means none, and a complete
  // crop then decides the size.
  image.headerLength = 28;
  image.offsetX = offsetX;
  image.offsetY = offsetY;
  image.cropWidth = cropWidth;
  image.cropHeight = cropHeight;
  image.boundsWidth = boundsWidth;
  image.boundsHeight = boundsHeight;
  return image;
}

constexpr CzPlacement kPlain{};
// Scaled sizes truncate: 101 * 3 / 4 gives 75 and 7 * 3 / 4 gives 5. A row of 75 pixels at 24 bits
// is 225 bytes, padded to 228.
constexpr CzPlacement kThreeQuarters{0, 0, {3, 4}, {3, 4}};

// The size comes from the first complete pair among canvas, bounds, crop and the picture itself; a
// pair with one side 0 is passed over whole. Bounds of 128 x 0 therefore yield the crop's 40 x 30.
// Image sizes count padded rows: 6 pixels at 24 bits are 18 bytes, stored in 20.
const BitmapCase kCases[] = {
    {"OwnSize24", Image(0, 6, 4, 24), {}, kPlain, {6, 4, 24, 4 * 20}},
    {"OwnSize32", Image(3, 6, 4, 32), {}, kPlain, {6, 4, 32, 4 * 24}},
    {"PaletteDecodesTo32", Image(1, 5, 3, 8), {}, kPlain, {5, 3, 32, 3 * 20}},
    {"Cz4KeepsTheHeaderDepth", Image(4, 5, 3, 24), {}, kPlain, {5, 3, 24, 3 * 16}},
    {"RowsPaddedTo4Bytes", Image(0, 5, 2, 24), {}, kPlain, {5, 2, 24, 2 * 16}},
    {"CropLargerThanPicture",
     Extended(Image(3, 10, 10, 32), 0, 0, 400, 300),
     {},
     kPlain,
     {400, 300, 32, 400 * 300 * 4}},
    {"CropLargerThanPicture24",
     Extended(Image(1, 10, 10, 24), 0, 0, 401, 3),
     {},
     kPlain,
     {401, 3, 24, 3 * 1204}},
    {"BoundsOverCrop",
     Extended(Image(3, 8, 6, 32), 2, 1, 40, 30, 128, 96),
     {},
     kPlain,
     {128, 96, 32, 128 * 96 * 4}},
    {"BoundsWidthAloneFallsBackToCrop",
     Extended(Image(3, 8, 6, 32), 0, 0, 40, 30, 128, 0),
     {},
     kPlain,
     {40, 30, 32, 40 * 30 * 4}},
    {"CropWidthAloneFallsBackToOwnSize",
     Extended(Image(3, 8, 6, 32), 0, 0, 40, 0),
     {},
     kPlain,
     {8, 6, 32, 8 * 6 * 4}},
    {"OffsetsDoNotSize", Extended(Image(0, 8, 6, 24), 2, 1, 0, 0), {}, kPlain, {8, 6, 24, 6 * 24}},
    {"CanvasWins",
     Extended(Image(3, 8, 6, 32), 0, 0, 400, 300, 1280, 960),
     {96, 72, 0},
     kPlain,
     {96, 72, 32, 96 * 72 * 4}},
    {"CanvasDepth24", Image(3, 8, 6, 32), {0, 0, 24}, kPlain, {8, 6, 24, 6 * 24}},
    {"CanvasDepth32OverPalette", Image(1, 8, 6, 8), {9, 5, 32}, kPlain, {9, 5, 32, 5 * 36}},
    {"OneCanvasSideIsNoCanvas", Image(3, 8, 6, 32), {96, 0, 0}, kPlain, {8, 6, 32, 8 * 6 * 4}},
    {"ScaledBounds",
     Extended(Image(3, 8, 6, 32), 0, 0, 0, 0, 1280, 960),
     {},
     kThreeQuarters,
     {960, 720, 32, 960 * 720 * 4}},
    {"ScaledBoundsTruncate",
     Extended(Image(0, 8, 6, 24), 0, 0, 0, 0, 101, 7),
     {},
     kThreeQuarters,
     {75, 5, 24, 5 * 228}},
    // 19,999 x 19,999 at 32 bits is more than the decode takes.
    {"TooLargeRefused", Extended(Image(3, 10, 10, 32), 0, 0, 19999, 19999), {}, kPlain, {}},
    {"DepthThatCannotBeDrawnRefused", Image(3, 8, 6, 32), {0, 0, 16}, kPlain, {}},
    {"ZeroDenominatorRefused", Image(3, 8, 6, 32), {}, {0, 0, {1, 0}, {1, 1}}, {}},
    {"ScaledToNothingRefused", Image(3, 3, 3, 32), {}, {0, 0, {1, 4}, {1, 4}}, {}},
};

class DecodedBitmapTest : public testing::TestWithParam<BitmapCase> {};

TEST_P(DecodedBitmapTest, AnnouncesTheBitmapTheDecodeMakes) {
  const BitmapCase& c = GetParam();
  const std::vector<std::uint8_t> file = kit::WriteCz(c.image);
  CzHeader header;
  std::size_t position = 0;
  ASSERT_TRUE(ParseCzHeader(file.data(), file.size(), position, header));
  DecodedBitmap announced;
  const bool sized = DecodedBitmapOf(header, c.canvas, c.placement, announced);
  // A zero imageSize marks a case to be refused, and the comparisons below then require announced
  // to hold zeros as well.
  EXPECT_EQ(sized, c.expected.imageSize != 0);
  EXPECT_EQ(announced.width, c.expected.width);
  EXPECT_EQ(announced.height, c.expected.height);
  EXPECT_EQ(announced.bitsPerPixel, c.expected.bitsPerPixel);
  EXPECT_EQ(announced.imageSize, c.expected.imageSize);

  // Both shapes: the blocks are exactly as large as announced.
  HostBlock info, pixels;
  const ResultCode separate = DecodeCzToBitmap(file.data(), file.size(), c.canvas, c.placement, 0,
                                               SeparateBlocks, info, pixels);
  // The decode must agree with the announcement about refusals too, otherwise a budget could admit
  // a request that then fails or turn away one that works.
  ASSERT_EQ(separate == Success, sized);
  HostBlock none, packed;
  const ResultCode whole =
      DecodeCzToBitmap(file.data(), file.size(), c.canvas, c.placement, 0, PackedDib, none, packed);
  ASSERT_EQ(whole == Success, sized);
  // A refused decode leaves no header block to read.
  if (!sized) return;
  EXPECT_EQ(HostBlockSize(pixels.Get()), announced.imageSize);
  // The packed block adds a 14-byte file header and a 40-byte info header in front of the same
  // pixels.
  EXPECT_EQ(HostBlockSize(packed.Get()), announced.imageSize + 54u);
  const std::uint8_t* headerBytes = info.Bytes();
  // Width and height are signed fields in the info header, and the positive height expected here
  // means that rows are stored bottom-up.
  EXPECT_EQ(static_cast<std::int32_t>(kit::LoadU32(headerBytes + 4)), announced.width);
  EXPECT_EQ(static_cast<std::int32_t>(kit::LoadU32(headerBytes + 8)), announced.height);
  EXPECT_EQ(kit::LoadU16(headerBytes + 14), announced.bitsPerPixel);
  EXPECT_EQ(kit::LoadU32(headerBytes + 20), announced.imageSize);
}

INSTANTIATE_TEST_SUITE_P(Headers, DecodedBitmapTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<BitmapCase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace vesmar
