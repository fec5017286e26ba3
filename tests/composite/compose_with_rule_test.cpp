// Rendering once a rule is known: the three paths (entry alone, over its base
// in one placement, over its base at full size then resampled), the request
// kinds, fills, mirror and flip, and the failures that must leave no block.
// Expectations are drawn independently with the reference pictures of the kit.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bitmap/dib.h"
#include "composite/compose_entry.h"
#include "composite/compose_fixture.h"
#include "kit/entry_positions.h"
#include "kit/open_archive.h"
#include "kit/pak_writer.h"
#include "kit/test_names.h"
#include "platform/host_memory.h"

namespace {

using compose_test::Draw;
using compose_test::PictureOf;
using kit::Picture;
using vesmar::CompositionRule;
using vesmar::Dib;

// Checks ComposeWithRule by handing it entries built in memory and comparing the bitmap it returns
// with a picture drawn separately by the kit. A test fills in a CompositionRule, then passes it
// with the entry bytes and a request position to ExpectPicture or ExpectFailure, or to Compose
// when it needs to look at the bitmap itself. Only the base image comes from an archive, which the
// fixture builds on the first composition. Host blocks are counted before and after each test, so
// a result must be released before the test body ends.
constexpr std::uint32_t kPlaced = kit::kPlacedPosition;
constexpr std::uint32_t kUnplaced = kit::kUnplacedPosition;

// Members initialise in declaration order: diffBytes is encoded from diff, so it has to stay below
// it.
class ComposeWithRuleTest : public testing::Test {
 protected:
  // A 16x12 base without extension, and a 32-bit differential whose own
  // offsets put it partly beyond the base's right edge.
  kit::CzImage base = compose_test::Pattern24(16, 12, 1);
  // Six columns starting at 12 cover 12 to 17, so on the 16-wide base the last two fall outside;
  // the clipping tests depend on this.
  kit::CzImage diff = compose_test::WithExtension(compose_test::Pattern32(6, 4, 5), 12, 3);
  std::vector<std::uint8_t> diffBytes = kit::WriteCz(diff);
  std::int64_t liveBefore = vesmar::LiveHostBlocks();

  // Runs while archive_ is still open, so a host block kept by the archive would fail the test
  // just as a leaked bitmap would.
  void TearDown() override { EXPECT_EQ(vesmar::LiveHostBlocks(), liveBefore); }

  // Built on first use and kept for the rest of the test. The base is stored as "base01.cz" while
  // rules name it "base01", so the lookup has to work without the extension.
  kit::OpenArchive& Archive() {
    if (archive_ == nullptr) {
      kit::PakPlan plan;
      plan.entries.push_back(compose_test::Entry("base01.cz", kit::WriteCz(base)));
      // Can be found by name but not decoded, which is a different failure from a base that is
      // absent.
      plan.entries.push_back(compose_test::Entry("broken", kit::Bytes("CZ3 but nothing after it")));
      archive_ = std::make_unique<kit::OpenArchive>("plain.pak", kit::BuildPak(plan));
    }
    return *archive_;
  }

  // The entry goes in straight from memory and need not exist in the archive, so even malformed or
  // empty bytes can be tried.
  bool Compose(const std::vector<std::uint8_t>& entry, std::uint32_t position,
               const CompositionRule& rule, Dib& out) {
    return vesmar::ComposeWithRule(Archive().file.Get(), Archive().index, entry.data(),
                                   static_cast<std::uint32_t>(entry.size()), position, rule, out);
  }

  // Composes and compares with `expected`; the result block is released.
  void ExpectPicture(const std::vector<std::uint8_t>& entry, std::uint32_t position,
                     const CompositionRule& rule, const Picture& expected) {
    // Being local, the block is freed on return, ahead of the count in TearDown. A failed
    // ASSERT_TRUE leaves only this helper, and the calling test carries on.
    Dib out;
    ASSERT_TRUE(Compose(entry, position, rule, out));
    EXPECT_EQ(kit::FirstDifference(expected, PictureOf(out)), "");
  }

