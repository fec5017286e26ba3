// Whole conversions driven by the titles' rule tables: archives built so a
// title recognises them, entries whose headers carry the bounds, offsets and
// tail values the rules read, and pictures checked byte for byte against
// reference drawings of what the rule asks for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "composite/compose_entry.h"
#include "composite/compose_fixture.h"
#include "composite/virtual_entry.h"
#include "kit/entry_positions.h"
#include "kit/open_archive.h"
#include "kit/pak_writer.h"

namespace {

using compose_test::Draw;
using compose_test::DrawScaled;
using compose_test::Entry;
using compose_test::PictureOf;
using kit::Picture;
using vesmar::Dib;

constexpr std::uint32_t kPlaced = kit::kPlacedPosition;
constexpr std::uint32_t kUnplaced = kit::kUnplacedPosition;

class RuleDrivenComposeTest : public testing::Test {
 protected:
  std::int64_t liveBefore = vesmar::LiveHostBlocks();
  void TearDown() override { EXPECT_EQ(vesmar::LiveHostBlocks(), liveBefore); }

  static Picture Compose(const kit::OpenArchive& archive, const std::vector<std::uint8_t>& entry,
                         const char* name, std::uint32_t position) {
    Dib out;
    if (!vesmar::ComposeEntry(archive.path.c_str(), archive.file.Get(), archive.index, entry.data(),
                              static_cast<std::uint32_t>(entry.size()), name, position, out)) {
      ADD_FAILURE() << "composition of " << name << " failed";
      return {};
    }
    return PictureOf(out);
  }

