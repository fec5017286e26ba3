// The interface's pictures held against the exports: a stored picture is the
// BMP GetFile gives for its ".bmpA" name, a virtual one the BMP GetFile gives
// at its position, a loose image GetPicture's bitmap converted to RGBA; the
// header-only size is GetPictureInfo's. Refusals come before any allocation.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "api/archive_access.h"
#include "api/picture_access.h"
#include "composite/compose_fixture.h"
#include "composite/virtual_entry.h"
#include "kit/cz_writer.h"
#include "kit/host_calls.h"
#include "kit/pak_writer.h"
#include "kit/temp_file.h"
#include "plugin/exports.h"
#include "plugin/picture_body.h"
#include "plugin/picture_info_record.h"

namespace {

using vesmar::api::Archive;
using vesmar::api::RgbaPicture;

// R, G, B, A of pixel (x, y) as the BMP holds it, 255 for 24-bit pictures.
std::vector<std::uint8_t> RgbaOfBmp(const std::uint8_t* bmp, std::size_t size) {
  const kit::Picture picture = kit::PictureOfBmp(bmp, size);
  std::vector<std::uint8_t> rgba;
  // Pixels are appended row after row without padding, four bytes each, which is the layout the
  // tests expect of RgbaPicture::pixels.
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const std::uint8_t* p = picture.At(x, y);
      // A BMP pixel is stored blue, green, red, so the bytes are taken in reverse. The fourth is
      // read only at 32 bits; in a 24-bit picture it would belong to the next pixel.
      rgba.insert(rgba.end(),
                  {p[2], p[1], p[0], picture.bitsPerPixel == 32 ? p[3] : std::uint8_t{255}});
    }
  }
  return rgba;
}

// GetPicture on bytes in memory, its two blocks joined into a BMP file.
std::vector<std::uint8_t> GetPictureBmp(const std::vector<std::uint8_t>& cz, std::int32_t& code) {
  void* info = nullptr;
  void* pixels = nullptr;
  // Flags of 1 make flags & 7 nonzero, so the source is the address of the image and the next
  // argument its length; the cast to a char pointer only fits the export's signature.
  code = GetPicture(reinterpret_cast<const char*>(cz.data()), static_cast<SusieLongPtr>(cz.size()),
                    1, &info, &pixels, nullptr, 0);
  std::vector<std::uint8_t> bmp;
  if (code == 0) {
    const std::size_t pixelBytes = LocalSize(pixels);
    // 54 bytes are the 14-byte BMP file header and the 40-byte information header, zeroed so that
    // the fields not set below read as 0.
    bmp.assign(54, 0);
    const std::uint32_t total = static_cast<std::uint32_t>(54 + pixelBytes);
    bmp[0] = 'B';
    bmp[1] = 'M';
    std::memcpy(bmp.data() + 2, &total, 4);
    // The offset of the pixel data is a 32-bit little-endian field; 54 fits its low byte and the
    // other three are already 0.
    bmp[10] = 54;
    std::memcpy(bmp.data() + 14, info, 40);
    const auto* p = static_cast<const std::uint8_t*>(pixels);
    bmp.insert(bmp.end(), p, p + pixelBytes);
  }
  // The caller owns both blocks and frees them once their bytes are copied. After a failure both
  // are null, which LocalFree accepts.
  LocalFree(info);
  LocalFree(pixels);
  return bmp;
}

