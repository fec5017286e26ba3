// The memory a conversion announces before it is asked for (the library's
// ComposeEntryMemory and VirtualEntryMemory) against the conversion itself,
// measured in a child process: each render path, both request kinds, a crop
// far larger than its picture, a missing base, the virtual pictures and a
// mosaic. The bitmap it announces is the one the conversion hands over.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bitmap/dib.h"
#include "composite/compose_entry.h"
#include "composite/compose_fixture.h"
#include "composite/conversion_memory.h"
#include "composite/virtual_entry.h"
#include "kit/entry_positions.h"
#include "kit/open_archive.h"
#include "kit/pak_writer.h"
#include "kit/peak_memory.h"
#include "pak/entry_lookup.h"

namespace {

using compose_test::Entry;
using vesmar::ConversionMemory;
using vesmar::Dib;

constexpr std::uint32_t kPlaced = kit::kPlacedPosition;
constexpr std::uint32_t kUnplaced = kit::kUnplacedPosition;
// Page rounding of a few blocks and the heap the small ones take.
constexpr std::uint64_t kSlack = 4 * kit::kHeldBlockMinimum;

kit::CzImage Compressed(kit::CzImage image, int format) {
  image.format = format;
  return image;
}

// A 32-bit differential whose header announces a crop or bounds far larger
// than itself.
kit::CzImage Differential(std::uint16_t boundsWidth, std::uint16_t boundsHeight,
                          std::uint16_t cropWidth = 0, std::uint16_t cropHeight = 0) {
  kit::CzImage image = compose_test::WithExtension(compose_test::Pattern32(40, 30, 1), 600, 400,
                                                   boundsWidth, boundsHeight);
  image.cropWidth = cropWidth;
  image.cropHeight = cropHeight;
  return Compressed(image, 3);
}

struct ConversionCase {
  const char* name;
  const char* archivePath;
  kit::PakPlan plan;
  std::size_t entry;          // the entry converted, or its virtual source
  std::uint32_t position;     // with the conversion bits, or a virtual position
  bool virtualEntry = false;  // converted through RenderVirtualEntry
  bool onePathOnly = true;    // false: the estimate covers two outcomes
};

kit::PakPlan Plan(std::vector<kit::PakItem> items) {
  kit::PakPlan plan;
  plan.entries = std::move(items);
  return plan;
}

std::vector<ConversionCase> Cases() {
  const std::vector<std::uint8_t> base =
      kit::WriteCz(compose_test::Pattern24(1280, 960, 3));  // CZ0: the decode copies it
  const std::vector<std::uint8_t> event = kit::WriteCz(Differential(1280, 960));
  const std::vector<std::uint8_t> wide = kit::WriteCz(Differential(1280, 720));
  const std::vector<std::uint8_t> tile =
      kit::WriteCz(Compressed(compose_test::Solid24(1280, 960, 9, 8, 7), 1));
  const std::vector<std::uint8_t> black = kit::WriteCz(compose_test::Solid24(2, 2, 0, 0, 0));
  std::vector<ConversionCase> cases;
  cases.push_back({"CropFarLargerThanThePictureAlone", "plain.pak",
                   Plan({Entry("crop", kit::WriteCz(Differential(0, 0, 1000, 800)))}), 0, kPlaced});
  cases.push_back({"ResampledOverItsBase", "EventCG/ev.pak",
                   Plan({Entry("fgay02b", black), Entry("fgay05a", base), Entry("fgay05c", event)}),
                   2, kPlaced});
  cases.push_back({"OverItsBaseAtItsOwnSize", "EventCG/ev.pak",
                   Plan({Entry("fgay02b", black), Entry("fgay05a", base), Entry("fgay05c", event)}),
                   2, kUnplaced});
  cases.push_back({"OverItsBaseInOnePlacement", "EventCG/ev.pak",
                   Plan({Entry("fgay02b", black), Entry("fgay05a", base), Entry("fgay05b", wide)}),
                   2, kPlaced});
  cases.push_back({"MissingBaseFailsBeforeDecoding", "EventCG/ev.pak",
                   Plan({Entry("fgay02b", black), Entry("fgay05c", event)}), 1, kPlaced});
  cases.push_back({"SolidVirtualPicture", "plain.pak", Plan({Entry("other", black)}), 0,
                   kit::VirtualPosition(1), true});
  cases.push_back({"VirtualPictureFromItsSource", "plain.pak",
                   Plan({Entry("other", black), Entry("bg008", base)}), 1, kit::VirtualPosition(9),
                   true});
  cases.push_back({"Mosaic", "plain.pak",
                   Plan({Entry("fly01", tile), Entry("fly02", tile), Entry("fly03", tile),
                         Entry("fly04", tile)}),
                   0, kit::VirtualPosition(11), true, false});
  // A tile missing: the source is converted by its rule instead.
  cases.push_back({"MosaicWithoutATileFallsBack", "plain.pak",
                   Plan({Entry("fly01", tile), Entry("fly02", tile), Entry("fly03", tile)}), 0,
                   kit::VirtualPosition(11), true, false});
  return cases;
}

class ConversionMemoryTest : public testing::TestWithParam<ConversionCase> {};

TEST_P(ConversionMemoryTest, CoversWhatTheConversionHolds) {
  const ConversionCase& c = GetParam();
  const kit::OpenArchive archive(c.archivePath, kit::BuildPak(c.plan));
  ASSERT_TRUE(archive.loaded);
  const auto entry = static_cast<std::uint32_t>(c.entry);
  const std::string name = c.plan.entries[c.entry].name;

  ConversionMemory memory;
  if (c.virtualEntry) {
    vesmar::VirtualEntryMemory(archive.path.c_str(), archive.file.Get(), archive.index, c.position,
                               memory);
  } else {
    vesmar::StoredPicture picture;
    ASSERT_TRUE(vesmar::ReadStoredPicture(archive.file.Get(), archive.index, entry, picture));
    EXPECT_LT(picture.head.size(), 2048u);  // only the head is read
    vesmar::ComposeEntryMemory(archive.path.c_str(), archive.file.Get(), archive.index, picture,
                               name.c_str(), c.position, memory);
  }

  // As GetFile converts: the whole entry read, then composed.
  auto convert = [&archive, &c, &name, entry](Dib& out) {
    if (c.virtualEntry) {
      return vesmar::RenderVirtualEntry(archive.path.c_str(), archive.file.Get(), c.position, out);
    }
    const std::uint32_t size = vesmar::PakEntryAt(archive.index, entry).size;
    std::vector<std::uint8_t> bytes(size);
    return vesmar::ReadAtOffset(archive.file.Get(), vesmar::PakEntryOffset(archive.index, entry),
                                bytes.data(), size) &&
           vesmar::ComposeEntry(archive.path.c_str(), archive.file.Get(), archive.index,
                                bytes.data(), size, name.c_str(), c.position, out);
  };
  Dib out;
  const bool converted = convert(out);
  EXPECT_EQ(converted, memory.finished.imageSize != 0);
  if (converted && c.onePathOnly) {
    EXPECT_EQ(vesmar::DibWidth(out), memory.finished.width);
    EXPECT_EQ(vesmar::DibHeight(out), memory.finished.height);
    EXPECT_EQ(vesmar::DibBitsPerPixel(out), memory.finished.bitsPerPixel);
    EXPECT_EQ(vesmar::DibImageSize(out), memory.finished.imageSize);
  } else if (converted) {
    EXPECT_LE(vesmar::DibImageSize(out), memory.finished.imageSize);
  }
  // Where two pictures are possible, the one the conversion hands over.
  if (converted) {
    EXPECT_EQ(vesmar::DibWidth(out), memory.delivered.width);
    EXPECT_EQ(vesmar::DibHeight(out), memory.delivered.height);
    EXPECT_EQ(vesmar::DibBitsPerPixel(out), memory.delivered.bitsPerPixel);
    EXPECT_EQ(vesmar::DibImageSize(out), memory.delivered.imageSize);
  } else {
    EXPECT_EQ(memory.delivered.imageSize, 0u);
  }
  out.block.Reset();

  const kit::MeasuredCall call = kit::RunMeasuringHeldBlocks([&convert] {
    Dib dib;
    return static_cast<std::int64_t>(convert(dib));
  });
  ASSERT_TRUE(call.completed);
  EXPECT_EQ(call.result, converted ? 1 : 0);
  if (!call.exact) return;  // no measure of what was held in this build
  EXPECT_LE(call.peakGrowth, memory.peak + kSlack);
  if (c.onePathOnly) {
    EXPECT_GE(call.peakGrowth + kSlack, memory.peak);  // and not loose
  }
}

INSTANTIATE_TEST_SUITE_P(Requests, ConversionMemoryTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<ConversionCase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