  void ExpectFailure(const std::vector<std::uint8_t>& entry, std::uint32_t position,
                     const CompositionRule& rule) {
    Dib out;
    EXPECT_FALSE(Compose(entry, position, rule, out));
    EXPECT_EQ(out.block.Get(), nullptr);
  }

  // Base at its own size with the differential blended over it.
  Picture FullSizeComposite(int bitsPerPixel) {
    // The picture is only as large as the base, so columns 16 and 17 of the differential are lost
    // here, before any resampling.
    Picture composite = kit::BlankPicture(16, 12, bitsPerPixel);
    Draw(composite, base, 0, 0, false);
    Draw(composite, diff, 0, 0, true);
    return composite;
  }

  CompositionRule WithBase() {
    CompositionRule rule;
    rule.baseName = "base01";
    return rule;
  }

 private:
  std::unique_ptr<kit::OpenArchive> archive_;
};

// Path a.

TEST_F(ComposeWithRuleTest, NoRuleConvertsTheEntryAloneAtItsBoundsSize) {
  // A 7x5 picture at (2, 1) within 12x9 bounds: it fills columns 2 to 8 and rows 1 to 5, and the
  // rest stays black. With no rule there is no placement to ignore, so both request kinds must
  // agree.
  const kit::CzImage image =
      compose_test::WithExtension(compose_test::Pattern24(7, 5, 9), 2, 1, 12, 9);
  Picture expected = kit::BlankPicture(12, 9, 24);
  Draw(expected, image, 0, 0, false);
  for (const std::uint32_t position : {kPlaced, kUnplaced}) {
    ExpectPicture(kit::WriteCz(image), position, CompositionRule{}, expected);
  }
}

TEST_F(ComposeWithRuleTest, EntryAloneOnACanvasAtTheRuleOffsets) {
  // The image's own offsets add to the rule's: 2 + 3 = 5 across and 1 - 2 = -1 down, so its top
  // row is cut off.
  const kit::CzImage image = compose_test::WithExtension(compose_test::Pattern24(7, 5, 9), 2, 1);
  CompositionRule rule;
  rule.canvasWidth = 20;
  rule.canvasHeight = 10;
  rule.offsetX = 3;
  rule.offsetY = -2;
  Picture expected = kit::BlankPicture(20, 10, 24);
  Draw(expected, image, 3, -2, false);
  ExpectPicture(kit::WriteCz(image), kPlaced, rule, expected);
}

// 12x8 at 3/4 gives 9x6. One flat colour keeps the expectation independent of how the resampling
// picks or mixes pixels.
TEST_F(ComposeWithRuleTest, ScaleWithoutCanvasSizesTheBitmapFromTheImage) {
  CompositionRule rule;
  rule.scaleXNum = 3;
  rule.scaleXDen = 4;
  ExpectPicture(kit::WriteCz(compose_test::Solid24(12, 8, 10, 20, 30)), kPlaced, rule, [] {
    Picture p = kit::BlankPicture(9, 6, 24);
    kit::FillPicture(p, 0x000A141E, 0, 0, 9, 6);
    return p;
  }());
}

// 10x20 at 3/2 must become 15x30; a vertical scale left at one would give a height of 20.
TEST_F(ComposeWithRuleTest, UnsetVerticalScaleTakesTheHorizontalOne) {
  CompositionRule rule;
  rule.scaleXNum = 3;
  rule.scaleXDen = 2;
  Dib out;
  ASSERT_TRUE(Compose(kit::WriteCz(compose_test::Solid24(10, 20, 1, 2, 3)), kPlaced, rule, out));
  const Picture picture = PictureOf(out);
  EXPECT_EQ(picture.width, 15);
  EXPECT_EQ(picture.height, 30);
}

// Path b.

TEST_F(ComposeWithRuleTest, BaseAndEntryShareOnePlacementOnTheCanvas) {
  // The rule offsets move both images together: the base covers columns -2 to 13 and the
  // differential 10 to 15, so columns 14 and 15 have no base under them.
  CompositionRule rule = WithBase();
  rule.canvasWidth = 24;
  rule.canvasHeight = 14;
  rule.offsetX = -2;
  rule.offsetY = 1;
  Picture expected = kit::BlankPicture(24, 14, 24);
  Draw(expected, base, -2, 1, false);
  Draw(expected, diff, -2, 1, true);  // beyond the base it blends over black
  ExpectPicture(diffBytes, kPlaced, rule, expected);
}

TEST_F(ComposeWithRuleTest, ScaleWithoutCanvasStaysOnePlacement) {
  // A canvas below 1 makes the placement plain whatever the scale.
  CompositionRule rule = WithBase();
  rule.scaleXNum = 1;
  rule.scaleXDen = 2;
  // One dimension below 1 is enough to drop the canvas: the height of 12 is ignored too, and the
  // result is 6 rows high.
  rule.canvasWidth = 0;
  rule.canvasHeight = 12;
  Dib out;
  ASSERT_TRUE(Compose(diffBytes, kPlaced, rule, out));
  const Picture picture = PictureOf(out);
  EXPECT_EQ(picture.width, 8);  // the decoder sized it: 16 at 1/2
  EXPECT_EQ(picture.height, 6);
}

// Path c.

struct ScaledCase {
  const char* label;
  // Zero keeps the 24 bits of the base.
  std::int16_t depthOverride;
  // A vertical scale of 0/0 means unset and follows the horizontal one.
  std::int32_t scaleXNum, scaleXDen, scaleYNum, scaleYDen;
  std::int32_t offsetX, offsetY;
};

// GoogleTest finds this by argument-dependent lookup and prints the label instead of the raw bytes
// of the struct.
void PrintTo(const ScaledCase& c, std::ostream* os) {
  *os << c.label;
}

// WithParamInterface adds the parameter without a second testing::Test base, which TestWithParam
// would bring in beside the fixture's.
class ScaledOntoCanvasTest : public ComposeWithRuleTest,
                             public testing::WithParamInterface<ScaledCase> {};

TEST_P(ScaledOntoCanvasTest, ComposesAtFullSizeThenResamplesIntoAClearedCanvas) {
  const ScaledCase& c = GetParam();
  CompositionRule rule = WithBase();
  rule.canvasWidth = 20;
  rule.canvasHeight = 15;
  rule.scaleXNum = c.scaleXNum;
  rule.scaleXDen = c.scaleXDen;
  rule.scaleYNum = c.scaleYNum;
  rule.scaleYDen = c.scaleYDen;
  rule.offsetX = c.offsetX;
  rule.offsetY = c.offsetY;
  rule.depthOverride = c.depthOverride;
  const int bpp = c.depthOverride == 0 ? 24 : c.depthOverride;
  const int yNum = c.scaleYNum == 0 ? c.scaleXNum : c.scaleYNum;
  const int yDen = c.scaleYDen == 0 ? c.scaleXDen : c.scaleYDen;
  Picture expected = kit::BlankPicture(20, 15, bpp);
  // Offsets are scaled along with the size, each division truncating toward zero. At 3/4 with
  // offsets (4, -3), the 16x12 composite becomes 12x9 at (3, -2).
  kit::ResampleInto(FullSizeComposite(bpp), expected, c.offsetX * c.scaleXNum / c.scaleXDen,
                    c.offsetY * yNum / yDen, 16 * c.scaleXNum / c.scaleXDen, 12 * yNum / yDen);
  // The canvas block is handed out full of stale bytes, as a heap that
  // recycles blocks would: whatever the resample leaves must still be black.
  {
    // Exactly the size of the canvas bitmap, so that an allocator reusing blocks by size can hand
    // this one back. The enclosing braces free it before the composition starts.
    const std::size_t canvasBlock =
        vesmar::kDibPixelOffset + static_cast<std::size_t>(vesmar::DibStride(20, bpp)) * 15;
    vesmar::HostBlock stale = vesmar::HostBlock::Allocate(canvasBlock);
    ASSERT_TRUE(stale);
    std::memset(stale.Bytes(), 0xA5, canvasBlock);
  }
  ExpectPicture(diffBytes, kPlaced, rule, expected);
}

// At 5/4 the 16x12 composite becomes 20x15, exactly the canvas. An offset of 1 then scales to 5/4
// = 1 and uncovers one column or row, while 6/4 at -1 gives 24x18 and overlaps all four edges.
// These cases sit on both sides of the point where the resample leaves nothing of the canvas to
// clear.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScaledOntoCanvasTest,
    testing::Values(ScaledCase{"y -9/4 truncates to -2", 0, 3, 4, 0, 0, 4, -3},
                    ScaledCase{"24-bit base lifted to 32 bits", 32, 3, 4, 0, 0, 4, -3},
                    ScaledCase{"its own vertical scale", 0, 3, 4, 1, 2, -5, 6},
                    ScaledCase{"enlarged past the canvas", 0, 5, 4, 0, 0, -1, -1},
                    ScaledCase{"2/2 is a scale, not plain", 0, 2, 2, 0, 0, -2, 1},
                    ScaledCase{"32 bits covering the canvas exactly", 32, 5, 4, 0, 0, 0, 0},
                    ScaledCase{"32 bits past every edge", 32, 6, 4, 0, 0, -1, -1},
                    ScaledCase{"32 bits one column short", 32, 5, 4, 0, 0, 1, 0},
                    ScaledCase{"32 bits one row short", 32, 5, 4, 0, 0, 0, 1}),
    kit::NamedBy([](const ScaledCase& c) { return std::string(c.label); }));