kit::CzImage Shaped(int format, std::uint16_t bpp, std::uint16_t boundsWidth,
                    std::uint16_t cropWidth) {
  // Every shape starts as a 7 by 5 pattern. An 8-bit request also begins with the 32-bit one,
  // whose pixels and depth are then replaced.
  kit::CzImage image =
      bpp == 24 ? compose_test::Pattern24(7, 5, format) : compose_test::Pattern32(7, 5, format);
  image.format = format;
  if (bpp == 8) {
    image.bpp = 8;
    image.pixels.clear();
    // One palette index for each of the 7 * 5 = 35 pixels. The largest is 34 * 7 = 238, so no
    // index wraps and all are different.
    for (int i = 0; i < 35; ++i) image.pixels.push_back(static_cast<std::uint8_t>(i * 7));
    for (int i = 0; i < 256; ++i) {
      // The four channels follow different formulas, so swapped channels show up: entry 1 is 1,
      // 254, 3, 91. The third wraps past 255, as entry 100 gives 300 - 256 = 44.
      image.palette.push_back({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                               static_cast<std::uint8_t>(i * 3),
                               static_cast<std::uint8_t>(i ^ 0x5A)});
    }
  }
  // Either width being set selects the 28-byte header with offset, bounds and crop. A width of 0
  // also zeroes its height, so bounds and crop are each given as a whole or not at all.
  if (boundsWidth != 0 || cropWidth != 0) {
    image.headerLength = 28;
    image.offsetX = 2;
    image.offsetY = 1;
    image.boundsWidth = boundsWidth;
    image.boundsHeight = boundsWidth == 0 ? 0 : 9;
    image.cropWidth = cropWidth;
    image.cropHeight = cropWidth == 0 ? 0 : 4;
  }
  return image;
}

// One CZ shape to build. A width of 0 leaves that rectangle out, and with both 0 the header stays
// at the length the pattern gave it.
struct LooseCase {
  const char* label;
  int format;
  std::uint16_t bpp;
  std::uint16_t boundsWidth;
  std::uint16_t cropWidth;
};

class LoosePictureTest : public testing::TestWithParam<LooseCase> {};

// Decodes the same bytes through GetPicture and through the interface and compares size, alpha and
// every pixel, then does the same for the header-only answers. GetPicture serves as the reference,
// so no expected pixels are written out here.
TEST_P(LoosePictureTest, IsGetPicturesBitmapAsRgba) {
  const LooseCase& c = GetParam();
  const std::vector<std::uint8_t> cz =
      kit::WriteCz(Shaped(c.format, c.bpp, c.boundsWidth, c.cropWidth));
  std::int32_t code = -1;
  const std::vector<std::uint8_t> bmp = GetPictureBmp(cz, code);
  ASSERT_EQ(code, 0);
  const kit::Picture reference = kit::PictureOfBmp(bmp.data(), bmp.size());

  RgbaPicture picture;
  std::string error;
  ASSERT_TRUE(vesmar::api::DecodeCzRgba(cz.data(), cz.size(), picture, error)) << error;
  EXPECT_EQ(picture.width, static_cast<std::uint32_t>(reference.width));
  EXPECT_EQ(picture.height, static_cast<std::uint32_t>(reference.height));
  EXPECT_EQ(picture.alpha, reference.bitsPerPixel == 32);
  EXPECT_EQ(picture.pixels, RgbaOfBmp(bmp.data(), bmp.size()));

  vesmar::PictureRequest request;
  // The same in-memory request GetPictureBmp makes, with `wide` left false since there is no file
  // name.
  request.source = cz.data();
  request.offsetOrSize = static_cast<SusieLongPtr>(cz.size());
  request.flags = 1;
  vesmar::PictureInfoRecord expected{};
  ASSERT_EQ(vesmar::GetPictureInfoBody(request, &expected), 0);
  vesmar::api::PictureHeaderInfo info;
  // The header alone is enough: no pixel data at all.
  ASSERT_TRUE(vesmar::api::PictureInfo(cz.data(), c.boundsWidth || c.cropWidth ? 28 : 15, info));
  // The format is checked against the case itself because PictureInfoRecord has no field for it.
  EXPECT_EQ(info.format, c.format);
  EXPECT_EQ(info.width, static_cast<std::uint32_t>(expected.width));
  EXPECT_EQ(info.height, static_cast<std::uint32_t>(expected.height));
  EXPECT_EQ(info.depth, expected.colorDepth);
}

// Covers formats 0, 1, 3 and 4, with bounds alone, crop alone, and both together in the last case.
INSTANTIATE_TEST_SUITE_P(
    Formats, LoosePictureTest,
    testing::Values(LooseCase{"Cz0_24", 0, 24, 0, 0}, LooseCase{"Cz0_32", 0, 32, 0, 0},
                    LooseCase{"Cz1_24", 1, 24, 0, 0}, LooseCase{"Cz1_palette", 1, 8, 0, 0},
                    LooseCase{"Cz3_24_bounds", 3, 24, 12, 0}, LooseCase{"Cz3_32_crop", 3, 32, 0, 5},
                    LooseCase{"Cz4_32", 4, 32, 0, 0}, LooseCase{"Cz4_32_bounds", 4, 32, 11, 6}),
    [](const testing::TestParamInfo<LooseCase>& p) { return std::string(p.param.label); });

