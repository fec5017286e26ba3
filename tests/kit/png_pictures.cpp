// The PNG fixtures: samples drawn from a seeded generator in the file's own
// terms (indices, grey levels, 16-bit values near v x 257), then written by
// libpng; the expected pixels follow from the same samples by the rules in
// png_pictures.h, worked out here without any of the host's code.
#include "kit/png_pictures.h"

#include <png.h>

#include <algorithm>
#include <random>

namespace kit {
namespace {

// Makes PNG files together with the pixels a reader should return. MakePng looks up the stored
// format of a kind, then draws random samples and builds two things from each pixel at once: the
// row bytes in the file's own format and the expected 8-bit pixel. Special palettes, transparency
// and metadata are gathered separately and handed over with the rows to Write, which runs libpng
// into a memory buffer. WriteRgbaPng skips the drawing and passes the caller's pixels straight to
// Write. The same seed and arguments repeat the same samples.
struct Layout {
  int colourType = PNG_COLOR_TYPE_RGB;
  int bitDepth = 8;
  std::uint32_t samples = 3;  // per pixel, as stored
};

// Kinds that share a layout, such as Rgb8 and RgbTrns, are told apart later, by the extras and
// samples MakePng chooses.
Layout LayoutOf(PngKind kind) {
  switch (kind) {
    case PngKind::Rgb8:
    case PngKind::RgbTrns:
    case PngKind::Rgb8Gamma:
      return {PNG_COLOR_TYPE_RGB, 8, 3};
    case PngKind::Rgba8:
      return {PNG_COLOR_TYPE_RGBA, 8, 4};
    case PngKind::Grey8:
    case PngKind::GreyTrns:
      return {PNG_COLOR_TYPE_GRAY, 8, 1};
    case PngKind::GreyAlpha8:
      return {PNG_COLOR_TYPE_GRAY_ALPHA, 8, 2};
    case PngKind::Grey1:
      return {PNG_COLOR_TYPE_GRAY, 1, 1};
    case PngKind::Grey2:
      return {PNG_COLOR_TYPE_GRAY, 2, 1};
    case PngKind::Grey4:
      return {PNG_COLOR_TYPE_GRAY, 4, 1};
    case PngKind::Grey16:
      return {PNG_COLOR_TYPE_GRAY, 16, 1};
    case PngKind::GreyAlpha16:
      return {PNG_COLOR_TYPE_GRAY_ALPHA, 16, 2};
    case PngKind::Rgb16:
      return {PNG_COLOR_TYPE_RGB, 16, 3};
    case PngKind::Rgba16:
      return {PNG_COLOR_TYPE_RGBA, 16, 4};
    case PngKind::Palette1:
      return {PNG_COLOR_TYPE_PALETTE, 1, 1};
    case PngKind::Palette4Alpha:
      return {PNG_COLOR_TYPE_PALETTE, 4, 1};
    case PngKind::Palette8:
      return {PNG_COLOR_TYPE_PALETTE, 8, 1};
  }
  return {};
}

// The io pointer is the output vector that Write registers with png_set_write_fn.
void Append(png_structp png, png_bytep data, png_size_t size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + size);
}
// Passed because, given no flush function, libpng may use its default one, which treats the io
// pointer as a FILE.
void FlushNothing(png_structp) {}

// What libpng needs beside the rows.
struct Extras {
  std::vector<png_color> palette;
  // May be shorter than the palette; PNG treats the entries beyond it as opaque.
  std::vector<png_byte> paletteAlpha;
  bool hasTransparentColour = false;
  png_color_16 transparentColour{};
  bool gammaAndText = false;
};

// `rows`: top-down, one byte per sample for depths up to 8 (packed by
// libpng), two big-endian bytes per sample at 16.
std::vector<std::uint8_t> Write(const Layout& layout, std::uint32_t width, std::uint32_t height,
                                bool interlaced, const std::vector<std::vector<png_byte>>& rows,
                                const Extras& extras) {
  std::vector<std::uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back here, so a failed write comes back as an empty vector.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, Append, FlushNothing);
  png_set_IHDR(png, info, width, height, layout.bitDepth, layout.colourType,
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!extras.palette.empty()) {
    png_set_PLTE(png, info, extras.palette.data(), static_cast<int>(extras.palette.size()));
  }
  if (!extras.paletteAlpha.empty()) {
    png_set_tRNS(png, info, extras.paletteAlpha.data(),
                 static_cast<int>(extras.paletteAlpha.size()), nullptr);
  }
  if (extras.hasTransparentColour) {
    png_color_16 colour = extras.transparentColour;
    // Grey and RGB images name one transparent colour instead of a list of alphas, hence the null
    // array and count 0.
    png_set_tRNS(png, info, nullptr, 0, &colour);
  }
  png_text text{};
  char key[] = "Comment";
  char value[] = "pixels as stored";
  if (extras.gammaAndText) {
    // This only records the chunk; the samples are written unchanged.
    png_set_gAMA(png, info, 1.0);
    text.compression = PNG_TEXT_COMPRESSION_zTXt;
    text.key = key;
    text.text = value;
    png_set_text(png, info, &text, 1);
  }
  // Writes out the chunks set so far, so the palette, transparency, gamma and text must all be in
  // place before it.
  png_write_info(png, info);
  // Rows hold one byte per sample, and this has libpng squeeze them into 1, 2 or 4 bits. It must
  // be set before any row is written.
  if (layout.bitDepth < 8) png_set_packing(png);
  std::vector<png_bytep> pointers;
  for (const auto& row : rows) pointers.push_back(const_cast<png_bytep>(row.data()));
  // Takes all rows at once and runs the Adam7 passes itself, so interlaced files need no different
  // row data.
  png_write_image(png, pointers.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace

PngPicture MakePng(PngKind kind, std::uint32_t width, std::uint32_t height, bool interlaced,
                   std::uint32_t seed) {
  const Layout layout = LayoutOf(kind);
  std::mt19937 random(seed);
  auto byte = [&] { return static_cast<std::uint8_t>(random() >> 24); };
  // A 16-bit sample that rounds to `v`: within 120 of v x 257.
  auto wide = [&](std::uint8_t v) {
    const int delta = static_cast<int>(random() % 241) - 120;
    // For v = 100 the sample lies between 25580 and 25820, and dividing by 257 rounds back to 100.
    // A reader that merely kept the high byte would get 99 from 25580. The clamp matters at v = 0
    // and v = 255.
    return static_cast<std::uint16_t>(std::clamp(v * 257 + delta, 0, 65535));
  };
  PngPicture picture;
  picture.width = width;
  picture.height = height;
  Extras extras;
  extras.gammaAndText = kind == PngKind::Rgb8Gamma;
  const bool palette = layout.colourType == PNG_COLOR_TYPE_PALETTE;
  if (palette) {
    const std::uint32_t colours = 1u << layout.bitDepth;
    // Braces evaluate left to right, so red, green and blue are drawn in a fixed order and a seed
    // repeats its palette.
    for (std::uint32_t i = 0; i < colours; ++i) extras.palette.push_back({byte(), byte(), byte()});
    if (kind == PngKind::Palette4Alpha) {
      for (int i = 0; i < 5; ++i) extras.paletteAlpha.push_back(byte());
    }
  }
  const std::uint8_t transparentGrey = 77;
  const std::uint8_t transparentRgb[3] = {10, 200, 30};
  if (kind == PngKind::GreyTrns) {
    extras.hasTransparentColour = true;
    extras.transparentColour.gray = transparentGrey;
  }
  if (kind == PngKind::RgbTrns) {
    extras.hasTransparentColour = true;
    extras.transparentColour.red = transparentRgb[0];
    extras.transparentColour.green = transparentRgb[1];
    extras.transparentColour.blue = transparentRgb[2];
  }
  // Alpha can come from the colour type, a transparent colour or palette alphas; any one of them
  // makes the expected pixels four channels wide.
  const bool transparency = (layout.colourType & PNG_COLOR_MASK_ALPHA) != 0 ||
                            extras.hasTransparentColour || !extras.paletteAlpha.empty();
  picture.channels = transparency ? 4 : 3;
  picture.expected.reserve(std::size_t{width} * height * picture.channels);
  std::vector<std::vector<png_byte>> rows(height);
  for (std::uint32_t y = 0; y < height; ++y) {
    std::vector<png_byte>& row = rows[y];
    for (std::uint32_t x = 0; x < width; ++x) {
      std::uint8_t rgba[4] = {0, 0, 0, 255};
      if (palette) {
        // Keeping the top bits limits the index to the palette's size: at depth 4 it is 0 to 15,
        // for 16 colours.
        const auto index = static_cast<std::uint8_t>(byte() >> (8 - layout.bitDepth));
        row.push_back(index);
        const png_color& c = extras.palette[index];
        rgba[0] = c.red;
        rgba[1] = c.green;
        rgba[2] = c.blue;
        if (index < extras.paletteAlpha.size()) rgba[3] = extras.paletteAlpha[index];
      } else if (layout.samples <= 2) {  // grey (and alpha)
        std::uint8_t grey = byte();
        if (layout.bitDepth < 8) {
          const std::uint32_t levels = (1u << layout.bitDepth) - 1;
          const std::uint8_t level = static_cast<std::uint8_t>(grey % (levels + 1));
          row.push_back(level);
          // Exact, as 255 divides by 1, 3 and 15: at depth 2, level 2 becomes 2 * 255 / 3 = 170.
          grey = static_cast<std::uint8_t>(level * 255 / levels);
        } else if (kind == PngKind::GreyTrns && (x + y) % 3 == 0) {
          grey = transparentGrey;
        }
        rgba[0] = rgba[1] = rgba[2] = grey;
        if (layout.samples == 2) rgba[3] = byte();
        // Also catches a random grey that happens to equal the transparent one, since a reader
        // cannot tell the two apart.
        if (kind == PngKind::GreyTrns && grey == transparentGrey) rgba[3] = 0;
        // Shallower samples were stored above as levels, and 16-bit ones are stored further down.
        if (layout.bitDepth == 8) {
          row.push_back(grey);
          if (layout.samples == 2) row.push_back(rgba[3]);
        }
      } else {  // RGB (and alpha)
        for (std::uint32_t s = 0; s < layout.samples; ++s) rgba[s] = byte();
        // Plants the transparent colour in about a quarter of the pixels, as random RGB would
        // hardly ever hit it.
        if (kind == PngKind::RgbTrns && (x * 7 + y) % 4 == 0) {
          std::copy(transparentRgb, transparentRgb + 3, rgba);
        }
        if (kind == PngKind::RgbTrns && std::equal(rgba, rgba + 3, transparentRgb)) rgba[3] = 0;
        if (layout.bitDepth == 8) row.insert(row.end(), rgba, rgba + layout.samples);
      }
      if (layout.bitDepth == 16) {
        const std::uint32_t stored = layout.samples;
        // Grey: the first sample is the level, then alpha in rgba[3].
        for (std::uint32_t s = 0; s < stored; ++s) {
          // Grey fills rgba[0] to rgba[2], so a second stored sample must come from rgba[3], not
          // rgba[1].
          const std::uint8_t v = (layout.samples <= 2 && s == 1) ? rgba[3] : rgba[s];
          const std::uint16_t w = wide(v);
          // PNG stores 16-bit samples high byte first.
          row.push_back(static_cast<png_byte>(w >> 8));
          row.push_back(static_cast<png_byte>(w));
        }
      }
      picture.expected.insert(picture.expected.end(), rgba, rgba + picture.channels);
    }
  }
  picture.png = Write(layout, width, height, interlaced, rows, extras);
  return picture;
}

std::vector<std::uint8_t> WriteRgbaPng(const std::vector<std::uint8_t>& rgba, std::uint32_t width,
                                       std::uint32_t height) {
  std::vector<std::vector<png_byte>> rows(height);
  for (std::uint32_t y = 0; y < height; ++y) {
    // `rgba` must hold at least width * height * 4 bytes; its size is not checked.
    const auto* row = rgba.data() + std::size_t{y} * width * 4;
    rows[y].assign(row, row + std::size_t{width} * 4);
  }
  return Write({PNG_COLOR_TYPE_RGBA, 8, 4}, width, height, false, rows, Extras{});
}

}  // namespace kit
