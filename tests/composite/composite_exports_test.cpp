// Composite requests through the host's entry points: GetFileInfo offering
// virtual names and marking converted ones, GetFile handing back the
// pictures, as a Susie host sees them (428-byte records, LocalFree'd blocks).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "composite/compose_fixture.h"
#include "kit/entry_positions.h"
#include "kit/pak_writer.h"
#include "kit/temp_file.h"
#include "plugin/exports.h"

namespace {

using compose_test::Draw;
using compose_test::Entry;
using kit::Picture;

// Drives GetFileInfo and GetFile on archives written to a temporary folder, the way a host would.
// A test writes an archive under a chosen relative path, asks GetFileInfo for a name, and passes
// the position from the returned record to GetFile. Fetch does both steps, turns the block into a
// picture and frees it, while the failure tests make the calls themselves to see the error code
// and the output pointer. The fixture compares the number of live host blocks around each test.
constexpr std::uint32_t kMemoryOutput = 0x100;

// Fields are read at fixed byte offsets, and the two strings rely on a terminating zero inside the
// record.
struct Record {
  std::uint8_t bytes[428] = {};
  std::uint32_t U32(std::size_t at) const {
    std::uint32_t value;
    // The buffer has only byte alignment, so the value is copied out and not read through a cast
    // pointer.
    std::memcpy(&value, bytes + at, 4);
    return value;
  }
  std::uint32_t position() const { return U32(8); }
  std::uint32_t packedSize() const { return U32(12); }
  std::uint32_t unpackedSize() const { return U32(16); }
  std::string method() const { return reinterpret_cast<const char*>(bytes); }
  std::string fileName() const { return reinterpret_cast<const char*>(bytes + 224); }
};

class CompositeExportsTest : public testing::Test {
 protected:
  std::int64_t liveBefore = vesmar::LiveHostBlocks();
  void TearDown() override { EXPECT_EQ(vesmar::LiveHostBlocks(), liveBefore); }

  kit::TempDir dir;

  // The relative path is part of the test: the same plan is recognised under one folder and not
  // under another.
  std::string Write(const std::string& relative, const kit::PakPlan& plan) {
    return dir.Write(relative, kit::BuildPak(plan));
  }

