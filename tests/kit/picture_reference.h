// Reference pictures for checking composed bitmaps byte for byte: a plain
// top-down pixel grid, reading a Dib into one, and deliberately naive
// per-pixel versions of placement, blending, bilinear resampling, fills,
// mirroring and flipping. Written for clarity, not speed; no library code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kit {

struct Picture {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 24;            // 24: B, G, R; 32: B, G, R, A
  std::vector<std::uint8_t> bytes;  // rows top-down, no padding

  int PixelBytes() const { return bitsPerPixel / 8; }
  std::uint8_t* At(int x, int y) {
    return bytes.data() + (static_cast<std::size_t>(y) * width + x) * PixelBytes();
  }
  const std::uint8_t* At(int x, int y) const {
    return bytes.data() + (static_cast<std::size_t>(y) * width + x) * PixelBytes();
  }
};

// Every byte `fillByte`.
Picture BlankPicture(int width, int height, int bitsPerPixel, std::uint8_t fillByte = 0);

// Reads a whole BMP file held in memory (the layout the plug-in hands out).
// Fails the current test and returns an empty picture when a header field
// is off (magic, sizes, offset 54, planes, compression) or padding is not 0.
Picture PictureOfBmp(const std::uint8_t* block, std::size_t blockSize);

// Draws source pixels given as the CZ writer takes them (rows top-down, R, G,
// B and at 32 bits A) with their top-left corner at (x, y), unscaled, clipped
// to the picture. `blend` mixes a 32-bit source by its alpha; otherwise the
// pixel is converted (24 to 32 bits gets alpha 255).
void DrawPixels(Picture& picture, const std::vector<std::uint8_t>& rgba, int sourceWidth,
                int sourceHeight, int sourceBitsPerPixel, int x, int y, bool blend);

// The same source drawn scaled into the rectangle (x, y, width, height):
// bilinear samples in 8.8 fixed point from the rectangle's left and bottom
// edges, clipped to the picture, then converted or blended as above.
void DrawPixelsScaled(Picture& picture, const std::vector<std::uint8_t>& rgba, int sourceWidth,
                      int sourceHeight, int sourceBitsPerPixel, int x, int y, int width, int height,
                      bool blend);

// Bilinear copy of the whole source into the rectangle (x, y, width, height)
// of the destination, clipped, by the closed form: sample positions step in
// 8.8 fixed point from the rectangle's left and bottom edges.
void ResampleInto(const Picture& source, Picture& destination, int x, int y, int width, int height);

void FillPicture(Picture& picture, std::uint32_t color, int x, int y, int width, int height);
void MirrorPicture(Picture& picture);
void FlipPicture(Picture& picture);

// First differing pixel, for readable failures; empty when equal.
std::string FirstDifference(const Picture& expected, const Picture& actual);

}  // namespace kit
