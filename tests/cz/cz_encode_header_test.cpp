// Encoding like a template: which header bytes travel untouched (headerLength
// 40, reserved and tail bytes, a depth value above 32), which the options
// replace, the fresh 36-byte header without one, the template's block layout,
// and every refusal with its reason and an empty output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "cz/cz_encode.h"
#include "kit/cz_reader.h"
#include "kit/cz_writer.h"
#include "kit/little_endian.h"
#include "kit/picture_content.h"

namespace vesmar {
namespace {

using Bytes = std::vector<std::uint8_t>;

CzPicture Gradient(std::uint16_t width, std::uint16_t height, std::uint16_t bpp,
                   std::uint32_t seed = 3) {
  CzPicture picture;
  picture.width = width;
  picture.height = height;
  picture.bitsPerPixel = bpp;
  picture.pixels = kit::GradientNoisePixels(width, height, bpp / 8u, seed);
  for (int i = 0; i < 256; ++i) {
    picture.palette.rgba[i][0] = static_cast<std::uint8_t>(i);
    picture.palette.rgba[i][1] = static_cast<std::uint8_t>(255 - i);
    picture.palette.rgba[i][2] = static_cast<std::uint8_t>(i * 3);
    picture.palette.rgba[i][3] = static_cast<std::uint8_t>(i < 8 ? 0 : 255);
  }
  return picture;
}

// A CZ3 32-bit template with headerLength 40 and every byte the decoder does
// not interpret set to something odd.
Bytes OddTemplate(std::uint16_t width, std::uint16_t height, std::size_t maxBlockRaw = 0) {
  kit::CzImage image;
  image.format = 3;
  image.width = width;
  image.height = height;
  image.bpp = 32;
  image.headerLength = 40;
  image.offsetX = 101;
  image.offsetY = 202;
  image.cropWidth = 33;
  image.cropHeight = 44;
  image.boundsWidth = 1280;
  image.boundsHeight = 960;
  image.tailValue = 0xBEEF;
  image.pixels = kit::GradientNoisePixels(width, height, 4, 17);
  image.maxBlockRaw = maxBlockRaw;
  Bytes file = kit::WriteCz(image);
  file[14] = 0xA1;  // reserved
  file[15] = 0xB2;  // extReserved
  file[28] = 0xC3;
  file[29] = 0xD4;
  for (int i = 32; i < 36; ++i) file[i] = static_cast<std::uint8_t>(0xE0 + i);
  return file;
}

Bytes EncodeOrFail(const CzPicture& picture, const CzEncodeOptions& options) {
  Bytes out;
  CzEncodeFailure why = CzEncodeFailure::None;
  EXPECT_TRUE(EncodeCz(picture, options, out, why)) << CzEncodeFailureText(why);
  return out;
}

void ExpectDecodesTo(const Bytes& file, const CzPicture& picture) {
  CzPicture back;
  ASSERT_TRUE(DecodeCzPicture(file.data(), file.size(), back));
  EXPECT_EQ(back.width, picture.width);
  EXPECT_EQ(back.height, picture.height);
  EXPECT_TRUE(back.pixels == picture.pixels);
}

TEST(EncodeCzLike, KeepsEveryHeaderByteButTheSize) {
  const Bytes like = OddTemplate(40, 30);
  const CzPicture picture = Gradient(57, 23, 32);
  CzEncodeOptions options;
  options.like = like;
  const Bytes out = EncodeOrFail(picture, options);
  ASSERT_GE(out.size(), 36u);
  Bytes want(like.begin(), like.begin() + 36);
  want[8] = 57;
  want[9] = 0;
  want[10] = 23;
  want[11] = 0;
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 36), want);
  EXPECT_EQ(kit::LoadU32(out.data() + 4), 40u);
  ExpectDecodesTo(out, picture);
}

