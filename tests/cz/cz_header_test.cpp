// Recognising and validating CZ headers: magic, size and depth limits, the
// three header lengths, what a cut header still yields, and the palette.
#include <gtest/gtest.h>

#include <vector>

#include "cz/cz_header.h"
#include "kit/cz_writer.h"
#include "kit/test_names.h"

namespace vesmar {
namespace {

// Writes CZ headers with the kit's writer and checks what CzFormatOf, ParseCzHeader and
// ReadCzHeader make of them. ParseCzHeader accepts a cut header and yields the parts that are
// whole, while ReadCzHeader succeeds only when everything the header announces is there, and reads
// the palette as well. Both move the caller's position to the end of what they took, so a test
// that calls again on the same bytes sets it back to 0 first.
std::vector<std::uint8_t> Header(kit::CzImage image) {
  image.palette.assign(256, {1, 2, 3, 4});
  return kit::WriteCzHeader(image);
}

// All four bytes decide the format: CZ0 followed by 1 instead of 0 is NotCz, and so are lowercase
// letters. '/' and '5' are the characters just outside the digits '0' to '4', so they catch a
// range check that is off by one.
struct MagicCase {
  std::uint8_t bytes[4];
  CzFormat format;
};
class CzFormatOfMagic : public testing::TestWithParam<MagicCase> {};
TEST_P(CzFormatOfMagic, Classifies) {
  EXPECT_EQ(CzFormatOf(GetParam().bytes), GetParam().format);
}
INSTANTIATE_TEST_SUITE_P(
    Magics, CzFormatOfMagic,
    testing::Values(MagicCase{{'C', 'Z', '0', 0}, Cz0}, MagicCase{{'C', 'Z', '4', 0}, Cz4},
                    MagicCase{{'C', 'Z', '2', 0}, Cz2}, MagicCase{{'C', 'Z', '0', 1}, NotCz},
                    MagicCase{{'C', 'Z', '5', 0}, NotCz}, MagicCase{{'c', 'z', '0', 0}, NotCz},
                    MagicCase{{'C', 'Z', '/', 0}, NotCz}),
    kit::NamedBy([](const MagicCase& k) {
      std::string name;
      for (const std::uint8_t byte : k.bytes) {
        const bool plain = (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= 'a' && byte <= 'z');
        // GoogleTest allows only letters, digits and underscores in a parameter's name, so other
        // bytes are written as x and their value. The x also keeps the byte 0 apart from the
        // character '0'.
        name += plain ? std::string(1, static_cast<char>(byte)) : kit::NameOf("x", byte);
      }
      return name;
    }));

struct SizeCase {
  std::uint16_t width, height, bpp;
  bool ok;
  // The depth expected in the parsed header, which can differ from the one written: 33 and 65535
  // are both stored as 8.
  std::uint16_t storedBpp;
};
class ParseCzHeaderLimits : public testing::TestWithParam<SizeCase> {};
TEST_P(ParseCzHeaderLimits, AcceptOrRefuse) {
  const SizeCase& k = GetParam();
  kit::CzImage image;
  image.width = k.width;
  image.height = k.height;
  image.bpp = k.bpp;
  const std::vector<std::uint8_t> bytes = Header(image);
  std::size_t position = 0;
  CzHeader header;
  EXPECT_EQ(ParseCzHeader(bytes.data(), bytes.size(), position, header), k.ok);
  EXPECT_EQ(header.bitsPerPixel, k.ok ? k.storedBpp : 0);
  EXPECT_EQ(header.width, k.ok ? k.width : 0);  // cleared on failure
}
// Each side may be 1 to 19999, so 20000 is refused even when the other side is 1. Depths above 32
// count as 8 bits, while 0, 1, 4 and 16 are refused.
INSTANTIATE_TEST_SUITE_P(Limits, ParseCzHeaderLimits,
                         testing::Values(SizeCase{19999, 19999, 32, true, 32},
                                         SizeCase{20000, 1, 32, false, 0},
                                         SizeCase{1, 20000, 32, false, 0},
                                         SizeCase{0, 1, 32, false, 0}, SizeCase{1, 0, 24, false, 0},
                                         SizeCase{1, 1, 8, true, 8}, SizeCase{1, 1, 24, true, 24},
                                         SizeCase{1, 1, 33, true, 8},
                                         SizeCase{1, 1, 65535, true, 8},
                                         SizeCase{1, 1, 0, false, 0}, SizeCase{1, 1, 1, false, 0},
                                         SizeCase{1, 1, 4, false, 0}, SizeCase{1, 1, 16, false, 0}),
                         kit::NamedBy([](const SizeCase& k) {
                           return kit::NameOf(k.width, "x", k.height, "_", k.bpp, "bit");
                         }));

TEST(ParseCzHeader, NeedsFifteenBytes) {
  kit::CzImage image;
  std::vector<std::uint8_t> bytes = Header(image);
  // The default image writes the base part alone; the 256 colours that Header puts into the image
  // add no bytes here.
  ASSERT_EQ(bytes.size(), 15u);
  std::size_t position = 0;
  CzHeader header;
  EXPECT_FALSE(ParseCzHeader(bytes.data(), 14, position, header));
  // The assignment yields the variable itself, so the call starts at 0 and can still write the end
  // position back into it.
  EXPECT_TRUE(ParseCzHeader(bytes.data(), 15, position = 0, header));
  EXPECT_EQ(position, 15u);
  EXPECT_FALSE(ParseCzHeader(nullptr, 15, position = 0, header));
}

// One 36-byte header announcing every part, cut at each length that ends or
// begins a part: the reader yields the parts that are whole, and only those.
struct CutCase {
  std::size_t length;
  bool ok, extension, tail;
  // Where position must stand afterwards: behind the last whole part, or still at 0 when the base
  // itself is cut.
  std::size_t endsAt;
};
class ParseCzHeaderCut : public testing::TestWithParam<CutCase> {};
TEST_P(ParseCzHeaderCut, YieldsTheWholeParts) {
  const CutCase& k = GetParam();
  kit::CzImage image;
  // Announces all three parts: the base in bytes 0 to 14, the extension in 15 to 27 and the tail
  // in 28 to 35. The fields below get nonzero values so that a part which was read can be told
  // from one left at 0.
  image.headerLength = 36;
  image.offsetX = 100;
  image.offsetY = 50;
  image.cropWidth = 7;
  image.cropHeight = 8;
  image.boundsWidth = 1280;
  image.boundsHeight = 720;
  image.tailValue = 0xBEEF;
  const std::vector<std::uint8_t> bytes = Header(image);
  ASSERT_EQ(bytes.size(), 36u);
  std::size_t position = 0;
  CzHeader header;
  ASSERT_EQ(ParseCzHeader(bytes.data(), k.length, position, header), k.ok);
  EXPECT_EQ(position, k.endsAt);
  EXPECT_EQ(header.width, k.ok ? 1 : 0);
  EXPECT_EQ(header.hasExtension, k.extension);
  EXPECT_EQ(header.offsetX, k.extension ? 100 : 0);
  EXPECT_EQ(header.offsetY, k.extension ? 50 : 0);
  EXPECT_EQ(header.cropWidth, k.extension ? 7 : 0);
  EXPECT_EQ(header.cropHeight, k.extension ? 8 : 0);
  EXPECT_EQ(header.boundsWidth, k.extension ? 1280 : 0);
  EXPECT_EQ(header.boundsHeight, k.extension ? 720 : 0);
  EXPECT_EQ(header.hasTail, k.tail);
  EXPECT_EQ(header.tailValue, k.tail ? 0xBEEF : 0);
  EXPECT_EQ(header.complete, k.tail);
  // A decode takes only the complete header.
  CzPalette palette;
  // At 28 bytes ParseCzHeader succeeds with the extension, but ReadCzHeader refuses because the
  // announced tail is missing.
  EXPECT_EQ(ReadCzHeader(bytes.data(), k.length, position = 0, header, palette), k.tail);
}
INSTANTIATE_TEST_SUITE_P(
    Lengths, ParseCzHeaderCut,
    testing::Values(CutCase{14, false, false, false, 0}, CutCase{15, true, false, false, 15},
                    CutCase{16, true, false, false, 15}, CutCase{27, true, false, false, 15},
                    CutCase{28, true, true, false, 28}, CutCase{29, true, true, false, 28},
                    CutCase{35, true, true, false, 28}, CutCase{36, true, true, true, 36}),
    kit::NamedBy([](const CutCase& k) { return kit::NameOf("cut_at_", k.length); }));

// The announced length only selects how many parts follow; it is not itself the header's size. Up
// to 15 gives 15 bytes, 16 to 28 gives 28, and anything larger gives 36, so a header announcing 16
// still needs 28 bytes and one announcing 1000 ends at 36.
struct LengthCase {
  std::uint32_t headerLength;
  std::size_t endsAt;
};
class ReadCzHeaderLength : public testing::TestWithParam<LengthCase> {};
TEST_P(ReadCzHeaderLength, EndsTheHeaderAtAThreshold) {
  kit::CzImage image;
  image.headerLength = GetParam().headerLength;
  image.offsetX = 100;
  image.offsetY = 50;
  image.cropWidth = 7;
  image.cropHeight = 8;
  image.boundsWidth = 1280;
  image.boundsHeight = 720;
  image.tailValue = 0xBEEF;
  std::vector<std::uint8_t> bytes = Header(image);
  // With a byte behind the header, position has to stop because of the announced length and not
  // because the input ran out.
  bytes.push_back(0xAA);  // first payload byte
  std::size_t position = 0;
  CzHeader header;
  CzPalette palette;
  ASSERT_TRUE(ReadCzHeader(bytes.data(), bytes.size(), position, header, palette));
  EXPECT_EQ(position, GetParam().endsAt);
  // The expected parts follow from the end position: 28 and 36 include the extension, and only 36
  // includes the tail.
  const bool ext = GetParam().endsAt >= 28, tail = GetParam().endsAt == 36;
  EXPECT_EQ(header.hasExtension, ext);
  EXPECT_EQ(header.hasTail, tail);
  EXPECT_EQ(header.offsetX, ext ? 100 : 0);
  EXPECT_EQ(header.offsetY, ext ? 50 : 0);
  EXPECT_EQ(header.cropWidth, ext ? 7 : 0);
  EXPECT_EQ(header.cropHeight, ext ? 8 : 0);
  EXPECT_EQ(header.boundsWidth, ext ? 1280 : 0);
  EXPECT_EQ(header.boundsHeight, ext ? 720 : 0);
  EXPECT_EQ(header.tailValue, tail ? 0xBEEF : 0);
  // Cut one byte short of the header: refused.
  EXPECT_FALSE(ReadCzHeader(bytes.data(), GetParam().endsAt - 1, position = 0, header, palette));
}
INSTANTIATE_TEST_SUITE_P(
    Lengths, ReadCzHeaderLength,
    testing::Values(LengthCase{15, 15}, LengthCase{0, 15}, LengthCase{16, 28}, LengthCase{28, 28},
                    LengthCase{29, 36}, LengthCase{40, 36}, LengthCase{1000, 36}),
    kit::NamedBy([](const LengthCase& k) { return kit::NameOf("length_", k.headerLength); }));

TEST(ReadCzHeader, ReadsThePaletteOfEightBitImages) {
  // A depth of 33 is stored as 8, so such an image carries a palette too.
  for (std::uint16_t bpp : {std::uint16_t{8}, std::uint16_t{33}}) {
    kit::CzImage image;
    image.bpp = bpp;
    image.headerLength = 28;
    image.palette = {{10, 20, 30, 40}, {50, 60, 70, 80}};
    const std::vector<std::uint8_t> bytes = kit::WriteCzHeader(image);
    // The palette takes 256 entries of 4 bytes whatever the image supplies; the two colours given
    // here are followed by zeros, which the check of entry 255 relies on.
    ASSERT_EQ(bytes.size(), 28u + 1024u);
    std::size_t position = 0;
    CzHeader header;
    CzPalette palette;
    ASSERT_TRUE(ReadCzHeader(bytes.data(), bytes.size(), position, header, palette));
    EXPECT_EQ(position, bytes.size());
    EXPECT_EQ(palette.rgba[1][0], 50);
    EXPECT_EQ(palette.rgba[1][3], 80);
    EXPECT_EQ(palette.rgba[255][0], 0);
    // The header is whole and only the palette's last byte is missing, yet the read fails. Reusing
    // the palette filled above shows that a failure clears the old colours.
    EXPECT_FALSE(ReadCzHeader(bytes.data(), bytes.size() - 1, position = 0, header, palette));
    EXPECT_EQ(palette.rgba[1][0], 0);  // cleared on failure
  }
}

TEST(ReadCzHeader, ReadsNothingOfACz2PastTheBase) {
  kit::CzImage image;
  image.format = 2;
  // In a CZ2 this length has no effect: the header ends after the base, so the offset of 9 must
  // not turn up in the result. The same length with 15 bytes is refused in ParseCzHeaderCut.
  image.headerLength = 36;
  image.offsetX = 9;
  const std::vector<std::uint8_t> bytes = kit::WriteCzHeader(image);
  std::size_t position = 0;
  CzHeader header;
  CzPalette palette;
  // Only the 15 base bytes are given, and they are enough.
  ASSERT_TRUE(ReadCzHeader(bytes.data(), 15, position, header, palette));
  EXPECT_EQ(position, 15u);
  EXPECT_FALSE(header.hasExtension);
  EXPECT_EQ(header.offsetX, 0);
}

}  // namespace
}  // namespace vesmar