TEST_F(ComposeWithRuleTest, TwoOverTwoClipsTheEntryToTheBaseUnlikeOnePlacement) {
  // The differential reaches past the base's right edge: composed at full
  // size it is cut there, placed on the canvas directly it is not.
  CompositionRule plain = WithBase();
  plain.canvasWidth = 24;
  plain.canvasHeight = 14;
  CompositionRule scaled = plain;
  // The ratio is still one, but the rule is judged by its terms, not by their quotient, so this
  // goes through the full-size composite.
  scaled.scaleXNum = scaled.scaleXDen = 2;
  Dib a, b;
  ASSERT_TRUE(Compose(diffBytes, kPlaced, plain, a));
  ASSERT_TRUE(Compose(diffBytes, kPlaced, scaled, b));
  const Picture pa = PictureOf(a), pb = PictureOf(b);
  int beyondPlain = 0, beyondScaled = 0;
  for (int y = 0; y < 14; ++y) {
    // Starts at the first column past the base, where only the differential can have left colour.
    for (int x = 16; x < 24; ++x) {
      for (int c = 0; c < 3; ++c) {
        beyondPlain += pa.At(x, y)[c];
        beyondScaled += pb.At(x, y)[c];
      }
    }
  }
  EXPECT_GT(beyondPlain, 0);
  EXPECT_EQ(beyondScaled, 0);
}