TEST(LoosePicture, RefusalsSayWhyAndHoldNothing) {
  kit::CzImage cz2 = compose_test::Pattern24(4, 4, 1);
  cz2.format = 2;
  kit::CzImage huge;
  huge.format = 3;
  // 19999 * 19999 is 399,960,001 pixels, well above the cap of 67,108,864. Only a header is
  // written for it, so the test never has to hold the roughly 1.6 GB such a picture would need.
  huge.width = 19999;
  huge.height = 19999;
  huge.bpp = 32;
  std::vector<std::uint8_t> cut = kit::WriteCz(compose_test::Pattern32(20, 20, 3));
  // Half of the file still has its header, so the expected refusal comes from decoding and not
  // from recognition.
  cut.resize(cut.size() / 2);
  const struct {
    const char* label;
    std::vector<std::uint8_t> bytes;
    const char* error;
  } cases[] = {
      {"CZ2", kit::WriteCz(cz2), "CZ2 pictures are not supported"},
      {"above the pixel cap", kit::WriteCzHeader(huge),
       "the picture is larger than 67108864 pixels"},
      {"cut short", cut, "the picture does not decode (damaged or cut short)"},
      {"not CZ", kit::Bytes("GIF89a and then some more bytes"), "not a CZ picture"},
      {"empty", {}, "not a CZ picture"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Counted before the call and compared after it, so a host block left behind by a refusal
    // fails the test.
    const std::int64_t before = vesmar::LiveHostBlocks();
    RgbaPicture picture;
    // A leftover value: the width must come back as 0, which shows that a refusal clears the
    // record instead of leaving it untouched.
    picture.width = 9;
    std::string error;
    EXPECT_FALSE(vesmar::api::DecodeCzRgba(c.bytes.data(), c.bytes.size(), picture, error));
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(picture.width, 0u);
    EXPECT_TRUE(picture.pixels.empty());
    EXPECT_EQ(vesmar::LiveHostBlocks(), before);
  }
}

// An archive of a recognised title (by its path and an entry of its own),
// with pictures of every kind a converted request handles, a CZ2 entry and a
// text entry.
kit::PakPlan TitlePlan() {
  kit::PakPlan plan;
  // Seven entries, of which all but old_cz2 and notes.txt are expected to decode. Tests rely on
  // that count, so a new picture here changes the 5 checked below.
  plan.entries = {
      {"fgay02b", kit::WriteCz(Shaped(3, 32, 0, 0))},
      {"bg_plain", kit::WriteCz(Shaped(0, 24, 0, 0))},
      {"with_bounds", kit::WriteCz(Shaped(4, 32, 12, 0))},
      {"palette", kit::WriteCz(Shaped(1, 8, 0, 0))},
      {"old_cz2", kit::WriteCz([] {
         kit::CzImage image = compose_test::Pattern24(4, 4, 1);
         image.format = 2;
         return image;
       }())},
      {"bg008", kit::WriteCz(Shaped(3, 24, 0, 0))},  // what #d_002a is made from
      {"notes.txt", kit::Bytes("a text entry, not a picture")},
  };
  return plan;
}

TEST(ArchivePictures, StoredPicturesAreGetFilesBmpAOutput) {
  // Runs with and without stored names, since the request below is built from whatever name the
  // listing gives the entry.
  for (bool names : {true, false}) {
    SCOPED_TRACE(names ? "with names" : "without names");
    kit::PakPlan plan = TitlePlan();
    plan.names = names;
    kit::TempDir dir;
    // The file name matters: the title is recognised partly by its path, so another name could
    // change what the archive offers.
    const std::string path = dir.Write("eventcg.pak", kit::BuildPak(plan));
    Archive archive;
    std::string error;
    ASSERT_TRUE(vesmar::api::OpenArchive(path, archive, error)) << error;
    std::size_t decoded = 0;
    for (const vesmar::api::ArchiveEntry& entry : archive.entries) {
      SCOPED_TRACE(entry.name);
      vesmar::Dib dib;
      const bool done = vesmar::api::DecodePictureDib(archive, {false, entry.index}, dib, error);
      // An entry not marked as a picture must be refused, and has no converted output to compare
      // with.
      if (!entry.picture) {
        EXPECT_FALSE(done);
        continue;
      }
      // What a host gets for "stem.bmpA".
      const std::string stem = entry.listedName.substr(0, entry.listedName.rfind('.'));
      // Asking for the converted name yields a position, and extracting at that position returns
      // the converted BMP, as a host would do it.
      const kit::Described described = kit::DescribeEntry(path, (stem + ".bmpA").c_str());
      ASSERT_EQ(described.result, 0);
      const kit::Extracted expected = kit::ExtractEntry(path, described.record.position);
      // Both sides must agree on refusals as well, so an entry GetFile cannot convert has to fail
      // here too.
      EXPECT_EQ(done, expected.result == 0) << error;
      if (!done) continue;
      ++decoded;
      const auto* bytes = dib.block.Bytes();
      // Compares the entire block, so headers, row padding and total size must match along with
      // the pixels.
      EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + vesmar::HostBlockSize(dib.block.Get())),
                expected.bytes);
      RgbaPicture rgba;
      ASSERT_TRUE(vesmar::api::DecodePictureRgba(archive, {false, entry.index}, rgba, error));
      EXPECT_EQ(rgba.pixels, RgbaOfBmp(expected.bytes.data(), expected.bytes.size()));
    }
    // Guards against a run in which both sides refuse everything and the comparisons above never
    // happen.
    EXPECT_EQ(decoded, 5u);
  }
}

