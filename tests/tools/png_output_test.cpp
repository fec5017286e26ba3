// The host's PNG output, read back with libpng: every pixel (and alpha) of the
// BMP comes out unchanged whatever the depth, row order and row padding, and
// artwork-like pictures come out no larger than libpng's own level-1 files.
// The memory the encoder announces for the budget covers what it holds.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "kit/peak_memory.h"
#include "kit/picture_content.h"
#include "kit/test_names.h"
#include "output/picture_files.h"

namespace {

using vesmar_cli::BmpView;

// A BMP file of top-down `rgb` rows (R, G, B (, A) per pixel), stored bottom-up
// or top-down with its rows padded to 4 bytes.
std::vector<std::uint8_t> MakeBmp(const std::vector<std::uint8_t>& rgb, std::int32_t width,
                                  std::int32_t height, int channels, bool bottomUp) {
  const std::size_t stride = (static_cast<std::size_t>(width) * channels + 3) / 4 * 4;
  std::vector<std::uint8_t> info(40, 0);
  auto put = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) info[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  put(0, 40);
  put(4, static_cast<std::uint32_t>(width));
  put(8, static_cast<std::uint32_t>(bottomUp ? height : -height));
  info[12] = 1;
  info[14] = static_cast<std::uint8_t>(channels * 8);
  std::vector<std::uint8_t> pixels(stride * height, 0xEE);  // padding must not leak in
  for (std::int32_t y = 0; y < height; ++y) {
    const std::size_t row = bottomUp ? height - 1 - y : y;
    for (std::int32_t x = 0; x < width; ++x) {
      const std::uint8_t* in = &rgb[(static_cast<std::size_t>(y) * width + x) * channels];
      std::uint8_t* out = &pixels[row * stride + static_cast<std::size_t>(x) * channels];
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
      if (channels == 4) out[3] = in[3];
    }
  }
  std::vector<std::uint8_t> bmp;
  std::string error;
  EXPECT_TRUE(
      vesmar_cli::BmpFromParts(info.data(), info.size(), pixels.data(), pixels.size(), bmp, error))
      << error;
  return bmp;
}

std::vector<std::uint8_t> EncodeBmpAsPng(const std::vector<std::uint8_t>& bmp) {
  BmpView view;
  std::string error;
  EXPECT_TRUE(vesmar_cli::ParseBmp(bmp.data(), bmp.size(), view, error)) << error;
  std::vector<std::uint8_t> png;
  EXPECT_TRUE(vesmar_cli::EncodePng(view, png, error)) << error;
  return png;
}

struct Decoded {
  std::uint32_t width = 0, height = 0;
  int channels = 0;
  std::vector<std::uint8_t> pixels;  // as stored: R, G, B (, A)
};

bool DecodeWithLibpng(const std::vector<std::uint8_t>& png, Decoded& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return false;
  out.channels = (image.format & PNG_FORMAT_FLAG_ALPHA) ? 4 : 3;
  image.format = out.channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  out.width = image.width;
  out.height = image.height;
  out.pixels.resize(PNG_IMAGE_SIZE(image));
  const bool ok = png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return ok;
}

void AppendPngBytes(png_structp png, png_bytep data, png_size_t size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + size);
}
void FlushNothing(png_structp) {}

std::size_t LibpngLevel1Size(const std::vector<std::uint8_t>& rgba, std::uint32_t width,
                             std::uint32_t height) {
  std::vector<std::uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return 0;
  }
  png_set_write_fn(png, &out, AppendPngBytes, FlushNothing);
  png_set_compression_level(png, 1);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (std::uint32_t y = 0; y < height; ++y)
    png_write_row(png, const_cast<std::uint8_t*>(rgba.data()) + y * width * 4);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out.size();
}

enum class Content { Artwork, Noise, Flat };

struct PictureCase {
  const char* what;
  std::int32_t width, height;
  int channels;
  bool bottomUp;
  Content content;
};

std::vector<std::uint8_t> Pixels(const PictureCase& c) {
  const auto w = static_cast<std::uint32_t>(c.width), h = static_cast<std::uint32_t>(c.height);
  const auto channels = static_cast<std::uint32_t>(c.channels);
  if (c.content == Content::Artwork) return kit::GradientNoisePixels(w, h, channels, 7);
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * channels, 0);
  if (c.content == Content::Noise) {
    std::mt19937 random(12);
    for (auto& p : pixels) p = static_cast<std::uint8_t>(random());
  }
  return pixels;
}