TEST(EncodeCzLike, OptionsReplaceOnlyTheirOwnFields) {
  const Bytes like = OddTemplate(40, 30);
  const CzPicture picture = Gradient(40, 30, 32);
  CzEncodeOptions options;
  options.like = like;
  options.format = Cz4;
  options.offset = CzPoint{7, 8};
  options.bounds = CzExtent{800, 600};
  const Bytes out = EncodeOrFail(picture, options);
  Bytes want(like.begin(), like.begin() + 36);
  want[2] = '4';
  const std::uint8_t fields[] = {7, 0, 8, 0, 33, 0, 44, 0, 0x20, 0x03, 0x58, 0x02};
  std::memcpy(want.data() + 16, fields, sizeof fields);
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 36), want);
  ExpectDecodesTo(out, picture);
}

TEST(EncodeCzLike, ShortHeadersStayShort) {
  for (std::uint32_t headerLength : {15u, 16u, 28u}) {
    kit::CzImage image;
    image.format = 1;
    image.width = 4;
    image.height = 4;
    image.bpp = 24;
    image.headerLength = headerLength;
    image.pixels = kit::GradientNoisePixels(4, 4, 3, 1);
    const Bytes like = kit::WriteCz(image);
    const CzPicture picture = Gradient(9, 5, 24);
    CzEncodeOptions options;
    options.like = like;
    const Bytes out = EncodeOrFail(picture, options);
    const std::size_t size = headerLength < 16 ? 15 : 28;
    EXPECT_EQ(kit::ReadCzLayout(out).headerSize, size) << headerLength;
    EXPECT_EQ(kit::LoadU32(out.data() + 4), headerLength);
    EXPECT_EQ(out[2], '1');
    ExpectDecodesTo(out, picture);
  }
}

TEST(EncodeCzLike, EightBitTemplateKeepsItsDepthValueAndGivesItsPalette) {
  // Depth 33 reads as 8; it stays 33. A 32-bit picture whose colours are all
  // in the template's palette is written with that very palette.
  kit::CzImage image;
  image.format = 1;
  image.width = 4;
  image.height = 2;
  image.bpp = 33;
  image.headerLength = 36;
  image.pixels = {0, 1, 2, 3, 3, 2, 1, 0};
  for (int i = 0; i < 256; ++i) {
    image.palette.push_back({static_cast<std::uint8_t>(i), 9, 9, static_cast<std::uint8_t>(i)});
  }
  const Bytes like = kit::WriteCz(image);
  CzPicture picture;
  picture.width = 3;
  picture.height = 1;
  picture.bitsPerPixel = 32;
  picture.pixels = {200, 9, 9, 200, 5, 9, 9, 5, 200, 9, 9, 200};
  CzEncodeOptions options;
  options.like = like;
  const Bytes out = EncodeOrFail(picture, options);
  EXPECT_EQ(kit::LoadU16(out.data() + 12), 33);
  EXPECT_EQ(Bytes(out.begin() + 36, out.begin() + 36 + 1024),
            Bytes(like.begin() + 36, like.begin() + 36 + 1024));
  CzPicture back;
  ASSERT_TRUE(DecodeCzPicture(out.data(), out.size(), back));
  EXPECT_EQ(back.bitsPerPixel, 8);
  EXPECT_EQ(back.pixels, (Bytes{200, 5, 200}));
}

TEST(EncodeCzLike, ChangingTheDepthWritesTheNewOne) {
  const Bytes like = OddTemplate(8, 8);
  const CzPicture picture = Gradient(8, 8, 32);
  CzEncodeOptions options;
  options.like = like;
  options.bitsPerPixel = 24;
  CzPicture opaque = picture;
  for (std::size_t i = 3; i < opaque.pixels.size(); i += 4) opaque.pixels[i] = 255;
  const Bytes out = EncodeOrFail(opaque, options);
  EXPECT_EQ(kit::LoadU16(out.data() + 12), 24);
  EXPECT_EQ(out[14], 0xA1);
  CzPicture back;
  ASSERT_TRUE(DecodeCzPicture(out.data(), out.size(), back));
  EXPECT_EQ(back.bitsPerPixel, 24);
}

