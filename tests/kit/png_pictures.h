// PNG files of every colour type and bit depth, written with libpng for the
// tests of the host's picture input, each with the 8-bit R, G, B (, A) pixels
// a reader must give back: 16-bit samples rounded, grey widened, palettes
// expanded, tRNS as alpha, stored values kept whatever the gamma chunk says.
// Built only where libpng is found (tools/CMakeLists.txt).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kit {

enum class PngKind {
  Rgb8,
  Rgba8,
  Grey8,
  GreyAlpha8,
  Grey1,
  Grey2,
  Grey4,
  Grey16,
  GreyAlpha16,
  GreyTrns,  // 8-bit grey, one value transparent
  Rgb16,
  Rgba16,
  RgbTrns,  // 8-bit RGB, one colour transparent
  Palette1,
  Palette4Alpha,  // tRNS for the first few entries
  Palette8,
  Rgb8Gamma,  // a gAMA of 1.0 and a text chunk, which change nothing
};

struct PngPicture {
  std::vector<std::uint8_t> png;  // the file
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t channels = 0;          // 3 or 4, after conversion to 8 bits
  std::vector<std::uint8_t> expected;  // top-down, `channels` bytes per pixel
};

PngPicture MakePng(PngKind kind, std::uint32_t width, std::uint32_t height, bool interlaced,
                   std::uint32_t seed = 1);

// A PNG of 8-bit RGBA rows as given (top-down, width x 4 bytes each).
std::vector<std::uint8_t> WriteRgbaPng(const std::vector<std::uint8_t>& rgba, std::uint32_t width,
                                       std::uint32_t height);

}  // namespace kit
