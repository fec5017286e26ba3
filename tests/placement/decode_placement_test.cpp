// Whole decodes of gradient-and-noise pictures through every placement shape
// an unscaled bitmap decode can take (covering, offset inside larger bounds,
// cut at each edge, cropped, odd widths with row filler), checked against the
// naive reference drawing, with stale heap bytes planted where the bitmap goes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kit/cz_writer.h"
#include "kit/picture_content.h"
#include "kit/picture_reference.h"
#include "placement/cz_decode.h"
#include "platform/host_memory.h"

namespace vesmar {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct PlacementCase {
  std::string name;
  int format;
  std::uint16_t bpp;   // the header's depth
  std::int32_t depth;  // depthOverride
  std::uint16_t width, height;
  std::int32_t outW, outH;  // 0 x 0: from the header
  std::int32_t offX, offY;
  std::uint16_t ownX, ownY, boundsW, boundsH, cropW;
};

// Hands the next allocation of `size` bytes a block full of 0xA5, as a heap
// that recycles blocks would.
void PlantStaleBlock(std::size_t size) {
  HostBlock stale = HostBlock::Allocate(size);
  ASSERT_TRUE(stale);
  std::memset(stale.Bytes(), 0xA5, size);
}

class DecodePlacement : public testing::TestWithParam<PlacementCase> {};

TEST_P(DecodePlacement, MatchesTheReferenceDrawingOnACleanBackground) {
  const PlacementCase& k = GetParam();
  kit::CzImage image;
  image.format = k.format;
  image.bpp = k.bpp;
  image.width = k.width;
  image.height = k.height;
  image.headerLength = 36;
  image.offsetX = k.ownX;
  image.offsetY = k.ownY;
  image.boundsWidth = k.boundsW;
  image.boundsHeight = k.boundsH;
  image.cropWidth = k.cropW;
  const int sourceBpp = k.format == 4 ? 32 : k.bpp;
  image.pixels =
      kit::GradientNoisePixels(k.width, k.height, static_cast<std::uint32_t>(sourceBpp / 8), 3);
  image.maxBlockRaw = 997;  // many blocks, none ending on a row
  const Bytes file = kit::WriteCz(image);

  const int outBpp = k.depth != 0 ? k.depth : (k.bpp == 8 ? 32 : k.bpp);
  const int outW = k.outW != 0 ? k.outW : (k.boundsW != 0 ? k.boundsW : k.width);
  const int outH = k.outH != 0 ? k.outH : (k.boundsH != 0 ? k.boundsH : k.height);
  // The drawn part: the crop's columns of every row.
  const int drawW = k.cropW != 0 ? k.cropW : k.width;
  const int pixelBytes = sourceBpp / 8;
  Bytes drawn;
  for (int y = 0; y < k.height; ++y) {
    const auto row = image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * k.width * pixelBytes;
    drawn.insert(drawn.end(), row, row + drawW * pixelBytes);
  }
  kit::Picture expected = kit::BlankPicture(outW, outH, outBpp);
  kit::DrawPixels(expected, drawn, drawW, k.height, sourceBpp, k.offX + k.ownX, k.offY + k.ownY,
                  false);

  const std::size_t stride = (static_cast<std::size_t>(outW) * outBpp + 31) / 32 * 4;
  PlantStaleBlock(stride * static_cast<std::size_t>(outH) + 54);
  HostBlock info, pixels;
  ASSERT_EQ(DecodeCzToBitmap(file.data(), file.size(), {k.outW, k.outH, k.depth},
                             {k.offX, k.offY, {1, 1}, {1, 1}}, 0, PackedDib, info, pixels),
            Success);
  // Reading the bitmap also checks that the row filler is 0.
  const kit::Picture actual = kit::PictureOfBmp(pixels.Bytes(), HostBlockSize(pixels.Get()));
  EXPECT_EQ(kit::FirstDifference(expected, actual), "");
}

std::vector<PlacementCase> Cases() {
  std::vector<PlacementCase> cases;
  const struct {
    const char* name;
    int format;
    std::uint16_t bpp;
    std::int32_t depth;
  } kinds[] = {{"cz3_32", 3, 32, 0},        {"cz3_32_to_24", 3, 32, 24}, {"cz3_24", 3, 24, 0},
               {"cz3_24_to_32", 3, 24, 32}, {"cz4", 4, 32, 0},           {"cz4_to_24", 4, 32, 24},
               {"cz4_header_24", 4, 24, 0}, {"cz1_32", 1, 32, 0},        {"cz1_24", 1, 24, 0}};
  for (const auto& kind : kinds) {
    const std::string n = kind.name;
    const int f = kind.format;
    const std::uint16_t b = kind.bpp;
    const std::int32_t d = kind.depth;
    cases.push_back({n + "_covering", f, b, d, 37, 29, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    cases.push_back({n + "_in_bounds", f, b, d, 37, 29, 0, 0, 0, 0, 11, 6, 61, 47, 0});
    cases.push_back({n + "_cut_right_bottom", f, b, d, 37, 29, 30, 20, 0, 0, 0, 0, 0, 0, 0});
    cases.push_back({n + "_cut_left", f, b, d, 37, 29, 37, 29, -5, 0, 0, 0, 0, 0, 0});
    cases.push_back({n + "_cut_top", f, b, d, 37, 29, 37, 29, 0, -4, 0, 0, 0, 0, 0});
    cases.push_back({n + "_cropped", f, b, d, 37, 29, 0, 0, 0, 0, 0, 0, 0, 0, 23});
    cases.push_back({n + "_beyond_every_edge", f, b, d, 37, 29, 20, 13, -7, -3, 0, 0, 0, 0, 0});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Shapes, DecodePlacement, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<PlacementCase>& param) {
                           return param.param.name;
                         });

}  // namespace
}  // namespace vesmar
