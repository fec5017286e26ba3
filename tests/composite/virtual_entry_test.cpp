// Virtual entries: when GetFileInfo offers one, and what GetFile renders for
// it (solid pictures without touching the archive, or the source entry sent
// through the conversion; never the raw bytes of anything).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "composite/compose_entry.h"
#include "composite/compose_fixture.h"
#include "composite/virtual_entry.h"
#include "kit/entry_positions.h"
#include "kit/open_archive.h"
#include "kit/pak_writer.h"
#include "kit/test_names.h"

namespace {

using compose_test::PictureOf;
using kit::Picture;
using vesmar::Dib;

// Gives every entry the same small valid picture. Tests that care about the content replace the
// bytes afterwards by index, so the order of the names matters.
kit::PakPlan Named(const std::vector<std::string>& names) {
  kit::PakPlan plan;
  for (const std::string& name : names) {
    plan.entries.push_back(
        compose_test::Entry(name, kit::WriteCz(compose_test::Solid24(4, 3, 9, 8, 7))));
  }
  return plan;
}

// One lookup and its expected answer. A refused lookup is expected to report position 0 and a null
// name.
struct LookUpCase {
  const char* requested;
  const char* archivePath;
  std::vector<std::string> entries;
  bool offered;
  std::uint32_t position;
  const char* reported;
};

class LookUpVirtualEntryTest : public testing::TestWithParam<LookUpCase> {};

TEST_P(LookUpVirtualEntryTest, OffersOnlyInARecognisedArchive) {
  const LookUpCase& c = GetParam();
  kit::OpenArchive archive(c.archivePath, kit::BuildPak(Named(c.entries)));
  vesmar::VirtualEntryInfo info;
  // A value no row expects, so a refusal passes only if the lookup itself resets the position to
  // 0.
  info.position = 0xDEAD;
  EXPECT_EQ(vesmar::LookUpVirtualEntry(c.requested, archive.path.c_str(), archive.file.Get(),
                                       archive.index, info),
            c.offered);
  EXPECT_EQ(info.position, c.position);
  if (c.reported == nullptr) {
    EXPECT_EQ(info.name, nullptr);
  } else {
    EXPECT_STREQ(info.name, c.reported);
  }
}

// The first row asks in upper case and expects the name back in lower case. The refusals each
// break one condition: an unknown archive title, a known title without a telling entry, a missing
// extension, the name of a real entry, and an empty name.
INSTANTIATE_TEST_SUITE_P(
    Cases, LookUpVirtualEntryTest,
    testing::Values(LookUpCase{"#KURO.BMP4D",
                               "eventcg.pak",
                               {"fgay02b"},
                               true,
                               kit::VirtualPosition(1, 0),
                               "#kuro.bmp4d"},
                    LookUpCase{"#tate_1.bmp4d",
                               "syscg.pak",
                               {"title_bg"},
                               true,
                               kit::VirtualPosition(3),
                               "#tate_1.bmp4d"},
                    LookUpCase{"#cgkg24h2.bmp4d",
                               "charcg.pak",
                               {"cghh01n"},
                               true,
                               kit::VirtualPosition(15),
                               "#cgkg24h2.bmp4d"},  // recognised by the second title
                    LookUpCase{"#siro.bmp4d", "pictures.pak", {"fgay02b"}, false, 0, nullptr},
                    LookUpCase{"#siro.bmp4d", "eventcg.pak", {"other"}, false, 0, nullptr},
                    LookUpCase{"#siro", "eventcg.pak", {"fgay02b"}, false, 0, nullptr},
                    LookUpCase{"fgay02b", "eventcg.pak", {"fgay02b"}, false, 0, nullptr},
                    LookUpCase{"", "eventcg.pak", {"fgay02b"}, false, 0, nullptr}),
    kit::NamedBy([](const LookUpCase& c) {
      // The archive and its entries go into the test name because two rows ask for #siro.bmp4d
      // with an extension and would otherwise collide.
      std::string text = kit::NameOf(c.requested, "_in_", c.archivePath, "_with");
      for (const std::string& entry : c.entries) text += kit::NameOf("_", entry);
      return text;
    }));

// None of the entries is given a name here, so the count of 266 has to be enough for the title.
// The title is also in upper case, unlike those in the table above.
TEST(LookUpVirtualEntry, CountTitleOffersEntriesByEntryCountAlone) {
  kit::OpenArchive archive("BGCG.pak", kit::BuildPak(kit::ManyEntries(266, false)));
  vesmar::VirtualEntryInfo info;
  ASSERT_TRUE(vesmar::LookUpVirtualEntry("#lb_bg001.bmp4d", archive.path.c_str(),
                                         archive.file.Get(), archive.index, info));
  EXPECT_EQ(info.position, kit::VirtualPosition(14));
}

// Checks each render test for leaked host blocks. The count is taken when the fixture is
// constructed and compared in TearDown, which runs after the locals of the test body are
// destroyed. A Dib kept as a fixture member would still be alive then and count as a leak.
class RenderVirtualEntryTest : public testing::Test {
 protected:
  std::int64_t liveBefore = vesmar::LiveHostBlocks();
  void TearDown() override { EXPECT_EQ(vesmar::LiveHostBlocks(), liveBefore); }
};

TEST_F(RenderVirtualEntryTest, SolidEntriesNeedNoArchive) {
  // Not an archive at all: the solid pictures never read it.
  kit::TempFile file(kit::Bytes("nothing to see"), "/junk.pak");
  // Declared after the temporary file, so it is destroyed first and the handle does not outlive
  // the file object.
  vesmar::ScopedFile handle(vesmar::OpenFileForRead(file.c_str()));
  // Number 1 is filled with 0x00, black, and number 2 with 0xFF, white.
  for (const auto& [number, fill] : {std::pair{1u, 0x00}, std::pair{2u, 0xFF}}) {
    Dib out;
    ASSERT_TRUE(vesmar::RenderVirtualEntry(
        file.c_str(), handle.Get(), kit::VirtualPosition(static_cast<std::int32_t>(number), 0),
        out));
    // 960 * 3 = 2880 bytes a row, already a multiple of four, so there is no padding. Times 720
    // rows that is 2073600, and the other 54 bytes are the bitmap headers, 14 and 40.
    ASSERT_EQ(vesmar::HostBlockSize(out.block.Get()), 2073654u);
    EXPECT_EQ(kit::FirstDifference(kit::BlankPicture(960, 720, 24, static_cast<std::uint8_t>(fill)),
                                   PictureOf(out)),
              "");
  }
}

TEST_F(RenderVirtualEntryTest, NumbersOutsideTheTableFail) {
  // The archive is a valid one with a readable picture, so a failure here comes from the position
  // and not from the file.
  kit::OpenArchive archive("plain.pak", kit::BuildPak(Named({"tate_all"})));
  // The number sits in the top byte: 0, 16, 255 and 128. The last two are negative if that byte is
  // read as signed, so they also catch a check against the upper limit alone.
  for (const std::uint32_t position : {0u, 16u << 24, 0xFFu << 24, 0x80u << 24}) {
    Dib out;
    // Sets a bit below the number, so even number 0 is tested with a position that is not plain
    // zero.
    EXPECT_FALSE(vesmar::RenderVirtualEntry(archive.path.c_str(), archive.file.Get(),
                                            position | 0x10000, out));
    EXPECT_EQ(out.block.Get(), nullptr);
  }
}

// The source stands second in the archive, so taking the first entry would give the wrong picture.
// The result must have the 9 by 7 size from the extension, not the 5 by 3 of the stored pixels.
TEST_F(RenderVirtualEntryTest, SourceEntryIsConvertedThroughThePipeline) {
  const kit::CzImage image =
      compose_test::WithExtension(compose_test::Pattern24(5, 3, 4), 2, 2, 9, 7);
  kit::PakPlan plan = Named({"other", "bg008"});
  plan.entries[1].bytes = kit::WriteCz(image);
  kit::OpenArchive archive("plain.pak", kit::BuildPak(plan));
  Picture expected = kit::BlankPicture(9, 7, 24);
  compose_test::Draw(expected, image, 0, 0, false);
  Dib out;
  ASSERT_TRUE(vesmar::RenderVirtualEntry(archive.path.c_str(), archive.file.Get(),
                                         kit::VirtualPosition(9), out));
  EXPECT_EQ(kit::FirstDifference(expected, PictureOf(out)), "");
}

// With no names to search, a source whose name is a number is found by its place, counted from
// one. Index 251 is therefore entry 252, the last of the 252 made here.
TEST_F(RenderVirtualEntryTest, ArchiveWithoutNamesFindsDigitSourcesByNumber) {
  kit::PakPlan plan = kit::ManyEntries(252, false);
  plan.entries[251].bytes = kit::WriteCz(compose_test::Solid24(3, 2, 50, 60, 70));
  kit::OpenArchive archive("plain.pak", kit::BuildPak(plan));
  Dib out;
  ASSERT_TRUE(vesmar::RenderVirtualEntry(archive.path.c_str(), archive.file.Get(),
                                         kit::VirtualPosition(14), out));
  Picture expected = kit::BlankPicture(3, 2, 24);
  // 0x32, 0x3C and 0x46 are the 50, 60 and 70 that the source was filled with.
  kit::FillPicture(expected, 0x00323C46, 0, 0, 3, 2);
  EXPECT_EQ(kit::FirstDifference(expected, PictureOf(out)), "");
}

TEST_F(RenderVirtualEntryTest, MissingOrBrokenSourceFailsAndIsNeverServedRaw) {
  kit::PakPlan plan = Named({"tate_all"});
  // The entry can still be found by name but does not decode, which separates a failed conversion
  // from a failed search.
  plan.entries[0].bytes = kit::Bytes("raw bytes, not a picture");
  kit::OpenArchive archive("plain.pak", kit::BuildPak(plan));
  for (const std::uint32_t number : {3u, 6u, 9u, 15u}) {  // broken, then absent
    Dib out;
    EXPECT_FALSE(vesmar::RenderVirtualEntry(archive.path.c_str(), archive.file.Get(),
                                            kit::VirtualPosition(static_cast<std::int32_t>(number)),
                                            out));
    // The output has to stay empty as well, so a caller cannot mistake leftover or raw bytes for a
    // picture.
    EXPECT_EQ(out.block.Get(), nullptr);
  }
}

// The counterpart of the solid pictures, on the same kind of junk file: number 3 needs a source
// entry, so here the archive has to be read and the render fails.
TEST_F(RenderVirtualEntryTest, SourceInAnUnreadableArchiveFails) {
  kit::TempFile file(kit::Bytes("nothing to see"), "/junk.pak");
  vesmar::ScopedFile handle(vesmar::OpenFileForRead(file.c_str()));
  Dib out;
  EXPECT_FALSE(
      vesmar::RenderVirtualEntry(file.c_str(), handle.Get(), kit::VirtualPosition(3), out));
  EXPECT_EQ(out.block.Get(), nullptr);
}

}  // namespace