TEST_F(ComposeWithRuleTest, ResampleClippedAwaySucceedsWithABlackCanvas) {
  CompositionRule rule = WithBase();
  rule.canvasWidth = 20;
  rule.canvasHeight = 15;
  rule.scaleXNum = 3;
  rule.scaleXDen = 4;
  // Scales to 750, far beyond the 20 columns. Having nothing to draw at this stage counts as
  // success, unlike an entry that misses its base.
  rule.offsetX = 1000;
  ExpectPicture(diffBytes, kPlaced, rule, kit::BlankPicture(20, 15, 24));
}

// Request kinds, fills, mirror and flip.

TEST_F(ComposeWithRuleTest, UnplacedRequestIgnoresCanvasScaleAndOffsetsButKeepsTheRest) {
  CompositionRule rule = WithBase();
  // The size is ignored for this request but the minus sign is not: the result stays 16x12 and is
  // still mirrored.
  rule.canvasWidth = -960;
  rule.canvasHeight = 720;
  rule.scaleXNum = 3;
  rule.scaleXDen = 4;
  rule.offsetX = -30;
  rule.offsetY = 122;
  rule.fillRects[0] = {0x00FF8040, 1, 1, 3, 2};
  rule.depthOverride = 32;
  Picture expected = FullSizeComposite(32);
  // Fill coordinates apply to the 16x12 picture unscaled, and before the mirror moves them.
  kit::FillPicture(expected, 0x00FF8040, 1, 1, 3, 2);
  kit::MirrorPicture(expected);
  ExpectPicture(diffBytes, kUnplaced, rule, expected);
}