TEST(EncodeCz, FreshHeaderIs36BytesOfTheOptions) {
  const CzPicture picture = Gradient(300, 2, 24);
  CzEncodeOptions options;
  options.format = Cz1;
  options.offset = CzPoint{1, 2};
  options.crop = CzExtent{3, 4};
  options.bounds = CzExtent{0x1234, 0x5678};
  const Bytes out = EncodeOrFail(picture, options);
  const Bytes want = {'C', 'Z', '1', 0, 36, 0, 0,    0,    0x2C, 1,    2, 0, 24, 0, 0, 0, 1, 0,
                      2,   0,   3,   0, 4,  0, 0x34, 0x12, 0x78, 0x56, 0, 0, 0,  0, 0, 0, 0, 0};
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 36), want);
  ExpectDecodesTo(out, picture);
}

TEST(EncodeCz, DefaultsToCz3AtThePicturesDepth) {
  const CzPicture picture = Gradient(5, 5, 8);
  const Bytes out = EncodeOrFail(picture, {});
  EXPECT_EQ(out[2], '3');
  EXPECT_EQ(kit::LoadU16(out.data() + 12), 8);
  ExpectDecodesTo(out, picture);
}

std::vector<std::uint32_t> RawSizes(const Bytes& file) {
  std::vector<std::uint32_t> sizes;
  for (const kit::CzBlockEntry& block : kit::ReadCzLayout(file).blocks)
    sizes.push_back(block.rawSize);
  return sizes;
}

TEST(EncodeCzLike, KeepsTheTemplatesBlockLayout) {
  // 40 x 30 x 4 = 4,800 raw bytes in blocks of 1,000.
  const Bytes like = OddTemplate(40, 30, 1000);
  ASSERT_EQ(RawSizes(like), (std::vector<std::uint32_t>{1000, 1000, 1000, 1000, 800}));
  const CzPicture picture = Gradient(40, 30, 32, 99);
  CzEncodeOptions options;
  options.like = like;
  const Bytes out = EncodeOrFail(picture, options);
  EXPECT_EQ(RawSizes(out), RawSizes(like));
  bool strict = false;
  kit::DecodeCzBlocksStrictly(out, strict);
  EXPECT_TRUE(strict);
  ExpectDecodesTo(out, picture);
}

TEST(EncodeCzLike, ANewSizeTakesFullBlocks) {
  const Bytes like = OddTemplate(40, 30, 1000);
  const CzPicture picture = Gradient(41, 30, 32, 99);
  CzEncodeOptions options;
  options.like = like;
  const Bytes out = EncodeOrFail(picture, options);
  EXPECT_EQ(RawSizes(out), (std::vector<std::uint32_t>{41 * 30 * 4}));
  ExpectDecodesTo(out, picture);
}

TEST(EncodeCzLike, ADamagedPayloadLeavesNoLayoutButTheHeaderStands) {
  Bytes like = OddTemplate(40, 30, 1000);
  like.resize(36 + 10);  // the block table is cut
  const CzPicture picture = Gradient(40, 30, 32, 99);
  CzEncodeOptions options;
  options.like = like;
  const Bytes out = EncodeOrFail(picture, options);
  EXPECT_EQ(RawSizes(out), (std::vector<std::uint32_t>{4800}));
  EXPECT_EQ(Bytes(out.begin() + 12, out.begin() + 36), Bytes(like.begin() + 12, like.begin() + 36));
}

struct Refusal {
  const char* name;
  CzPicture picture;
  CzEncodeOptions options;
  Bytes like;
  CzEncodeFailure why;
};

