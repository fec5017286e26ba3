// Unscaled draws take the image's rows as they are decoded; these check them
// against placing the whole decoded pixel block, over a bitmap that already
// holds a picture: every format and depth pair, copied and blended, at
// corners that cut each edge or miss the bitmap, and with a crop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cz/cz_pixels.h"
#include "kit/cz_writer.h"
#include "kit/picture_content.h"
#include "kit/test_names.h"
#include "placement/cz_decode.h"
#include "placement/place_pixels.h"

namespace vesmar {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds a small image file for each case, draws it straight into a bitmap, and compares the
// result byte for byte with a full decode followed by one PlacePixels call. Image makes the file,
// PlaceWhole supplies both the expected bytes and the expected success, and both routes start from
// the same filled bitmap. The positions in Cases are picked for the 23 x 19 image on this 31 x 25
// bitmap, so changing either size changes which edges are cut.
constexpr std::int32_t kAreaWidth = 31;
constexpr std::int32_t kAreaHeight = 25;

struct DrawCase {
  int format;
  std::uint16_t bpp;
  std::uint16_t areaBpp;
  std::uint8_t blend;
  std::int32_t x, y;
  std::uint16_t cropWidth;
};

Bytes Image(const DrawCase& c) {
  kit::CzImage image;
  image.format = c.format;
  image.bpp = c.bpp;
  image.width = 23;
  image.height = 19;
  image.headerLength = 36;
  image.cropWidth = c.cropWidth;
  image.maxBlockRaw = 211;  // blocks that end inside rows
  const std::uint32_t channels = c.format == 4 ? 4 : (c.bpp == 8 ? 1 : c.bpp / 8u);
  image.pixels = kit::GradientNoisePixels(23, 19, channels, 9);
  // Only 8-bit images get a palette; for other depths the condition ends the loop at once. The
  // products wrap to a byte, so entry 100 is {44, 100, 155, 244}.
  for (int i = 0; c.bpp == 8 && i < 256; ++i) {
    const auto v = static_cast<std::uint8_t>(i);
    image.palette.push_back({static_cast<std::uint8_t>(v * 3), v, static_cast<std::uint8_t>(~v),
                             static_cast<std::uint8_t>(v * 5)});
  }
  return kit::WriteCz(image);
}

// The whole decode, then one placement as the draw asks for it.
bool PlaceWhole(const Bytes& file, const DrawCase& c, Bytes& area) {
  CzHeader header;
  CzPalette palette;
  std::size_t position = 0;
  std::int32_t stage = 0;
  CzPixels pixels;
  // The header and palette filled by the first call feed the second, and a refused header skips
  // the decode.
  if (!ReadCzHeader(file.data(), file.size(), position, header, palette) ||
      !DecodeCzPayloadPixels(file.data(), file.size(), position, header, palette, pixels, stage)) {
    return false;
  }
  PlaceRequest request;
  request.source = pixels.pixels.bytes.get();
  request.destination = area.data();
  request.srcWidth = header.width;
  request.srcHeight = header.height;
  request.dstWidth = kAreaWidth;
  request.dstHeight = kAreaHeight;
  request.srcBpp = pixels.bitsPerPixel;
  request.dstBpp = c.areaBpp;
  // Equal source and destination extents select unscaled placing. A crop narrows only the extents;
  // srcWidth stays the full 23, which the row step depends on.
  request.srcExtW = request.dstExtW = c.cropWidth != 0 ? c.cropWidth : header.width;
  request.srcExtH = request.dstExtH = header.height;
  request.dstX = c.x;
  request.dstY = c.y;
  request.blend = c.blend;
  return PlacePixels(request);
}

class StreamedDraw : public testing::TestWithParam<DrawCase> {};

TEST_P(StreamedDraw, EqualsPlacingTheWholeDecode) {
  const DrawCase& c = GetParam();
  const Bytes file = Image(c);
  // Rows are padded to 4 bytes: 31 pixels at 24 bits take 93 bytes in a stride of 96. The fill
  // below covers the padding as well, so a stray write there fails the comparison.
  const std::size_t stride = (std::size_t{kAreaWidth} * c.areaBpp + 31) / 32 * 4;
  const Bytes before =
      kit::GradientNoisePixels(static_cast<std::uint32_t>(stride / 4), kAreaHeight, 4, 2);
  Bytes expected = before;
  const bool placed = PlaceWhole(file, c, expected);

  Bytes area = before;
  DrawRequest request;
  request.area = {area.data(), kAreaWidth, kAreaHeight, c.areaBpp, area.size()};
  request.x = c.x;
  request.y = c.y;
  request.blend = c.blend;
  std::int32_t stage = -1;
  EXPECT_EQ(DrawCzImage(file.data(), file.size(), request, stage), placed);
  EXPECT_EQ(stage, placed ? StageDone : StagePlace);
  EXPECT_TRUE(area == expected);
  if (!placed) {
    EXPECT_TRUE(area == before);  // a draw that fails writes nothing
  }
}

std::vector<DrawCase> Cases() {
  const struct {
    int format;
    std::uint16_t bpp;
  } kinds[] = {{0, 8}, {0, 24}, {1, 8}, {1, 32}, {3, 8}, {3, 24}, {3, 32}, {4, 32}};
  // The second corner cuts left and top, {9, 7} loses one column and one row (9 + 23 = 32, 7 + 19
  // = 26), {-22, -18} leaves a single pixel, and the last two miss the bitmap.
  const struct {
    std::int32_t x, y;
  } corners[] = {{0, 0}, {-5, -4}, {9, 7}, {-22, -18}, {31, 0}, {0, -19}};
  std::vector<DrawCase> cases;
  for (const auto& kind : kinds) {
    for (const std::uint16_t areaBpp : {std::uint16_t{24}, std::uint16_t{32}}) {
      for (const std::uint8_t blend : {std::uint8_t{0}, std::uint8_t{1}}) {
        for (const auto& corner : corners) {
          cases.push_back({kind.format, kind.bpp, areaBpp, blend, corner.x, corner.y, 0});
        }
        // Of the 17 cropped columns, 3 to 16 stay visible and land at 0 to 13.
        cases.push_back({kind.format, kind.bpp, areaBpp, blend, -3, 2, 17});
      }
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Shapes, StreamedDraw, testing::ValuesIn(Cases()),
                         kit::NamedBy([](const DrawCase& c) {
                           return kit::NameOf("cz", c.format, "_", c.bpp, "_onto", c.areaBpp,
                                              c.blend != 0 ? "_blend" : "_copy", "_at", c.x, "_",
                                              c.y, c.cropWidth != 0 ? "_cropped" : "");
                         }));

}  // namespace
}  // namespace vesmar
