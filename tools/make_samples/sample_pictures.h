// Pictures for the sample archives, drawn in code so that a person can tell at
// a glance what they are (gradients, discs, boxes) and a test can recompute
// every pixel. A Picture is top-down RGBA; the CZ side is the test kit's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kit/cz_writer.h"

namespace samples {

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // top-down, 4 bytes a pixel

  Rgba At(int x, int y) const;
};

Picture Blank(int width, int height, Rgba color);
// Top-to-bottom (vertical) or left-to-right blend from `from` to `to`.
void Gradient(Picture& picture, Rgba from, Rgba to, bool vertical);
void Box(Picture& picture, int x, int y, int width, int height, Rgba color);
void Disc(Picture& picture, int centreX, int centreY, int radius, Rgba color);
// A frame `thickness` pixels wide along the picture's edges.
void Frame(Picture& picture, int thickness, Rgba color);

// How a Picture goes into a CZ file.
struct CzPlacement {
  int format = 3;                   // CZ0, CZ1, CZ3, CZ4
  int bpp = 32;                     // 24 or 32 (8: palette built from the picture's colours)
  std::uint32_t headerLength = 36;  // 15 = no extension
  std::uint16_t offsetX = 0, offsetY = 0;
  std::uint16_t boundsWidth = 0, boundsHeight = 0;
  std::uint16_t tailValue = 0;
};

std::vector<std::uint8_t> EncodeCz(const Picture& picture, const CzPlacement& placement);

// A few Ogg-framed bytes: "OggS", a page header, a short payload.
std::vector<std::uint8_t> OggStream(std::uint32_t serial, std::size_t payloadBytes);

}  // namespace samples