std::vector<Refusal> Refusals() {
  std::vector<Refusal> cases;
  const CzPicture good = Gradient(6, 4, 32);
  auto add = [&](const char* name, CzPicture picture, CzEncodeOptions options, Bytes like,
                 CzEncodeFailure why) {
    cases.push_back({name, std::move(picture), options, std::move(like), why});
  };
  CzEncodeOptions o;
  o.format = Cz2;
  add("cz2_asked", good, o, {}, CzEncodeFailure::Cz2NotEncodable);
  o.format = static_cast<CzFormat>(5);
  add("format_5", good, o, {}, CzEncodeFailure::FormatNotEncodable);
  o = {};
  o.format = Cz4;
  o.bitsPerPixel = 24;
  add("cz4_at_24_bits", good, o, {}, CzEncodeFailure::DepthNotEncodable);
  o = {};
  o.bitsPerPixel = 16;
  add("depth_16_asked", good, o, {}, CzEncodeFailure::DepthNotEncodable);
  CzPicture odd = good;
  odd.bitsPerPixel = 16;
  odd.pixels.resize(6 * 4 * 2);
  add("picture_at_16_bits", odd, {}, {}, CzEncodeFailure::DepthNotEncodable);
  CzPicture narrow = good;
  narrow.width = 0;
  narrow.pixels.clear();
  add("width_0", narrow, {}, {}, CzEncodeFailure::SizeOutOfRange);
  CzPicture wide;
  wide.width = 20000;
  wide.height = 1;
  wide.bitsPerPixel = 8;
  wide.pixels.resize(20000);
  add("width_20000", wide, {}, {}, CzEncodeFailure::SizeOutOfRange);
  CzPicture shortPixels = good;
  shortPixels.pixels.pop_back();
  add("a_byte_short", shortPixels, {}, {}, CzEncodeFailure::PixelsDoNotMatchSize);
  add("template_not_cz", good, {}, Bytes(64, 'x'), CzEncodeFailure::TemplateUnreadable);
  Bytes cut = OddTemplate(6, 4);
  cut.resize(30);  // announces a tail it does not hold
  add("template_cut_in_the_tail", good, {}, cut, CzEncodeFailure::TemplateUnreadable);
  kit::CzImage paletted;
  paletted.bpp = 8;
  paletted.format = 0;
  paletted.pixels = {0};
  Bytes noPalette = kit::WriteCz(paletted);
  noPalette.resize(15 + 1000);
  add("template_without_its_palette", good, {}, noPalette, CzEncodeFailure::TemplateUnreadable);
  kit::CzImage cz2;
  cz2.format = 2;
  cz2.headerLength = 36;
  add("template_cz2", good, {}, kit::WriteCz(cz2), CzEncodeFailure::Cz2NotEncodable);
  kit::CzImage bare;
  bare.format = 3;
  bare.bpp = 32;
  bare.pixels = {1, 2, 3, 4};
  o = {};
  o.crop = CzExtent{1, 1};
  add("crop_on_a_15_byte_header", good, o, kit::WriteCz(bare),
      CzEncodeFailure::TemplateHasNoExtension);
  CzPicture colourful;
  colourful.width = 257;
  colourful.height = 1;
  colourful.bitsPerPixel = 24;
  for (int i = 0; i < 257; ++i) {
    colourful.pixels.insert(colourful.pixels.end(),
                            {static_cast<std::uint8_t>(i), 0, static_cast<std::uint8_t>(i >> 8)});
  }
  o = {};
  o.bitsPerPixel = 8;
  add("257_colours_at_8_bits", colourful, o, {}, CzEncodeFailure::TooManyColours);
  o.bitsPerPixel = 24;
  add("transparency_at_24_bits", good, o, {}, CzEncodeFailure::TransparencyLost);
  return cases;
}

class EncodeCzRefuses : public testing::TestWithParam<Refusal> {};
TEST_P(EncodeCzRefuses, WithItsReasonAndNoOutput) {
  const Refusal& r = GetParam();
  CzEncodeOptions options = r.options;
  if (!r.like.empty()) options.like = r.like;
  Bytes out = {1, 2, 3};  // stale bytes from an earlier use
  CzEncodeFailure why = CzEncodeFailure::None;
  EXPECT_FALSE(EncodeCz(r.picture, options, out, why));
  EXPECT_EQ(why, r.why) << CzEncodeFailureText(why);
  EXPECT_TRUE(out.empty());
}
INSTANTIATE_TEST_SUITE_P(Cases, EncodeCzRefuses, testing::ValuesIn(Refusals()),
                         [](const testing::TestParamInfo<Refusal>& param) {
                           return std::string(param.param.name);
                         });

TEST(CzEncodeFailureText, EveryReasonHasItsOwnSentence) {
  std::vector<std::string> seen;
  for (int i = 0; i <= static_cast<int>(CzEncodeFailure::OutOfMemory); ++i) {
    const std::string text = CzEncodeFailureText(static_cast<CzEncodeFailure>(i));
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(std::count(seen.begin(), seen.end(), text), 0) << text;
    seen.push_back(text);
  }
}

}  // namespace
}  // namespace vesmar
