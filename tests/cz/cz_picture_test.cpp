// Pictures in the writer's terms: reading a CZ back with its palette indices
// kept, and the lossless depth conversions (palettes made of the picture's
// colours or taken from a template, alpha dropped only when all opaque).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "cz/cz_picture.h"
#include "kit/cz_writer.h"

namespace vesmar {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Exercises reading and depth conversion on pictures small enough to work out by hand. The reading
// tests with a real picture go from a kit::CzImage through kit::WriteCz to DecodeCzPicture, while
// conversion tests fill a CzPicture directly and hand it to ConvertCzPicture with a target depth
// and an optional preferred palette. Results come back in an output picture, and a refused
// conversion gives its reason in `why`. Palette entries are set and read as four bytes in red,
// green, blue, alpha order.
CzPicture Rgba(std::uint16_t width, std::uint16_t height, Bytes pixels) {
  CzPicture picture;
  picture.width = width;
  picture.height = height;
  picture.bitsPerPixel = 32;
  picture.pixels = std::move(pixels);
  return picture;
}

void SetEntry(CzPalette& palette, int index, std::uint8_t r, std::uint8_t g, std::uint8_t b,
              std::uint8_t a) {
  const std::uint8_t entry[4] = {r, g, b, a};
  std::memcpy(palette.rgba[index], entry, 4);
}

// Copies the four bytes out so that gtest can compare them with a literal and print both sides on
// a mismatch.
Bytes Entry(const CzPalette& palette, int index) {
  return Bytes(palette.rgba[index], palette.rgba[index] + 4);
}

TEST(DecodeCzPicture, KeepsPaletteIndices) {
  for (int format : {0, 1, 3}) {
    kit::CzImage image;
    image.format = format;
    image.bpp = 8;
    image.width = 3;
    image.height = 2;
    image.palette = {{1, 2, 3, 4}, {10, 20, 30, 40}, {0xAA, 0xBB, 0xCC, 0xDD}};
    // The indices are not in order of appearance: a reader that renumbered the colours would give
    // 0, 1, 2, 2, 2, 0 instead.
    image.pixels = {2, 0, 1, 1, 1, 2};
    const Bytes file = kit::WriteCz(image);
    CzPicture picture;
    ASSERT_TRUE(DecodeCzPicture(file.data(), file.size(), picture)) << format;
    EXPECT_EQ(picture.bitsPerPixel, 8);
    EXPECT_EQ(picture.pixels, image.pixels);
    EXPECT_EQ(Entry(picture.palette, 2), (Bytes{0xAA, 0xBB, 0xCC, 0xDD}));
  }
}

TEST(DecodeCzPicture, TakesOnlyThePicturesBytesOfALongerPayload) {
  kit::CzImage image;
  image.format = 0;
  image.bpp = 24;
  image.width = 2;
  image.height = 1;
  image.pixels = {1, 2, 3, 4, 5, 6, 7, 8};  // two bytes past the picture
  const Bytes file = kit::WriteCz(image);
  CzPicture picture;
  ASSERT_TRUE(DecodeCzPicture(file.data(), file.size(), picture));
  EXPECT_EQ(picture.pixels, (Bytes{1, 2, 3, 4, 5, 6}));
}

TEST(DecodeCzPicture, FailsEmptyOnBytesThatAreNoPicture) {
  const Bytes junk(100, 'C');
  CzPicture picture;
  // A leftover pixel, so that the empty result below shows a failed read clearing what the caller
  // passed in.
  picture.pixels = {1};
  EXPECT_FALSE(DecodeCzPicture(junk.data(), junk.size(), picture));
  EXPECT_TRUE(picture.pixels.empty());
  EXPECT_EQ(picture.width, 0);
}

TEST(ConvertCzPicture, PaletteInOrderOfFirstAppearance) {
  // The all-zero pixel counts as a colour and gets entry 2, although an unused entry such as 255
  // holds the same bytes.
  const CzPicture picture = Rgba(4, 1, {9, 9, 9, 9, 1, 2, 3, 4, 9, 9, 9, 9, 0, 0, 0, 0});
  CzPicture out;
  CzEncodeFailure why;
  ASSERT_TRUE(ConvertCzPicture(picture, 8, nullptr, out, why));
  EXPECT_EQ(out.pixels, (Bytes{0, 1, 0, 2}));
  EXPECT_EQ(Entry(out.palette, 0), (Bytes{9, 9, 9, 9}));
  EXPECT_EQ(Entry(out.palette, 1), (Bytes{1, 2, 3, 4}));
  EXPECT_EQ(Entry(out.palette, 2), (Bytes{0, 0, 0, 0}));
  EXPECT_EQ(Entry(out.palette, 255), (Bytes{0, 0, 0, 0}));
}

TEST(ConvertCzPicture, TakesAPreferredPaletteThatHoldsEveryColour) {
  CzPalette preferred;
  SetEntry(preferred, 0, 5, 5, 5, 5);
  SetEntry(preferred, 7, 1, 2, 3, 4);
  SetEntry(preferred, 9, 1, 2, 3, 4);  // a duplicate: the first one is used
  SetEntry(preferred, 200, 9, 9, 9, 9);
  const CzPicture picture = Rgba(3, 1, {9, 9, 9, 9, 1, 2, 3, 4, 1, 2, 3, 4});
  CzPicture out;
  CzEncodeFailure why;
  ASSERT_TRUE(ConvertCzPicture(picture, 8, &preferred, out, why));
  EXPECT_EQ(out.pixels, (Bytes{200, 7, 7}));
  // The template comes back byte for byte, with the duplicate at 9 and the unused entry 0 still in
  // place.
  EXPECT_EQ(0, std::memcmp(out.palette.rgba, preferred.rgba, sizeof preferred.rgba));
  // A colour it lacks: a palette of the picture's own.
  const CzPicture other = Rgba(2, 1, {9, 9, 9, 9, 8, 8, 8, 8});
  // {8, 8, 8, 8} is not in the preferred palette, so nothing of it is kept: {9, 9, 9, 9} moves
  // from index 200 to 0.
  ASSERT_TRUE(ConvertCzPicture(other, 8, &preferred, out, why));
  EXPECT_EQ(out.pixels, (Bytes{0, 1}));
  EXPECT_EQ(Entry(out.palette, 1), (Bytes{8, 8, 8, 8}));
}

TEST(ConvertCzPicture, TwoHundredFiftySixColoursButNotOneMore) {
  CzPicture picture;
  picture.width = 257;
  picture.height = 1;
  picture.bitsPerPixel = 24;
  for (int i = 0; i < 257; ++i) {
    // i = 255 gives {255, 1, 0} and i = 256 gives {0, 1, 1}: the third byte keeps the last pixel
    // from repeating the first.
    picture.pixels.insert(picture.pixels.end(),
                          {static_cast<std::uint8_t>(i), 1, static_cast<std::uint8_t>(i >> 8)});
  }
  CzPicture out;
  CzEncodeFailure why = CzEncodeFailure::None;
  EXPECT_FALSE(ConvertCzPicture(picture, 8, nullptr, out, why));
  EXPECT_EQ(why, CzEncodeFailure::TooManyColours);
  EXPECT_TRUE(out.pixels.empty());
  picture.width = 256;
  // Dropping the last pixel leaves 256 colours, the most that 8-bit indices can tell apart.
  picture.pixels.resize(256 * 3);
  ASSERT_TRUE(ConvertCzPicture(picture, 8, nullptr, out, why));
  EXPECT_EQ(out.pixels[255], 255);
  EXPECT_EQ(Entry(out.palette, 255), (Bytes{255, 1, 0, 255}));  // opaque: from 24 bits
}

TEST(ConvertCzPicture, BetweenTwentyFourAndThirtyTwoBits) {
  const CzPicture opaque = Rgba(2, 1, {1, 2, 3, 255, 4, 5, 6, 255});
  CzPicture rgb;
  CzEncodeFailure why;
  ASSERT_TRUE(ConvertCzPicture(opaque, 24, nullptr, rgb, why));
  EXPECT_EQ(rgb.pixels, (Bytes{1, 2, 3, 4, 5, 6}));
  CzPicture back;
  ASSERT_TRUE(ConvertCzPicture(rgb, 32, nullptr, back, why));
  EXPECT_EQ(back.pixels, opaque.pixels);
  // A single alpha of 254 is enough to refuse 24 bits, since dropping it could not be undone.
  const CzPicture seeThrough = Rgba(2, 1, {1, 2, 3, 255, 4, 5, 6, 254});
  EXPECT_FALSE(ConvertCzPicture(seeThrough, 24, nullptr, rgb, why));
  EXPECT_EQ(why, CzEncodeFailure::TransparencyLost);
}

TEST(ConvertCzPicture, FromAPalette) {
  CzPicture picture;
  picture.width = 3;
  picture.height = 1;
  picture.bitsPerPixel = 8;
  picture.pixels = {4, 2, 4};
  SetEntry(picture.palette, 2, 1, 2, 3, 255);
  SetEntry(picture.palette, 4, 7, 8, 9, 255);
  SetEntry(picture.palette, 5, 0, 0, 0, 0);  // transparent but unused
  CzPicture out;
  CzEncodeFailure why;
  ASSERT_TRUE(ConvertCzPicture(picture, 32, nullptr, out, why));
  EXPECT_EQ(out.pixels, (Bytes{7, 8, 9, 255, 1, 2, 3, 255, 7, 8, 9, 255}));
  ASSERT_TRUE(ConvertCzPicture(picture, 24, nullptr, out, why));
  EXPECT_EQ(out.pixels, (Bytes{7, 8, 9, 1, 2, 3, 7, 8, 9}));
  // The middle pixel now uses the transparent entry 5, so the conversion that passed above must
  // fail.
  picture.pixels[1] = 5;
  EXPECT_FALSE(ConvertCzPicture(picture, 24, nullptr, out, why));
  EXPECT_EQ(why, CzEncodeFailure::TransparencyLost);
}

TEST(ConvertCzPicture, RefusesPixelsOfAnotherSize) {
  CzPicture out;
  CzEncodeFailure why;
  // Four pixels of four bytes need 16, one more than given. The zero alphas would also rule out 24
  // bits, so this also shows that the size is reported first.
  EXPECT_FALSE(ConvertCzPicture(Rgba(2, 2, Bytes(15)), 24, nullptr, out, why));
  EXPECT_EQ(why, CzEncodeFailure::PixelsDoNotMatchSize);
}

}  // namespace
}  // namespace vesmar
