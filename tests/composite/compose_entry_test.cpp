// The conversion of one entry as GetFile asks for it: the entry name limit,
// conversion without a rule, the two mosaics and the mosaic's fallback to the
// source entry. Rule-driven pictures are tested with the rule tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "composite/compose_entry.h"
#include "composite/compose_fixture.h"
#include "kit/entry_positions.h"
#include "kit/open_archive.h"
#include "kit/pak_writer.h"

namespace {

using compose_test::Draw;
using compose_test::PictureOf;
using kit::Picture;
using vesmar::Dib;

constexpr std::uint32_t kPlaced = kit::kPlacedPosition;
using kit::VirtualPosition;

class ComposeEntryTest : public compose_test::ComposeTest {};

TEST_F(ComposeEntryTest, WithoutARuleTheEntryIsConvertedAloneForBothRequests) {
  // The 5x4 picture carries its own offset (3, 1) and canvas size 10x6, so the result is expected
  // to be 10x6 and not 5x4.
  const kit::CzImage image =
      compose_test::WithExtension(compose_test::Pattern32(5, 4, 2), 3, 1, 10, 6);
  kit::PakPlan plan;
  plan.entries.push_back(compose_test::Entry("pic01", kit::WriteCz(image)));
  kit::OpenArchive archive("plain.pak", kit::BuildPak(plan));
  Picture expected = kit::BlankPicture(10, 6, 32);
  Draw(expected, image, 0, 0, false);
  for (const std::uint32_t position : {kPlaced, kit::kUnplacedPosition}) {
    // A new Dib for each request keeps the second check from passing on the first one's picture.
    Dib out;
    ASSERT_TRUE(Compose(archive, plan.entries[0].bytes, "pic01", position, out));
    EXPECT_EQ(kit::FirstDifference(expected, PictureOf(out)), "");
  }
}

TEST_F(ComposeEntryTest, EntryNamesMustFitTheNameBuffer) {
  kit::PakPlan plan;
  plan.entries.push_back(
      compose_test::Entry("pic01", kit::WriteCz(compose_test::Solid24(2, 2, 1, 2, 3))));
  kit::OpenArchive archive("plain.pak", kit::BuildPak(plan));
  Dib out;
  // The buffer also holds the terminating zero, so the longest name has one character less than
  // its size. No entry has this name; the conversion still succeeds because the picture bytes are
  // passed in directly.
  const std::string longest(vesmar::kNameBufferSize - 1, 'n');
  EXPECT_TRUE(Compose(archive, plan.entries[0].bytes, longest.c_str(), kPlaced, out));
  const std::string tooLong(vesmar::kNameBufferSize, 'n');
  EXPECT_FALSE(Compose(archive, plan.entries[0].bytes, tooLong.c_str(), kPlaced, out));
  // The successful call above left a picture in out, so this also checks that a refused call drops
  // the earlier result.
  EXPECT_EQ(out.block.Get(), nullptr);
  EXPECT_FALSE(Compose(archive, plan.entries[0].bytes, nullptr, kPlaced, out));
}

// Mosaics: four tiles, each drawn at 3/8 at its quarter's corner.

struct Tile {
  const char* name;
  std::uint8_t r, g, b;
};

// Entries keep the order of the tiles, so the tests can use plan.entries[i] for tile i. The
// extension is added only when an offset is not zero.
kit::PakPlan MosaicArchive(const std::vector<Tile>& tiles, std::uint16_t width,
                           std::uint16_t height, std::uint16_t offsetX = 0,
                           std::uint16_t offsetY = 0) {
  kit::PakPlan plan;
  for (const Tile& tile : tiles) {
    kit::CzImage image = compose_test::Solid24(width, height, tile.r, tile.g, tile.b);
    if (offsetX != 0 || offsetY != 0) image = compose_test::WithExtension(image, offsetX, offsetY);
    plan.entries.push_back(compose_test::Entry(tile.name, kit::WriteCz(image)));
  }
  return plan;
}

// Packs the channels as 0xRRGGBB; 200, 10, 10 becomes 0xC80A0A.
std::uint32_t Color(const Tile& tile) {
  return (static_cast<std::uint32_t>(tile.r) << 16) | (tile.g << 8) | tile.b;
}

// The order runs down the columns: top left, bottom left, top right, bottom right. The expected
// pictures index the tiles by it.
const std::vector<Tile> kFirstSet = {
    {"fly01", 200, 10, 10}, {"fly02", 10, 200, 10}, {"fly03", 10, 10, 200}, {"fly04", 90, 90, 90}};
const std::vector<Tile> kSecondSet = {
    {"fly05", 1, 2, 3}, {"fly06", 4, 5, 6}, {"fly07", 7, 8, 9}, {"fly08", 11, 12, 13}};

TEST_F(ComposeEntryTest, FullSizeTilesFillTheCanvasQuarters) {
  const kit::PakPlan plan = MosaicArchive(kFirstSet, 1280, 960);
  kit::OpenArchive archive("plain.pak", kit::BuildPak(plan));
  // A 1280x960 tile at 3/8 is 480x360, exactly a quarter of the 960x720 canvas, so no background
  // is left.
  Picture expected = kit::BlankPicture(960, 720, 24);
  kit::FillPicture(expected, Color(kFirstSet[0]), 0, 0, 480, 360);
  kit::FillPicture(expected, Color(kFirstSet[1]), 0, 360, 480, 360);
  kit::FillPicture(expected, Color(kFirstSet[2]), 480, 0, 480, 360);
  kit::FillPicture(expected, Color(kFirstSet[3]), 480, 360, 480, 360);
  Dib out;
  ASSERT_TRUE(Compose(archive, plan.entries[0].bytes, "fly01", VirtualPosition(11), out));
  EXPECT_EQ(kit::FirstDifference(expected, PictureOf(out)), "");
}

TEST_F(ComposeEntryTest, TwelveTakesTheSecondSetOfTiles) {
  std::vector<Tile> tiles = kFirstSet;
  // Both sets are in the archive, so taking the wrong one would show as wrong colours instead of a
  // missing tile. The second set follows the first four, which makes fly05 entry 4.
  tiles.insert(tiles.end(), kSecondSet.begin(), kSecondSet.end());
  const kit::PakPlan plan = MosaicArchive(tiles, 8, 8);
  kit::OpenArchive archive("plain.pak", kit::BuildPak(plan));
  Picture expected = kit::BlankPicture(960, 720, 24);
  kit::FillPicture(expected, Color(kSecondSet[0]), 0, 0, 3, 3);
  kit::FillPicture(expected, Color(kSecondSet[1]), 0, 360, 3, 3);
  kit::FillPicture(expected, Color(kSecondSet[2]), 480, 0, 3, 3);
  kit::FillPicture(expected, Color(kSecondSet[3]), 480, 360, 3, 3);
  Dib out;
  ASSERT_TRUE(Compose(archive, plan.entries[4].bytes, "fly05", VirtualPosition(12), out));
  EXPECT_EQ(kit::FirstDifference(expected, PictureOf(out)), "");
}

TEST_F(ComposeEntryTest, SmallTilesLeaveTheRestOfTheCanvasBlack) {
  // 8x8 tiles moved by their own offsets (16, 8): at 3/8 each covers 3x3
  // pixels at its quarter's corner plus (6, 3).
  const kit::PakPlan plan = MosaicArchive(kFirstSet, 8, 8, 16, 8);
  kit::OpenArchive archive("plain.pak", kit::BuildPak(plan));
  Picture expected = kit::BlankPicture(960, 720, 24);
  // The offset shrinks along with the tile: 16 * 3/8 = 6 and 8 * 3/8 = 3. The quarter corners at
  // 480 and 360 are not scaled again, hence 486 and 363.
  kit::FillPicture(expected, Color(kFirstSet[0]), 6, 3, 3, 3);
  kit::FillPicture(expected, Color(kFirstSet[1]), 6, 363, 3, 3);
  kit::FillPicture(expected, Color(kFirstSet[2]), 486, 3, 3, 3);
  kit::FillPicture(expected, Color(kFirstSet[3]), 486, 363, 3, 3);
  Dib out;
  ASSERT_TRUE(Compose(archive, plan.entries[0].bytes, "fly01", VirtualPosition(11), out));
  EXPECT_EQ(kit::FirstDifference(expected, PictureOf(out)), "");
}

TEST_F(ComposeEntryTest, MosaicWithAMissingTileFallsBackToTheSourceEntry) {
  std::vector<Tile> tiles = kFirstSet;
  tiles.erase(tiles.begin() + 2);  // no fly03
  const kit::PakPlan plan = MosaicArchive(tiles, 8, 8);
  kit::OpenArchive archive("plain.pak", kit::BuildPak(plan));
  // The fallback still counts as success and gives the source entry at its own 8x8 size, with
  // neither the 3/8 scale nor the canvas.
  Picture expected = kit::BlankPicture(8, 8, 24);
  kit::FillPicture(expected, Color(kFirstSet[0]), 0, 0, 8, 8);
  Dib out;
  ASSERT_TRUE(Compose(archive, plan.entries[0].bytes, "fly01", VirtualPosition(11), out));
  EXPECT_EQ(kit::FirstDifference(expected, PictureOf(out)), "");
}

TEST_F(ComposeEntryTest, MosaicWithATileThatCannotBeDrawnFallsBack) {
  kit::PakPlan plan = MosaicArchive(kFirstSet, 8, 8);
  // The entry is still found by its name, but its content can't be decoded. It must be replaced
  // before BuildPak, which packs the plan.
  plan.entries[3].bytes = kit::Bytes("CZ0 not really");
  kit::OpenArchive archive("plain.pak", kit::BuildPak(plan));
  Dib out;
  ASSERT_TRUE(Compose(archive, plan.entries[0].bytes, "fly01", VirtualPosition(11), out));
  // Width 8 instead of 960 shows that the three good tiles are not returned as a partial mosaic.
  EXPECT_EQ(PictureOf(out).width, 8);
}

TEST_F(ComposeEntryTest, OnlyVirtualElevenAndTwelveAreMosaics) {
  const kit::PakPlan plan = MosaicArchive(kFirstSet, 8, 8);
  kit::OpenArchive archive("plain.pak", kit::BuildPak(plan));
  // All four tiles are present, so a mosaic would be possible; only the number decides. 10 and 13
  // are the direct neighbours of the two mosaic numbers.
  for (const std::uint32_t number : {0u, 10u, 13u}) {
    Dib out;
    ASSERT_TRUE(Compose(archive, plan.entries[0].bytes, "fly01", VirtualPosition(number), out));
    EXPECT_EQ(PictureOf(out).width, 8) << number;
  }
}

}  // namespace