struct LayoutCase {
  const char* label;
  // A negative width asks for a mirror and a negative height for a flip; the canvas takes the
  // absolute values.
  std::int32_t canvasWidth, canvasHeight;
  std::int32_t scaleNum, scaleDen;
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
  *os << c.label;
}

class FillsThenMirrorTest : public ComposeWithRuleTest,
                            public testing::WithParamInterface<LayoutCase> {};

TEST_P(FillsThenMirrorTest, FillsComeFirstInOrderThenMirrorThenFlip) {
  const LayoutCase& c = GetParam();
  CompositionRule rule = WithBase();
  rule.canvasWidth = c.canvasWidth;
  rule.canvasHeight = c.canvasHeight;
  rule.scaleXNum = c.scaleNum;
  rule.scaleXDen = c.scaleDen;
  // Clipped to columns 0 to 4. The second fill starts at column 3, so the two overlap at columns 3
  // and 4 of row 2, where the later one must win.
  rule.fillRects[0] = {0x11223344, -2, 0, 7, 3};
  rule.fillRects[1] = {0xAABBCCDD, 3, 2, 4, 40};  // over the first, clipped below
  const int width = c.canvasWidth < 0 ? -c.canvasWidth : c.canvasWidth;
  const int height = c.canvasHeight < 0 ? -c.canvasHeight : c.canvasHeight;
  Picture expected = kit::BlankPicture(width, height, 24);
  // At 1/1 the differential may reach past the base on the canvas; the full-size composite of the
  // other branch would cut it there.
  if (c.scaleNum == c.scaleDen && c.scaleNum == 1) {
    Draw(expected, base, 0, 0, false);
    Draw(expected, diff, 0, 0, true);
  } else {
    kit::ResampleInto(FullSizeComposite(24), expected, 0, 0, 16 * c.scaleNum / c.scaleDen,
                      12 * c.scaleNum / c.scaleDen);
  }
  kit::FillPicture(expected, 0x11223344, -2, 0, 7, 3);
  kit::FillPicture(expected, 0xAABBCCDD, 3, 2, 4, 40);
  // The whole canvas is reversed, not just the drawn part: on 23 columns, a fill at columns 0 to 4
  // ends up at 18 to 22.
  if (c.canvasWidth < 0) kit::MirrorPicture(expected);
  if (c.canvasHeight < 0) kit::FlipPicture(expected);
  ExpectPicture(diffBytes, kPlaced, rule, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, FillsThenMirrorTest,
                         testing::Values(LayoutCase{"mirror", -23, 14, 1, 1},
                                         LayoutCase{"flip", 23, -14, 1, 1},
                                         LayoutCase{"both", -23, -13, 1, 1},
                                         LayoutCase{"neither", 23, 14, 1, 1},
                                         LayoutCase{"mirror after resample", -23, 14, 3, 4}),
                         kit::NamedBy([](const LayoutCase& c) { return std::string(c.label); }));

TEST_F(ComposeWithRuleTest, EmptyFillsAreSkipped) {
  CompositionRule rule;
  // White would stand out on the pattern if a zero width or a negative height were drawn after
  // all.
  rule.fillRects[0] = {0xFFFFFFFF, 0, 0, 0, 5};
  rule.fillRects[1] = {0xFFFFFFFF, 0, 0, 5, -1};
  Picture expected = kit::BlankPicture(16, 12, 24);
  Draw(expected, base, 0, 0, false);
  ExpectPicture(kit::WriteCz(base), kPlaced, rule, expected);
}

// Failures: nothing handed out, nothing left alive (checked in TearDown).

TEST_F(ComposeWithRuleTest, MissingBaseFailsRatherThanDrawingTheEntryAlone) {
  CompositionRule rule;
  rule.baseName = "nosuchbase";
  ExpectFailure(diffBytes, kPlaced, rule);
  ExpectFailure(diffBytes, kUnplaced, rule);
  // With a canvas and a scale the same rule takes the resampling path, which has to refuse the
  // missing base as well.
  rule.canvasWidth = 20;
  rule.canvasHeight = 15;
  rule.scaleXNum = 3;
  rule.scaleXDen = 4;
  ExpectFailure(diffBytes, kPlaced, rule);
}

TEST_F(ComposeWithRuleTest, UndecodableBaseFails) {
  CompositionRule rule;
  rule.baseName = "broken";
  ExpectFailure(diffBytes, kPlaced, rule);
}

TEST_F(ComposeWithRuleTest, EntryThatCannotBeDrawnOverTheBaseFails) {
  // Puts the differential wholly outside the base, which is an error both in one placement and at
  // full size.
  const auto outside = kit::WriteCz(compose_test::WithExtension(diff, 60000, 3));
  CompositionRule rule = WithBase();
  ExpectFailure(outside, kPlaced, rule);
  rule.canvasWidth = 20;
  rule.canvasHeight = 15;
  rule.scaleXNum = 3;
  rule.scaleXDen = 4;
  ExpectFailure(outside, kPlaced, rule);
  ExpectFailure(kit::Bytes("not an image at all"), kPlaced, CompositionRule{});
  // An empty vector passes a size of 0 and possibly a null pointer.
  ExpectFailure({}, kPlaced, CompositionRule{});
}

TEST_F(ComposeWithRuleTest, CanvasThatCannotBeMadeFailsTheScaledPath) {
  CompositionRule rule = WithBase();
  rule.canvasWidth = 20001;
  rule.canvasHeight = 15;
  rule.scaleXNum = 3;
  rule.scaleXDen = 4;
  ExpectFailure(diffBytes, kPlaced, rule);
  // Every allocation failing in turn, until the request needs no more.
  rule.canvasWidth = 20;
  // Opens the archive beforehand, so that building it cannot run into the forced failures below.
  Archive();
  bool succeeded = false;
  // Each round lets one more allocation through, so the failure moves one step further into the
  // composition. The limit of 20 only stops the loop if it never succeeds.
  for (std::int64_t allowed = 0; allowed < 20 && !succeeded; ++allowed) {
    vesmar::SetHostAllocFailureAfter(allowed);
    Dib out;
    succeeded = Compose(diffBytes, kPlaced, rule, out);
    vesmar::SetHostAllocFailureAfter(-1);
    EXPECT_EQ(out.block.Get() != nullptr, succeeded);
    // The result is still held here, so success accounts for exactly one extra block and failure
    // for none.
    EXPECT_EQ(vesmar::LiveHostBlocks(), liveBefore + (succeeded ? 1 : 0));
  }
  EXPECT_TRUE(succeeded);
}

// Has to come back as an ordinary failure, even with neither base nor canvas, instead of reaching
// a division.
TEST_F(ComposeWithRuleTest, ZeroDenominatorIsRefused) {
  CompositionRule rule;
  rule.scaleXDen = 0;
  ExpectFailure(diffBytes, kPlaced, rule);
}

}  // namespace
