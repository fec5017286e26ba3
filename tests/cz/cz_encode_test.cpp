// Writing CZ pictures: every format and depth over a table of shapes and a
// thousand random pictures decodes back to exactly the input, through the
// library's decoder and through the kit's strict reader; the output is the
// same bytes every time and on every build.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "cz/cz_encode.h"
#include "cz/cz_pixels.h"
#include "kit/cz_reader.h"
#include "kit/cz_writer.h"
#include "kit/picture_content.h"

namespace vesmar {
namespace {

using Bytes = std::vector<std::uint8_t>;

enum class Content { Noise, Gradient, Flat, FewColours };

// A fixed generator of our own: the same bytes from every standard library.
struct Mix {
  std::uint64_t state;
  std::uint32_t Next() {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<std::uint32_t>(state >> 33);
  }
};

CzPicture MakePicture(std::uint16_t width, std::uint16_t height, std::uint16_t bpp, Content content,
                      std::uint64_t seed) {
  CzPicture picture;
  picture.width = width;
  picture.height = height;
  picture.bitsPerPixel = bpp;
  const std::uint32_t bytes = bpp / 8u;
  const std::size_t size = std::size_t{width} * height * bytes;
  Mix mix{seed};
  switch (content) {
    case Content::Gradient:
      picture.pixels =
          kit::GradientNoisePixels(width, height, bytes, static_cast<std::uint32_t>(seed));
      break;
    case Content::Flat:
      picture.pixels.assign(size, static_cast<std::uint8_t>(mix.Next()));
      break;
    case Content::FewColours: {
      std::uint8_t colours[3][4];
      for (auto& colour : colours) {
        for (auto& c : colour) c = static_cast<std::uint8_t>(mix.Next());
      }
      picture.pixels.resize(size);
      std::uint32_t pick = 0;
      for (std::size_t i = 0; i < size; i += bytes) {
        if (mix.Next() % 9 == 0) pick = mix.Next() % 3;
        for (std::uint32_t c = 0; c < bytes; ++c) picture.pixels[i + c] = colours[pick][c];
      }
      break;
    }
    case Content::Noise:
      picture.pixels.resize(size);
      for (std::uint8_t& b : picture.pixels) b = static_cast<std::uint8_t>(mix.Next());
      break;
  }
  if (bpp == 8) {
    for (auto& entry : picture.palette.rgba) {
      for (auto& c : entry) c = static_cast<std::uint8_t>(mix.Next());
    }
  }
  return picture;
}

// What a decode for display gives: the pixels, palette entries expanded.
Bytes DisplayPixels(const CzPicture& picture) {
  if (picture.bitsPerPixel != 8) return picture.pixels;
  Bytes out;
  for (std::uint8_t index : picture.pixels) {
    out.insert(out.end(), picture.palette.rgba[index], picture.palette.rgba[index] + 4);
  }
  return out;
}

// The bytes the blocks must hold, as the kit lays them out on its own.
Bytes KitRawPayload(const CzPicture& picture, CzFormat format) {
  kit::CzImage image;
  image.format = format;
  image.width = picture.width;
  image.height = picture.height;
  image.bpp = picture.bitsPerPixel;
  image.pixels = picture.pixels;
  return kit::CzRawPayload(image);
}

// The file decodes to `picture` every way there is to read it.
void ExpectDecodesTo(const Bytes& file, const CzPicture& picture, CzFormat format) {
  CzPicture back;
  ASSERT_TRUE(DecodeCzPicture(file.data(), file.size(), back));
  EXPECT_EQ(back.width, picture.width);
  EXPECT_EQ(back.height, picture.height);
  EXPECT_EQ(back.bitsPerPixel, picture.bitsPerPixel);
  EXPECT_TRUE(back.pixels == picture.pixels) << "stored pixels differ";
  if (picture.bitsPerPixel == 8) {
    EXPECT_EQ(0, std::memcmp(back.palette.rgba, picture.palette.rgba, sizeof back.palette.rgba));
  }

  CzHeader header;
  CzPalette palette;
  std::size_t position = 0;
  ASSERT_TRUE(ReadCzHeader(file.data(), file.size(), position, header, palette));
  EXPECT_EQ(CzFormatOf(header.magic), format);
  CzPixels shown;
  std::int32_t stage = 0;
  ASSERT_TRUE(
      DecodeCzPayloadPixels(file.data(), file.size(), position, header, palette, shown, stage));
  const Bytes want = DisplayPixels(picture);
  ASSERT_GE(shown.pixels.size, want.size());
  EXPECT_TRUE(Bytes(shown.pixels.bytes.get(), shown.pixels.bytes.get() + want.size()) == want)
      << "displayed pixels differ";

  if (format == Cz0) {
    EXPECT_EQ(file.size() - position, picture.pixels.size());
    return;
  }
  // Exact code counts and raw sizes: the strict reader decodes every block to
  // exactly its raw size, and the codes end where the file does.
  bool strict = false;
  const Bytes raw = kit::DecodeCzBlocksStrictly(file, strict);
  EXPECT_TRUE(strict) << "a block's code count or raw size is not exact";
  EXPECT_TRUE(raw == KitRawPayload(picture, format)) << "payload layout differs";
  for (const kit::CzBlockEntry& block : kit::ReadCzLayout(file).blocks) {
    EXPECT_LE(block.codeCount, 65280u);
  }
}

Bytes Encode(const CzPicture& picture, CzFormat format) {
  CzEncodeOptions options;
  options.format = format;
  Bytes out;
  CzEncodeFailure why = CzEncodeFailure::OutOfMemory;
  EXPECT_TRUE(EncodeCz(picture, options, out, why)) << CzEncodeFailureText(why);
  EXPECT_EQ(why, CzEncodeFailure::None);
  return out;
}

struct Kind {
  CzFormat format;
  std::uint16_t bpp;
};
constexpr Kind kKinds[] = {{Cz0, 8},  {Cz0, 24}, {Cz0, 32}, {Cz1, 8},  {Cz1, 24},
                           {Cz1, 32}, {Cz3, 8},  {Cz3, 24}, {Cz3, 32}, {Cz4, 32}};

struct Shape {
  std::uint16_t width;
  std::uint16_t height;
  Content content;
  const char* what;
};
// Heights 1 to 7 cover every band split of small pictures (bands start at
// 0; 0, 1; 0, 1, 2; 0, 2; 0, 2, 4; 0, 2, 4; 0, 3, 6); the wide noise rows
// need several full blocks; flat rows make the longest strings.
constexpr Shape kShapes[] = {
    {1, 1, Content::Noise, "noise"},     {5, 1, Content::Noise, "noise"},
    {5, 2, Content::Noise, "noise"},     {5, 3, Content::FewColours, "few"},
    {5, 4, Content::Noise, "noise"},     {5, 5, Content::Gradient, "gradient"},
    {5, 6, Content::Noise, "noise"},     {5, 7, Content::FewColours, "few"},
    {19999, 3, Content::Noise, "noise"}, {16411, 2, Content::FewColours, "few"},
    {1000, 1000, Content::Flat, "flat"}, {2000, 1200, Content::Gradient, "gradient"},
};

struct RoundTripCase {
  Kind kind;
  Shape shape;
};

std::vector<RoundTripCase> RoundTripCases() {
  std::vector<RoundTripCase> cases;
  for (const Kind& kind : kKinds) {
    for (const Shape& shape : kShapes) cases.push_back({kind, shape});
  }
  return cases;
}

class EncodeCzRoundTrip : public testing::TestWithParam<RoundTripCase> {};
TEST_P(EncodeCzRoundTrip, DecodesToTheInput) {
  const RoundTripCase& c = GetParam();
  const CzPicture picture =
      MakePicture(c.shape.width, c.shape.height, c.kind.bpp, c.shape.content, 11);
  ExpectDecodesTo(Encode(picture, c.kind.format), picture, c.kind.format);
}
INSTANTIATE_TEST_SUITE_P(Shapes, EncodeCzRoundTrip, testing::ValuesIn(RoundTripCases()),
                         [](const testing::TestParamInfo<RoundTripCase>& param) {
                           const RoundTripCase& c = param.param;
                           return "cz" + std::to_string(c.kind.format) + "_" +
                                  std::to_string(c.kind.bpp) + "bit_" +
                                  std::to_string(c.shape.width) + "x" +
                                  std::to_string(c.shape.height) + "_" + c.shape.what;
                         });

TEST(EncodeCz, ThousandRandomPicturesDecodeBack) {
  Mix mix{2024};
  for (int n = 0; n < 1000; ++n) {
    const Kind kind = kKinds[mix.Next() % std::size(kKinds)];
    const auto width = static_cast<std::uint16_t>(1 + mix.Next() % 48);
    const auto height = static_cast<std::uint16_t>(1 + mix.Next() % 40);
    const auto content = static_cast<Content>(mix.Next() % 4);
    const CzPicture picture = MakePicture(width, height, kind.bpp, content, mix.Next());
    SCOPED_TRACE("picture " + std::to_string(n) + ": cz" + std::to_string(kind.format) + " " +
                 std::to_string(kind.bpp) + "-bit " + std::to_string(width) + "x" +
                 std::to_string(height));
    ExpectDecodesTo(Encode(picture, kind.format), picture, kind.format);
    if (HasFatalFailure() || HasNonfatalFailure()) return;
  }
}

// FNV-1a, 64 bits: a fingerprint of the exact output bytes.
std::uint64_t Fingerprint(const Bytes& bytes) {
  std::uint64_t hash = 14695981039346656037ull;
  for (std::uint8_t b : bytes) hash = (hash ^ b) * 1099511628211ull;
  return hash;
}

TEST(EncodeCz, SameInputGivesTheSameBytes) {
  for (const Kind& kind : kKinds) {
    const CzPicture picture = MakePicture(300, 200, kind.bpp, Content::Gradient, 5);
    EXPECT_EQ(Encode(picture, kind.format), Encode(picture, kind.format)) << kind.format;
  }
}

// Pinned output: the Linux suite and the Windows builds' suite under Wine
// both check these, so a build whose bytes differ fails. A deliberate change
// of the encoder's output changes these numbers with it.
TEST(EncodeCz, OutputIsTheSameOnEveryBuild) {
  struct Pinned {
    Kind kind;
    std::uint64_t fingerprint;
  };
  const Pinned pinned[] = {
      {{Cz0, 8}, 0xa89f0cb44ea7bc2aull},
      {{Cz1, 24}, 0x970fe38d03f901b3ull},
      {{Cz3, 32}, 0x1dfd4b50b6c0a3d5ull},
      {{Cz4, 32}, 0xf39692f0fc1e7de5ull},
  };
  for (const Pinned& p : pinned) {
    const CzPicture picture = MakePicture(301, 203, p.kind.bpp, Content::Gradient, 9);
    CzEncodeOptions options;
    options.format = p.kind.format;
    options.offset = CzPoint{12, 34};
    options.bounds = CzExtent{640, 480};
    Bytes out;
    CzEncodeFailure why;
    ASSERT_TRUE(EncodeCz(picture, options, out, why));
    EXPECT_EQ(Fingerprint(out), p.fingerprint)
        << "cz" << p.kind.format << " " << p.kind.bpp << "-bit: 0x" << std::hex << Fingerprint(out);
  }
}

}  // namespace
}  // namespace vesmar
