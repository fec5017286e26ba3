// The resampled composite made in step, row by row, against the route that
// composes the whole full-size picture first: the same bytes, or the same
// failure with the same reason and no picture. A table of pictures and rules:
// every stored format and depth as base and differential, the differential
// offset inside, across the edges and off the base, larger than the base, a
// base smaller than its bounds, blocks that end inside rows, shrinking and
// enlarging scales, rule offsets either way, canvases from tiny to larger
// than the resample, a depth override, and pictures that fail part way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bitmap/dib.h"
#include "composite/scaled_over_base.h"
#include "kit/cz_writer.h"
#include "kit/picture_content.h"
#include "kit/test_names.h"
#include "platform/failure_reason.h"

namespace vesmar {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A picture to be written and, if wanted, damaged. The defaults give a whole 60 by 45 picture at
// offset 0,0 with bounds left at zero. Both cut and keep apply in Write, and the shorter result
// wins.
struct Picture {
  int format = 3;
  std::uint16_t bpp = 32;
  std::uint16_t width = 60, height = 45;
  std::uint16_t offsetX = 0, offsetY = 0;
  std::uint16_t boundsWidth = 0, boundsHeight = 0;
  std::uint32_t seed = 1;
  std::size_t cut = 0;          // bytes taken off the end
  std::size_t keep = SIZE_MAX;  // or the bytes kept
};

// Builds the file bytes for a Picture from noise seeded by p.seed, then shortens them. Damage is
// done after encoding, so the header and block table still describe the whole picture.
Bytes Write(const Picture& p) {
  kit::CzImage image;
  image.format = p.format;
  image.bpp = p.bpp;
  image.width = p.width;
  image.height = p.height;
  image.headerLength = 36;
  image.offsetX = p.offsetX;
  image.offsetY = p.offsetY;
  image.boundsWidth = p.boundsWidth;
  image.boundsHeight = p.boundsHeight;
  image.maxBlockRaw = 211;  // blocks that end inside rows
  // Format 4 has four channels whatever its bpp says. Otherwise 8 bits mean one byte per pixel, 24
  // three and 32 four.
  const std::uint32_t channels = p.format == 4 ? 4 : (p.bpp == 8 ? 1 : p.bpp / 8u);
  image.pixels = kit::GradientNoisePixels(p.width, p.height, channels, p.seed);
  // Alphas at both ends and between, so the blend meets each of its cases.
  const std::uint8_t alphas[] = {0, 255, 128, 1, 254, 77, 200};
  // Byte 3 of each four-byte pixel is overwritten; with fewer channels the loop does not run. The
  // seed shifts the cycle, so two pictures need not carry the same alpha at the same pixel: pixel
  // 0 gets alphas[5] = 77 for seed 5 and alphas[4] = 254 for seed 11.
  for (std::size_t i = 3; channels == 4 && i < image.pixels.size(); i += 4) {
    image.pixels[i] = alphas[(i / 4 + p.seed) % 7];
  }
  // Runs for 8-bit pictures alone. The product wraps at 256, so entry 100 becomes 44, 100, 155
  // with alpha alphas[2] = 128.
  for (int i = 0; p.bpp == 8 && i < 256; ++i) {
    const auto v = static_cast<std::uint8_t>(i);
    image.palette.push_back(
        {static_cast<std::uint8_t>(v * 3), v, static_cast<std::uint8_t>(~v), alphas[i % 7]});
  }
  Bytes bytes = kit::WriteCz(image);
  // The inner min stops the unsigned subtraction from wrapping when cut exceeds the file, which
  // then becomes empty. A keep of SIZE_MAX sets no limit: 1000 bytes with a cut of 40 leave 960.
  bytes.resize(std::min(p.keep, bytes.size() - std::min(p.cut, bytes.size())));
  return bytes;
}

// One row of the table. Name, base and entry come first so that a short brace list is enough, and
// the rest defaults to three quarters on a 45 by 34 canvas: 60 * 3/4 = 45 and 45 * 3/4 = 33.75,
// which takes 34 rows.
struct InStepCase {
  const char* name;
  Picture base;
  Picture entry;
  std::int32_t scaleXNum = 3, scaleXDen = 4, scaleYNum = 3, scaleYDen = 4;
  std::int32_t canvasWidth = 45, canvasHeight = 34;
  std::int32_t offsetX = 0, offsetY = 0;
  std::int16_t depth = 0;
  const char* variant = "";
  bool fails = false;  // both routes fail on it
};

// Takes the defaults of Picture for size, offset and bounds. The helpers below work on copies, so
// a shared picture such as cz3 can go into many cases unchanged.
Picture Of(int format, std::uint16_t bpp, std::uint32_t seed = 1) {
  Picture p;
  p.format = format;
  p.bpp = bpp;
  p.seed = seed;
  return p;
}
// Replaces the size along with the offset, so it has to be given both even when one stays the
// same.
Picture At(Picture p, std::uint16_t x, std::uint16_t y, std::uint16_t width, std::uint16_t height) {
  p.offsetX = x;
  p.offsetY = y;
  p.width = width;
  p.height = height;
  return p;
}
Picture Bounded(Picture p, std::uint16_t width, std::uint16_t height) {
  p.boundsWidth = width;
  p.boundsHeight = height;
  return p;
}
Picture Cut(Picture p, std::size_t bytes) {
  p.cut = bytes;
  return p;
}
Picture Kept(Picture p, std::size_t bytes) {
  p.keep = bytes;
  return p;
}
// Changes the scale and leaves the canvas alone. The two are independent in the rule, so a case
// that should show the whole resample needs OnCanvas as well.
InStepCase Scaled(InStepCase c, std::int32_t xNum, std::int32_t xDen, std::int32_t yNum,
                  std::int32_t yDen) {
  c.scaleXNum = xNum;
  c.scaleXDen = xDen;
  c.scaleYNum = yNum;
  c.scaleYDen = yDen;
  return c;
}
InStepCase OnCanvas(InStepCase c, std::int32_t width, std::int32_t height, std::int32_t x = 0,
                    std::int32_t y = 0) {
  c.canvasWidth = width;
  c.canvasHeight = height;
  c.offsetX = x;
  c.offsetY = y;
  return c;
}

// Builds the table in three parts: pictures that render at the default scale, pictures that fail,
// and scale and canvas rules applied to one plain pair.
std::vector<InStepCase> Cases() {
  const Picture cz3 = Of(3, 32, 5);
  // Covers columns 10 to 39 and rows 7 to 26, well inside the 60 by 45 base.
  const Picture diff = At(Of(3, 32, 11), 10, 7, 30, 20);
  std::vector<InStepCase> cases = {
      {"cz3_32_over_cz3_32", cz3, diff},
      {"cz0_24_under_cz1_32", Of(0, 24), At(Of(1, 32, 2), 3, 4, 41, 33)},
      {"cz1_24_under_cz4", Of(1, 24), At(Of(4, 32, 3), 0, 0, 60, 45)},
      {"cz4_under_cz3_24_copied", Of(4, 32), At(Of(3, 24, 4), 20, 9, 25, 30)},
      {"cz1_8_under_cz3_8_palettes", Of(1, 8), At(Of(3, 8, 6), 5, 5, 40, 30)},
      {"cz3_24_under_cz0_8", Of(3, 24), At(Of(0, 8, 7), 1, 2, 17, 13)},
      {"differential_across_the_right_and_bottom_edges", cz3, At(Of(4, 32, 8), 50, 40, 30, 20)},
      {"differential_larger_than_the_base", cz3, At(Of(3, 32, 9), 0, 0, 80, 61)},
      {"base_smaller_than_its_bounds", Bounded(At(Of(3, 24, 2), 7, 5, 40, 30), 60, 45),
       At(Of(3, 32, 3), 30, 20, 30, 25)},
      {"base_past_its_bounds", Bounded(At(Of(3, 32, 2), 30, 20, 40, 30), 60, 45), diff},
      {"depth_override_24", cz3, diff},
      {"depth_override_32", Of(3, 24), diff},
  };
  // These indices point at the two depth_override rows by position. A row inserted before them
  // would shift the overrides onto other cases without any error, so new rows belong after them.
  cases[10].depth = 24;
  cases[11].depth = 32;
  // Failures: the same reason either way, and no picture.
  const InStepCase failing[] = {
      {"differential_off_the_base", cz3, At(Of(3, 32, 9), 60, 0, 10, 10)},
      OnCanvas({"canvas_wider_than_a_bitmap_can_be", cz3, diff}, 20001, 34),
      {"differential_below_the_base", cz3, At(Of(3, 32, 9), 0, 45, 10, 10)},
      {"base_cut_short", Cut(cz3, 40), diff},
      {"differential_cut_short", cz3, Cut(diff, 25)},
      {"differential_cut_in_its_header", cz3, Kept(diff, 20)},
      {"base_cut_in_its_block_table", Kept(cz3, 44), diff},
      {"base_cz2", Of(2, 32), diff},
      {"base_cz0_cut_short", Cut(Of(0, 24), 9), diff},
  };
  // Copies each row to mark it, so the flag need not be repeated in the list. The offsets of 60
  // and 45 used there are the first column and row past the base.
  for (InStepCase c : failing) {
    c.fails = true;
    cases.push_back(c);
  }
  // The empty name is a placeholder that every rule below overwrites.
  const InStepCase plain{"", cz3, diff};
  // Canvas sizes mostly match the scaled 60 by 45 base, rounded: five sevenths gives 42.86 by
  // 32.14, hence 43 by 32. Others differ on purpose, such as x = 100, which puts the whole
  // resample right of a 45-wide canvas.
  const struct {
    const char* name;
    std::int32_t xNum, xDen, yNum, yDen, width, height, x, y;
  } rules[] = {
      {"half_across_three_quarters_down", 1, 2, 3, 4, 30, 34, 0, 0},
      {"enlarged_three_halves", 3, 2, 3, 2, 90, 68, 0, 0},
      {"enlarged_onto_a_larger_canvas", 5, 2, 7, 3, 200, 150, 4, 3},
      {"five_sevenths_odd_sizes", 5, 7, 5, 7, 43, 32, 0, 0},
      {"two_halves_the_same_size", 2, 2, 2, 2, 60, 45, 0, 0},
      {"offsets_up_and_left", 3, 4, 3, 4, 45, 34, -7, -5},
      {"offsets_down_and_right", 3, 4, 3, 4, 45, 34, 9, 11},
      {"clipped_away_a_black_canvas", 3, 4, 3, 4, 45, 34, 100, 0},
      {"clipped_away_above", 3, 4, 3, 4, 45, 34, 0, -100},
      {"tiny_canvas", 3, 4, 3, 4, 9, 7, -3, -2},
      {"canvas_larger_than_the_resample", 3, 4, 3, 4, 80, 50, 2, 1},
      {"one_pixel_wide_and_high", 1, 60, 1, 45, 1, 1, 0, 0},
      {"stretched_rows", 1, 1, 4, 1, 60, 180, 0, 0},
  };
  for (const auto& r : rules) {
    InStepCase c =
        OnCanvas(Scaled(plain, r.xNum, r.xDen, r.yNum, r.yDen), r.width, r.height, r.x, r.y);
    c.name = r.name;
    cases.push_back(c);
    // Copied after the name is set, so both cases share it and the variant alone keeps them apart.
    // GoogleTest refuses duplicate parameter names.
    InStepCase onTwentyFour = c;
    onTwentyFour.base = Of(1, 24);
    onTwentyFour.depth = 24;
    onTwentyFour.variant = "_on_a_24_bit_base";
    cases.push_back(onTwentyFour);
  }
  return cases;
}

class ScaledInStep : public testing::TestWithParam<InStepCase> {};

TEST_P(ScaledInStep, GivesTheBytesOfTheWholeComposite) {
  const InStepCase& c = GetParam();
  const Bytes base = Write(c.base);
  const Bytes entry = Write(c.entry);
  CompositionRule rule;
  rule.baseName = "base";
  rule.scaleXNum = c.scaleXNum;
  rule.scaleXDen = c.scaleXDen;
  rule.scaleYNum = c.scaleYNum;
  rule.scaleYDen = c.scaleYDen;
  rule.canvasWidth = c.canvasWidth;
  rule.canvasHeight = c.canvasHeight;
  rule.offsetX = c.offsetX;
  rule.offsetY = c.offsetY;
  rule.depthOverride = c.depth;

  ClearFailure();
  Dib whole;
  const bool made =
      RenderScaledWhole(base.data(), base.size(), entry.data(), entry.size(), rule, whole);
  // Read now because the next ClearFailure wipes it. Both routes start from a cleared reason, so
  // neither can inherit one from earlier work.
  const FailureReason wholeReason = RecordedFailure();

  ClearFailure();
  Dib inStep;
  ASSERT_TRUE(CreateDib(32, 3, 3, true, 0x5A, inStep));  // a picture the render replaces
  const InStepRender rendered =
      RenderScaledInStep(base.data(), base.size(), entry.data(), entry.size(), rule, inStep);
  // NotInStep ends the test even for failing cases, so each picture in the table must be one that
  // the stepwise route handles itself.
  ASSERT_NE(rendered, InStepRender::NotInStep);
  // Checked against the table because two routes that failed alike would otherwise agree and hide
  // a broken case.
  EXPECT_EQ(made, !c.fails);
  EXPECT_EQ(rendered == InStepRender::Rendered, made);
  EXPECT_EQ(RecordedFailure(), wholeReason);
  if (!made) {
    // The picture put in beforehand must be gone too, so a failed render cannot leave old pixels
    // in the output.
    EXPECT_FALSE(inStep.block);
    return;
  }
  ASSERT_TRUE(inStep.block);
  // These are assertions that stop the test, since the comparison below takes its length from the
  // whole picture and reads that many bytes from both blocks.
  ASSERT_EQ(DibWidth(inStep), DibWidth(whole));
  ASSERT_EQ(DibHeight(inStep), DibHeight(whole));
  ASSERT_EQ(DibBitsPerPixel(inStep), DibBitsPerPixel(whole));
  ASSERT_EQ(DibImageSize(inStep), DibImageSize(whole));
  // Starts at the beginning of the block, so the headers are compared as well as the pixels,
  // including any row padding.
  EXPECT_EQ(std::memcmp(inStep.block.Bytes(), whole.block.Bytes(),
                        kDibPixelOffset + std::size_t{DibImageSize(whole)}),
            0);
}

INSTANTIATE_TEST_SUITE_P(Pictures, ScaledInStep, testing::ValuesIn(Cases()),
                         kit::NamedBy([](const InStepCase& c) {
                           return kit::NameOf(c.name, c.variant);
                         }));

}  // namespace
}  // namespace vesmar