  // GetFile of the position GetFileInfo gave for `name`; the picture is read
  // and the block released as a host would.
  static Picture Fetch(const std::string& path, const char* name) {
    Record record;
    if (GetFileInfo(path.c_str(), 0, name, 0, record.bytes) != 0) {
      ADD_FAILURE() << "GetFileInfo refused " << name;
      return {};
    }
    void* data = nullptr;
    const std::int32_t result = GetFile(path.c_str(), static_cast<std::int32_t>(record.position()),
                                        &data, kMemoryOutput, nullptr, 0);
    if (result != 0 || data == nullptr) {
      ADD_FAILURE() << "GetFile of " << name << " gave " << result;
      return {};
    }
    // Size and pixels must both be read before LocalFree.
    Picture picture = kit::PictureOfBmp(static_cast<const std::uint8_t*>(data), LocalSize(data));
    LocalFree(data);
    return picture;
  }
};

// Order matters to callers: entry 1 is the base, which one test renames, and entry 2 is drawn over
// it.
kit::PakPlan EventArchive(const kit::CzImage& base, const kit::CzImage& diff) {
  kit::PakPlan plan;
  plan.entries.push_back(Entry("fgay02b", kit::WriteCz(compose_test::Solid24(2, 2, 0, 0, 0))));
  plan.entries.push_back(Entry("fgay05a.cz", kit::WriteCz(base)));
  plan.entries.push_back(Entry("fgay05b.cz", kit::WriteCz(diff)));
  return plan;
}

TEST_F(CompositeExportsTest, VirtualNameIsOfferedInARecognisedArchiveOnly) {
  const kit::PakPlan plan =
      EventArchive(compose_test::Solid24(4, 4, 1, 1, 1), compose_test::Solid24(4, 4, 2, 2, 2));
  const std::string recognised = Write("eventcg/a.pak", plan);
  Record record;
  // Asked for in capitals, but the record must carry the name in lower case.
  ASSERT_EQ(GetFileInfo(recognised.c_str(), 0, "#KURO.BMP4D", 0, record.bytes), 0);
  EXPECT_EQ(record.method(), "BM");
  EXPECT_EQ(record.position(), kit::VirtualPosition(1, 0));
  EXPECT_EQ(record.packedSize(), 10u);
  EXPECT_EQ(record.unpackedSize(), 0u);
  EXPECT_EQ(record.fileName(), "#kuro.bmp4d");
  ASSERT_EQ(GetFileInfo(recognised.c_str(), 0, "#tate_1.bmp4d", 0, record.bytes), 0);
  EXPECT_EQ(record.position(), kit::VirtualPosition(3));

  // Same entries in another folder: the virtual name is now refused, so the contents alone do not
  // make an archive recognised.
  const std::string other = Write("other/a.pak", plan);
  EXPECT_EQ(GetFileInfo(other.c_str(), 0, "#kuro.bmp4d", 0, record.bytes), 8);
}

// Both pictures are 960x720 although the archive holds nothing larger than 4x4, so their size does
// not come from an entry.
TEST_F(CompositeExportsTest, SolidVirtualPictures) {
  const std::string path = Write(
      "eventcg/a.pak",
      EventArchive(compose_test::Solid24(4, 4, 1, 1, 1), compose_test::Solid24(4, 4, 2, 2, 2)));
  EXPECT_EQ(kit::FirstDifference(kit::BlankPicture(960, 720, 24, 0x00), Fetch(path, "#kuro.bmp4d")),
            "");
  EXPECT_EQ(kit::FirstDifference(kit::BlankPicture(960, 720, 24, 0xFF), Fetch(path, "#siro.bmp4d")),
            "");
}

TEST_F(CompositeExportsTest, ConvertedEntryComesBackComposedOverItsBase) {
  const kit::CzImage base = compose_test::Pattern24(64, 48, 3);
  const kit::CzImage diff =
      compose_test::WithExtension(compose_test::Pattern32(20, 10, 1), 30, 20, 1280, 720);
  const std::string path = Write("EventCG/ev.pak", EventArchive(base, diff));
  Picture expected = kit::BlankPicture(64, 48, 24);
  Draw(expected, base, 0, 0, false);
  Draw(expected, diff, 0, 0, true);
  EXPECT_EQ(kit::FirstDifference(expected, Fetch(path, "fgay05b.bmp4d")), "");
  // The other suffix, in capitals, must lead to the same picture.
  EXPECT_EQ(kit::FirstDifference(expected, Fetch(path, "FGAY05B.BMPA")), "");
}

TEST_F(CompositeExportsTest, MosaicVirtualEntry) {
  kit::PakPlan plan;
  plan.entries.push_back(Entry("title_bg", kit::WriteCz(compose_test::Solid24(2, 2, 0, 0, 0))));
  const char* tiles[] = {"fly01", "fly02", "fly03", "fly04"};
  for (int i = 0; i < 4; ++i) {
    // Red levels of 40, 80, 120 and 160 tell the tiles apart in the result.
    const auto level = static_cast<std::uint8_t>(40 * (i + 1));
    plan.entries.push_back(Entry(tiles[i], kit::WriteCz(compose_test::Solid24(8, 8, level, 0, 0))));
  }
  const std::string path = Write("syscg.pak", plan);
  Picture expected = kit::BlankPicture(960, 720, 24);
  // Each 8x8 tile shrinks to 3x3 at the corner of its quarter of the canvas. Tiles run down the
  // columns first: the second lies below the first, and the third starts the right half.
  kit::FillPicture(expected, 40u << 16, 0, 0, 3, 3);
  kit::FillPicture(expected, 80u << 16, 0, 360, 3, 3);
  kit::FillPicture(expected, 120u << 16, 480, 0, 3, 3);
  kit::FillPicture(expected, 160u << 16, 480, 360, 3, 3);
  EXPECT_EQ(kit::FirstDifference(expected, Fetch(path, "#fly_04.bmp4d")), "");
}

TEST_F(CompositeExportsTest, VirtualEntryWithoutItsSourceFailsWithNoBlock) {
  const std::string path = Write(
      "eventcg/a.pak",
      EventArchive(compose_test::Solid24(4, 4, 1, 1, 1), compose_test::Solid24(4, 4, 2, 2, 2)));
  Record record;
  // The name is offered even though its source is absent; the error appears only when the picture
  // is requested.
  ASSERT_EQ(GetFileInfo(path.c_str(), 0, "#d_002a.bmp4d", 0, record.bytes), 0);
  // Starts as a non-null value, so the final check proves that GetFile cleared it.
  void* data = reinterpret_cast<void*>(1);
  EXPECT_EQ(GetFile(path.c_str(), static_cast<std::int32_t>(record.position()), &data,
                    kMemoryOutput, nullptr, 0),
            8);
  EXPECT_EQ(data, nullptr);
}

TEST_F(CompositeExportsTest, ConversionWhoseBaseIsMissingFailsWithNoBlock) {
  kit::PakPlan plan = EventArchive(
      compose_test::Solid24(4, 4, 1, 1, 1),
      compose_test::WithExtension(compose_test::Solid24(4, 4, 2, 2, 2), 0, 0, 1280, 720));
  // Takes the base away under its expected name while the differential stays. The conversion is
  // still offered, but GetFile must fail and not return the differential alone.
  plan.entries[1].name = "renamed";
  const std::string path = Write("eventcg/a.pak", plan);
  Record record;
  ASSERT_EQ(GetFileInfo(path.c_str(), 0, "fgay05b.bmp4d", 0, record.bytes), 0);
  void* data = reinterpret_cast<void*>(1);
  EXPECT_EQ(GetFile(path.c_str(), static_cast<std::int32_t>(record.position()), &data,
                    kMemoryOutput, nullptr, 0),
            8);
  EXPECT_EQ(data, nullptr);
}

}  // namespace