class PngOutput : public ::testing::TestWithParam<PictureCase> {};

TEST_P(PngOutput, DecodesToTheSamePixels) {
  const PictureCase& c = GetParam();
  const std::vector<std::uint8_t> expected = Pixels(c);
  const std::vector<std::uint8_t> png =
      EncodeBmpAsPng(MakeBmp(expected, c.width, c.height, c.channels, c.bottomUp));
  Decoded decoded;
  ASSERT_TRUE(DecodeWithLibpng(png, decoded));
  EXPECT_EQ(decoded.width, static_cast<std::uint32_t>(c.width));
  EXPECT_EQ(decoded.height, static_cast<std::uint32_t>(c.height));
  ASSERT_EQ(decoded.channels, c.channels);
  ASSERT_EQ(decoded.pixels.size(), expected.size());
  std::size_t firstDifference = 0;
  while (firstDifference < expected.size() &&
         decoded.pixels[firstDifference] == expected[firstDifference])
    ++firstDifference;
  EXPECT_EQ(firstDifference, expected.size()) << "first differing byte";
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, PngOutput,
    ::testing::Values(PictureCase{"one pixel", 1, 1, 3, true, Content::Noise},
                      PictureCase{"padded 24-bit rows", 3, 5, 3, true, Content::Noise},
                      PictureCase{"top-down 24-bit", 7, 4, 3, false, Content::Artwork},
                      PictureCase{"32-bit with alpha", 33, 17, 4, true, Content::Artwork},
                      PictureCase{"top-down 32-bit", 5, 9, 4, false, Content::Noise},
                      PictureCase{"incompressible", 640, 48, 4, true, Content::Noise},
                      PictureCase{"all zero", 300, 200, 4, true, Content::Flat},
                      PictureCase{"full-size artwork", 1280, 720, 4, true, Content::Artwork}),
    kit::NamedBy([](const PictureCase& c) { return kit::NameOf(c.what); }));

TEST(PngOutputSize, ArtworkIsNoLargerThanLibpngAtLevel1) {
  for (std::uint32_t seed : {1u, 2u, 3u}) {
    const std::vector<std::uint8_t> rgba = kit::GradientNoisePixels(1280, 720, 4, seed);
    const std::size_t ours = EncodeBmpAsPng(MakeBmp(rgba, 1280, 720, 4, true)).size();
    const std::size_t libpng = LibpngLevel1Size(rgba, 1280, 720);
    ASSERT_GT(libpng, 0u);
    EXPECT_LE(ours, libpng) << "seed " << seed;
  }
}

// The budget's figure for encoding, against the encoder measured in a child
// process: never below what it holds, and all of it held for pixels that do
// not compress.
TEST(PngOutputMemory, EncodingHoldsNoMoreThanAnnounced) {
  constexpr std::uint64_t kSlack = 4 * kit::kHeldBlockMinimum;
  for (const Content content : {Content::Noise, Content::Artwork, Content::Flat}) {
    for (const int channels : {3, 4}) {
      const PictureCase c{"memory", 1000, 700, channels, true, content};
      const std::vector<std::uint8_t> bmp =
          MakeBmp(Pixels(c), c.width, c.height, c.channels, c.bottomUp);
      const std::uint64_t announced =
          vesmar_cli::PngEncodingBytes(1000, 700, static_cast<std::uint16_t>(8 * channels));
      const kit::MeasuredCall call = kit::RunMeasuringHeldBlocks([&bmp] {
        BmpView view;
        std::string error;
        std::vector<std::uint8_t> png;
        return static_cast<std::int64_t>(
            vesmar_cli::ParseBmp(bmp.data(), bmp.size(), view, error) &&
            vesmar_cli::EncodePng(view, png, error));
      });
      ASSERT_TRUE(call.completed);
      EXPECT_EQ(call.result, 1);
      if (!call.exact) continue;  // no measure of what was held in this build
      EXPECT_LE(call.peakGrowth, announced + kSlack) << channels << " channels";
      // The figure is not far above what is held either. Where the zlib
      // stream's growth lands varies by a few kilobytes from run to run, so
      // the lower side allows 1/64 of the figure.
      if (content == Content::Noise) {
        EXPECT_GE(call.peakGrowth + kSlack + announced / 64, announced) << channels << " channels";
      }
    }
  }
}

}  // namespace
