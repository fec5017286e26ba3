// The third title's rules as the composition sees them: the virtual entries
// they place (14 mirrored, 15 over base 378) and a vertical scale that
// reaches the picture although the rule reports no match.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "composite/compose_entry.h"
#include "composite/compose_fixture.h"
#include "kit/entry_positions.h"
#include "kit/open_archive.h"
#include "kit/pak_writer.h"

namespace {

using compose_test::PictureOf;
using vesmar::Dib;

class Profile2ComposeTest : public compose_test::ComposeTest {};

using kit::VirtualPosition;

// An archive without names of `count` tiny entries, with `pictures` put at
// the given 1-based numbers.
std::vector<std::uint8_t> NumberedArchive(
    std::uint32_t count, const std::vector<std::pair<std::uint32_t, kit::CzImage>>& pictures) {
  kit::PakPlan plan;
  plan.names = false;
  for (std::uint32_t i = 0; i < count; ++i) {
    plan.entries.push_back(
        compose_test::Entry("", kit::Bytes("not a picture " + std::to_string(i))));
  }
  for (const auto& [number, image] : pictures) plan.entries[number - 1].bytes = kit::WriteCz(image);
  return kit::BuildPak(plan);
}

// Left half red, right half blue; bounds as the numbered rules test them.
kit::CzImage RedBlue(std::uint16_t boundsWidth, std::uint16_t boundsHeight) {
  kit::CzImage image = compose_test::Solid24(8, 4, 255, 0, 0);
  for (int y = 0; y < 4; ++y) {
    for (int x = 4; x < 8; ++x) {
      std::uint8_t* p = image.pixels.data() + (y * 8 + x) * 3;
      p[0] = 0;
      p[2] = 255;
    }
  }
  return compose_test::WithExtension(image, 0, 0, boundsWidth, boundsHeight);
}

bool IsRed(const kit::Picture& picture, int x, int y) {
  const std::uint8_t* p = picture.At(x, y);  // B, G, R
  return p[0] == 0 && p[1] == 0 && p[2] == 255;
}
bool IsBlue(const kit::Picture& picture, int x, int y) {
  const std::uint8_t* p = picture.At(x, y);
  return p[0] == 255 && p[1] == 0 && p[2] == 0;
}

TEST_F(Profile2ComposeTest, VirtualFourteenIsTheBackgroundMirrored) {
  const kit::CzImage image = RedBlue(1280, 720);
  kit::OpenArchive archive("data/bgcg.pak", NumberedArchive(266, {{252, image}}));
  const std::vector<std::uint8_t> bytes = kit::WriteCz(image);

  Dib direct;
  ASSERT_TRUE(Compose(archive, bytes, "252", kit::kPlacedPosition, direct));
  const kit::Picture plain = PictureOf(direct);
  ASSERT_EQ(plain.width, 960);
  ASSERT_EQ(plain.height, 720);
  // 8 x 4 at 3/4 is 6 x 3 in the top-left corner.
  EXPECT_TRUE(IsRed(plain, 0, 0));
  EXPECT_TRUE(IsBlue(plain, 5, 0));

  Dib mirrored;
  ASSERT_TRUE(Compose(archive, bytes, "00252", VirtualPosition(14), mirrored));
  const kit::Picture picture = PictureOf(mirrored);
  ASSERT_EQ(picture.width, 960);
  ASSERT_EQ(picture.height, 720);
  kit::Picture expected = plain;
  kit::MirrorPicture(expected);
  EXPECT_EQ(kit::FirstDifference(expected, picture), "");
  EXPECT_TRUE(IsRed(picture, 959, 0));
}

TEST_F(Profile2ComposeTest, VirtualFifteenIsDrawnOverBase378) {
  // The two candidate bases differ in colour and sit where the -169 offset
  // leaves them on the canvas; the differential is drawn beside them.
  const kit::CzImage clear =
      compose_test::WithExtension(compose_test::Pattern32(4, 4, 0), 300, 0, 1280, 820);
  const kit::CzImage red =
      compose_test::WithExtension(compose_test::Solid24(4, 4, 255, 0, 0), 200, 0, 1280, 820);
  const kit::CzImage blue =
      compose_test::WithExtension(compose_test::Solid24(4, 4, 0, 0, 255), 200, 0, 1280, 820);
  kit::OpenArchive archive("data/charcg.pak",
                           NumberedArchive(1910, {{378, red}, {367, blue}, {535, clear}}));
  const std::vector<std::uint8_t> bytes = kit::WriteCz(clear);

  Dib virtual15;
  ASSERT_TRUE(Compose(archive, bytes, "00535", VirtualPosition(15), virtual15));
  kit::Picture picture = PictureOf(virtual15);
  ASSERT_EQ(picture.width, 960);
  ASSERT_EQ(picture.height, 720);
  EXPECT_TRUE(IsRed(picture, 200 - 169, 0));

  Dib direct;  // the table's own base for 535 is 367
  ASSERT_TRUE(Compose(archive, bytes, "535", kit::kPlacedPosition, direct));
  picture = PictureOf(direct);
  EXPECT_TRUE(IsBlue(picture, 200 - 169, 0));
}

TEST_F(Profile2ComposeTest, BaseThatIsNoPictureFailsTheRequest) {
  const kit::CzImage image = RedBlue(1280, 820);
  kit::OpenArchive archive("data/charcg.pak", NumberedArchive(1910, {{52, image}}));
  const std::vector<std::uint8_t> bytes = kit::WriteCz(image);
  Dib out;
  // 52's base 00043 is a stored entry, but not a picture.
  EXPECT_FALSE(Compose(archive, bytes, "52", kit::kPlacedPosition, out));
  EXPECT_EQ(out.block.Get(), nullptr);
}

TEST_F(Profile2ComposeTest, VerticalScaleOfANonMatchStillReachesThePicture) {
  const kit::CzImage image =
      compose_test::WithExtension(compose_test::Solid24(10, 10, 1, 2, 3), 0, 0);
  kit::PakPlan plan;
  plan.entries.push_back(compose_test::Entry("gm_ba_ball00", kit::WriteCz(image)));
  plan.entries.push_back(compose_test::Entry("gm_cut_bg01", kit::WriteCz(image)));
  kit::OpenArchive archive("data/gm.pak", kit::BuildPak(plan));
  Dib out;
  ASSERT_TRUE(Compose(archive, plan.entries[1].bytes, "gm_cut_bg01", kit::kPlacedPosition, out));
  const kit::Picture picture = PictureOf(out);
  EXPECT_EQ(picture.width, 10);
  EXPECT_EQ(picture.height, 12);
}

TEST_F(Profile2ComposeTest, VirtualThirteenAndTheDirectRequestGetTheirOwnCanvas) {
  const kit::CzImage image =
      compose_test::WithExtension(compose_test::Solid24(320, 120, 9, 8, 7), 0, 0);
  kit::PakPlan plan;
  plan.entries.push_back(compose_test::Entry("tt_tta_bg06", kit::WriteCz(image)));
  kit::OpenArchive archive("data/syscg.pak", kit::BuildPak(plan));
  struct Case {
    std::uint32_t position;
    int width;
    int height;
  };
  for (const Case& c :
       {Case{VirtualPosition(13), 540, 156}, Case{kit::kPlacedPosition, 270, 102}}) {
    Dib out;
    ASSERT_TRUE(Compose(archive, plan.entries[0].bytes, "tt_tta_bg06", c.position, out));
    const kit::Picture picture = PictureOf(out);
    EXPECT_EQ(picture.width, c.width);
    EXPECT_EQ(picture.height, c.height);
  }
}

}  // namespace