TEST(ArchivePictures, VirtualPicturesAreTheOnesGetFileInfoOffersAndRenderAlike) {
  kit::TempDir dir;
  const std::string path = dir.Write("eventcg.pak", kit::BuildPak(TitlePlan()));
  Archive archive;
  std::string error;
  ASSERT_TRUE(vesmar::api::OpenArchive(path, archive, error)) << error;
  // Offered by name, and made from nothing or from an entry the archive has.
  std::vector<std::string> offered;
  // Builds the expected list from the exports alone: a known name counts when GetFileInfo
  // describes it and its source entry, if it has one, is described too. A null sourceEntry needs
  // nothing from the archive.
  for (const vesmar::VirtualEntry& known : vesmar::kVirtualEntries) {
    if (kit::DescribeEntry(path, known.name).result != 0) continue;
    if (known.sourceEntry != nullptr && kit::DescribeEntry(path, known.sourceEntry).result != 0) {
      continue;
    }
    offered.push_back(known.name);
  }
  // The order is that of kVirtualEntries and is checked as well, because the loop below pairs
  // pictures with names by index. Both this and the size check stop the test on failure, which
  // keeps offered[i] in range.
  ASSERT_EQ(offered, (std::vector<std::string>{"#kuro.bmp4d", "#siro.bmp4d", "#d_002a.bmp4d"}));
  ASSERT_EQ(archive.virtualPictures.size(), offered.size());
  for (std::uint32_t i = 0; i < archive.virtualPictures.size(); ++i) {
    const vesmar::api::VirtualPicture& picture = archive.virtualPictures[i];
    SCOPED_TRACE(picture.name);
    EXPECT_EQ(picture.name, offered[i]);
    EXPECT_EQ(picture.position, kit::DescribeEntry(path, offered[i].c_str()).record.position);
    const kit::Extracted expected = kit::ExtractEntry(path, picture.position);
    vesmar::Dib dib;
    // With true the number indexes virtualPictures; with false, as in the test above, it is an
    // entry's index.
    const bool done = vesmar::api::DecodePictureDib(archive, {true, i}, dib, error);
    ASSERT_EQ(done, expected.result == 0) << error;
    if (!done) continue;
    const auto* bytes = dib.block.Bytes();
    EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + vesmar::HostBlockSize(dib.block.Get())),
              expected.bytes);
  }
  vesmar::Dib none;
  // The index one past the last picture, here 3, must be refused and leave the Dib without a
  // block.
  EXPECT_FALSE(vesmar::api::DecodePictureDib(
      archive, {true, static_cast<std::uint32_t>(archive.virtualPictures.size())}, none, error));
  EXPECT_FALSE(none.block);
}

}  // namespace