  static Picture RenderVirtual(const kit::OpenArchive& archive, std::uint32_t number) {
    Dib out;
    if (!vesmar::RenderVirtualEntry(archive.path.c_str(), archive.file.Get(),
                                    kit::VirtualPosition(static_cast<std::int32_t>(number)), out)) {
      ADD_FAILURE() << "virtual entry " << number << " failed";
      return {};
    }
    return PictureOf(out);
  }
};

// First title, event picture: base "fgay05a", and for 1280x960 bounds a
// 960x720 canvas at 3/4, so base and differential are composed at full size
// and then resampled.
TEST_F(RuleDrivenComposeTest, EventPictureOverItsBaseResampledToTheCanvas) {
  const kit::CzImage base = compose_test::Pattern24(1280, 960, 3);
  const kit::CzImage diff =
      compose_test::WithExtension(compose_test::Pattern32(40, 30, 1), 600, 400, 1280, 960);
  kit::PakPlan plan;
  plan.entries.push_back(Entry("fgay02b", kit::WriteCz(compose_test::Solid24(2, 2, 0, 0, 0))));
  plan.entries.push_back(Entry("fgay05a", kit::WriteCz(base)));
  plan.entries.push_back(Entry("fgay05c", kit::WriteCz(diff)));
  kit::OpenArchive archive("EventCG/ev.pak", kit::BuildPak(plan));

  Picture composite = kit::BlankPicture(1280, 960, 24);
  Draw(composite, base, 0, 0, false);
  Draw(composite, diff, 0, 0, true);
  Picture expected = kit::BlankPicture(960, 720, 24);
  kit::ResampleInto(composite, expected, 0, 0, 960, 720);
  EXPECT_EQ(kit::FirstDifference(expected,
                                 Compose(archive, plan.entries[2].bytes, "fgay05c.cz", kPlaced)),
            "");
  // At its own size the composite is returned as composed.
  EXPECT_EQ(kit::FirstDifference(composite,
                                 Compose(archive, plan.entries[2].bytes, "FGAY05C", kUnplaced)),
            "");
}

TEST_F(RuleDrivenComposeTest, EventPictureWithOtherBoundsGetsItsBaseOnly) {
  const kit::CzImage base = compose_test::Pattern24(64, 48, 3);
  const kit::CzImage diff =
      compose_test::WithExtension(compose_test::Pattern32(20, 10, 1), 30, 20, 1280, 720);
  kit::PakPlan plan;
  plan.entries.push_back(Entry("fgay02b", kit::WriteCz(compose_test::Solid24(2, 2, 0, 0, 0))));
  plan.entries.push_back(Entry("fgay05a", kit::WriteCz(base)));
  kit::OpenArchive archive("eventcg.pak", kit::BuildPak(plan));
  Picture expected = kit::BlankPicture(64, 48, 24);
  Draw(expected, base, 0, 0, false);
  Draw(expected, diff, 0, 0, true);
  EXPECT_EQ(
      kit::FirstDifference(expected, Compose(archive, kit::WriteCz(diff), "fgay05b", kPlaced)), "");
}

TEST_F(RuleDrivenComposeTest, ArchivePathIsMatchedInFullHoweverLong) {
  // The kind name sits well past 260 characters into the path.
  const kit::CzImage base = compose_test::Pattern24(64, 48, 3);
  const kit::CzImage diff =
      compose_test::WithExtension(compose_test::Pattern32(20, 10, 1), 30, 20, 1280, 720);
  kit::PakPlan plan;
  plan.entries.push_back(Entry("fgay02b", kit::WriteCz(compose_test::Solid24(2, 2, 0, 0, 0))));
  plan.entries.push_back(Entry("fgay05a", kit::WriteCz(base)));
  const std::string folders = std::string(150, 'a') + "/" + std::string(150, 'b') + "/";
  kit::OpenArchive archive(folders + "EventCG.pak", kit::BuildPak(plan));
  ASSERT_GT(archive.path.size(), 300u);
  Picture expected = kit::BlankPicture(64, 48, 24);
  Draw(expected, base, 0, 0, false);
  Draw(expected, diff, 0, 0, true);
  EXPECT_EQ(
      kit::FirstDifference(expected, Compose(archive, kit::WriteCz(diff), "fgay05b", kPlaced)), "");
}

TEST_F(RuleDrivenComposeTest, EventPictureWhoseBaseIsMissingFails) {
  const kit::CzImage diff =
      compose_test::WithExtension(compose_test::Pattern32(20, 10, 1), 30, 20, 1280, 720);
  kit::PakPlan plan;
  plan.entries.push_back(Entry("fgay02b", kit::WriteCz(compose_test::Solid24(2, 2, 0, 0, 0))));
  kit::OpenArchive archive("eventcg.pak", kit::BuildPak(plan));
  const std::vector<std::uint8_t> bytes = kit::WriteCz(diff);
  Dib out;
  EXPECT_FALSE(vesmar::ComposeEntry(archive.path.c_str(), archive.file.Get(), archive.index,
                                    bytes.data(), static_cast<std::uint32_t>(bytes.size()),
                                    "fgay05c", kPlaced, out));
  EXPECT_EQ(out.block.Get(), nullptr);
}

// First title, the tall "tate_all" picture as virtual entry 4: a 960x720
// window at 3/4, moved up by 960 source rows.
TEST_F(RuleDrivenComposeTest, VirtualWindowOntoATallPicture) {
  const kit::CzImage tall = compose_test::WithExtension(compose_test::Pattern24(40, 1600, 2), 0, 0);
  kit::PakPlan plan;
  plan.entries.push_back(Entry("bg001ks", kit::WriteCz(compose_test::Solid24(2, 2, 0, 0, 0))));
  plan.entries.push_back(Entry("tate_all", kit::WriteCz(tall)));
  kit::OpenArchive archive("bgcg.pak", kit::BuildPak(plan));
  Picture expected = kit::BlankPicture(960, 720, 24);
  DrawScaled(expected, tall, 0, -960, 3, 4, 3, 4, false);
  EXPECT_EQ(kit::FirstDifference(expected, RenderVirtual(archive, 4)), "");
  // Asked for directly the entry has no rule and keeps its own size.
  EXPECT_EQ(Compose(archive, plan.entries[1].bytes, "tate_all", kPlaced).height, 1600);
}

// Third title, numbered backgrounds: entry 252 at 3/4 on a 960x720 canvas,
// mirrored left-right when asked for as virtual entry 14.
TEST_F(RuleDrivenComposeTest, NumberedBackgroundMirroredAsVirtualEntry) {
  const kit::CzImage image =
      compose_test::WithExtension(compose_test::Pattern24(200, 100, 6), 20, 10, 1280, 720);
  kit::PakPlan plan = kit::ManyEntries(266, false);
  plan.entries[251].bytes = kit::WriteCz(image);
  kit::OpenArchive archive("BGCG.pak", kit::BuildPak(plan));
  Picture expected = kit::BlankPicture(960, 720, 24);
  DrawScaled(expected, image, 0, 0, 3, 4, 3, 4, false);
  EXPECT_EQ(
      kit::FirstDifference(expected, Compose(archive, plan.entries[251].bytes, "252", kPlaced)),
      "");
  kit::MirrorPicture(expected);
  EXPECT_EQ(kit::FirstDifference(expected, RenderVirtual(archive, 14)), "");
}

// Third title, numbered character pictures as virtual entry 15: base 378
// under "00535", canvas 960x720, offset x -169 and y from the tail value.
TEST_F(RuleDrivenComposeTest, NumberedCharacterOverItsBaseAsVirtualEntry) {
  const kit::CzImage base =
      compose_test::WithExtension(compose_test::Pattern24(300, 200, 8), 200, 100);
  kit::CzImage diff =
      compose_test::WithExtension(compose_test::Pattern32(50, 40, 4), 250, 150, 1280, 820);
  diff.headerLength = 36;
  diff.tailValue = 850;  // offset y 850 - 820 = 30
  kit::PakPlan plan = kit::ManyEntries(1910, false);
  plan.entries[377].bytes = kit::WriteCz(base);
  plan.entries[534].bytes = kit::WriteCz(diff);
  kit::OpenArchive archive("data/charcg.pak", kit::BuildPak(plan));
  Picture expected = kit::BlankPicture(960, 720, 24);
  Draw(expected, base, -169, 30, false);
  Draw(expected, diff, -169, 30, true);
  EXPECT_EQ(kit::FirstDifference(expected, RenderVirtual(archive, 15)), "");
}

// Third title, title screens: 3/4 on a 960x720 canvas, then two white fills.
TEST_F(RuleDrivenComposeTest, TitleScreenGetsItsWhiteFillsAfterScaling) {
  const kit::CzImage image =
      compose_test::WithExtension(compose_test::Pattern24(1280, 720, 5), 0, 0, 1280, 720);
  kit::PakPlan plan;
  plan.entries.push_back(Entry("tt_tta_bg06", kit::WriteCz(compose_test::Solid24(2, 2, 0, 0, 0))));
  plan.entries.push_back(Entry("title03", kit::WriteCz(image)));
  kit::OpenArchive archive("syscg.pak", kit::BuildPak(plan));
  Picture expected = kit::BlankPicture(960, 720, 24);
  DrawScaled(expected, image, 0, 0, 3, 4, 3, 4, false);
  kit::FillPicture(expected, 0xFFFFFFFF, 0, 540, 960, 180);
  kit::FillPicture(expected, 0xFFFFFFFF, 710, 500, 250, 40);
  EXPECT_EQ(
      kit::FirstDifference(expected, Compose(archive, plan.entries[1].bytes, "title03", kPlaced)),
      "");
}

// Third title, "gm_cut_bg*": the row sets only the vertical scale, so no
// rule matches, yet the scale it left behind still shapes the picture.
TEST_F(RuleDrivenComposeTest, VerticalScaleLeftByAnUnmatchedRuleStillApplies) {
  const kit::CzImage image = compose_test::WithExtension(compose_test::Pattern24(30, 20, 7), 0, 0);
  kit::PakPlan plan;
  plan.entries.push_back(Entry("gm_ba_ball00", kit::WriteCz(compose_test::Solid24(2, 2, 0, 0, 0))));
  plan.entries.push_back(Entry("gm_cut_bg01", kit::WriteCz(image)));
  kit::OpenArchive archive("gm/gm.pak", kit::BuildPak(plan));
  Picture expected = kit::BlankPicture(30, 24, 24);
  DrawScaled(expected, image, 0, 0, 1, 1, 6, 5, false);
  EXPECT_EQ(kit::FirstDifference(expected,
                                 Compose(archive, plan.entries[1].bytes, "gm_cut_bg01", kPlaced)),
            "");
  // At its own size the scale is dropped with the rest of the layout.
  EXPECT_EQ(Compose(archive, plan.entries[1].bytes, "gm_cut_bg01", kUnplaced).height, 20);
}

}  // namespace
