// Naive reference versions of the bitmap operations, one pixel at a time in
// picture coordinates, so a test's expectation never shares code with what
// it checks.
#include "kit/picture_reference.h"
#include "kit/little_endian.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>

namespace kit {
namespace {

// Source pixel (column, row from the top) as B, G, R, A.
void SourceBgra(const std::vector<std::uint8_t>& rgba, int width, int bitsPerPixel, int column,
                int row, int out[4]) {
  const std::size_t n = static_cast<std::size_t>(bitsPerPixel / 8);
  const std::uint8_t* s = rgba.data() + (static_cast<std::size_t>(row) * width + column) * n;
  out[0] = s[2];
  out[1] = s[1];
  out[2] = s[0];
  // A 24-bit source has no alpha byte to read, so it counts as opaque.
  out[3] = n == 4 ? s[3] : 255;
}

// Stores one source pixel (B, G, R, A) into `d`, converted or blended.
void StorePixel(std::uint8_t* d, const int s[4], int sourceBitsPerPixel, int destinationBytes,
                bool blend) {
  if (blend && sourceBitsPerPixel == 32) {
    const int a = s[3];
    // The weights add up to 255 but the shift divides by 256, so even opaque white over black
    // gives 255 * 255 >> 8 = 254; expected bytes depend on this exact rounding.
    for (int c = 0; c < 3; ++c)
      d[c] = static_cast<std::uint8_t>((s[c] * a + d[c] * (255 - a)) >> 8);
    if (destinationBytes == 4) {
      // The remaining alpha scaled by 255 - a, rounded half up, plus a.
      const int rest = (d[3] * (255 - a) * 2 + 255) / (2 * 255);
      // The sum fits a byte, since rest is at most 255 - a. With d[3] 200 and a 100, rest is 62255
      // / 510 = 122 and the new alpha 222.
      d[3] = static_cast<std::uint8_t>(a + rest);
    }
    return;
  }
  // Reached for every 24-bit source, whatever `blend` says. A 3-byte destination drops the alpha;
  // a 4-byte one takes it unchanged.
  for (int c = 0; c < destinationBytes && c < 4; ++c) d[c] = static_cast<std::uint8_t>(s[c]);
}

}  // namespace

Picture BlankPicture(int width, int height, int bitsPerPixel, std::uint8_t fillByte) {
  Picture picture;
  picture.width = width;
  picture.height = height;
  picture.bitsPerPixel = bitsPerPixel;
  picture.bytes.assign(static_cast<std::size_t>(width) * height * (bitsPerPixel / 8), fillByte);
  return picture;
}

Picture PictureOfBmp(const std::uint8_t* block, std::size_t blockSize) {
  Picture none;
  // The fixed headers take 54 bytes, so this check must come before the field loads below, which
  // read up to that offset.
  if (block == nullptr || blockSize < 54) {
    ADD_FAILURE() << "no bitmap block";
    return none;
  }
  // Read as signed, so a top-down bitmap, which BMP marks with a negative height, is refused by
  // the height > 0 test.
  const int width = static_cast<std::int32_t>(kit::LoadU32(block + 18));
  const int height = static_cast<std::int32_t>(kit::LoadU32(block + 22));
  const int bpp = kit::LoadU16(block + 28);
  // Rows are padded to a multiple of 4 bytes: width 3 at 24 bits gives (72 + 31) / 32 * 4 = 12,
  // which is 9 pixel bytes and 3 of padding.
  const std::uint32_t stride = ((static_cast<std::uint32_t>(width) * bpp + 31) / 32) * 4;
  const std::uint32_t imageSize = stride * static_cast<std::uint32_t>(height);
  bool ok = block[0] == 'B' && block[1] == 'M' && kit::LoadU32(block + 2) == imageSize + 54 &&
            kit::LoadU32(block + 6) == 0 && kit::LoadU32(block + 10) == 54 &&
            kit::LoadU32(block + 14) == 40 && width > 0 && height > 0 &&
            kit::LoadU16(block + 26) == 1 && (bpp == 24 || bpp == 32) &&
            kit::LoadU32(block + 30) == 0 && kit::LoadU32(block + 34) == imageSize &&
            blockSize == imageSize + 54;
  for (int i = 38; i < 54; ++i) ok = ok && block[i] == 0;
  if (!ok) {
    ADD_FAILURE() << "malformed bitmap headers";
    return none;
  }
  Picture picture = BlankPicture(width, height, bpp);
  const std::size_t rowBytes = static_cast<std::size_t>(width) * (bpp / 8);
  for (int y = 0; y < height; ++y) {
    // The file stores the bottom row first, so picture row 0 is read from the last stored row.
    const std::uint8_t* row = block + 54 + static_cast<std::size_t>(height - 1 - y) * stride;
    std::memcpy(picture.At(0, y), row, rowBytes);
    for (std::size_t i = rowBytes; i < stride; ++i) {
      if (row[i] != 0) {
        ADD_FAILURE() << "padding byte not zero in row " << y;
        return none;
      }
    }
  }
  return picture;
}

void DrawPixels(Picture& picture, const std::vector<std::uint8_t>& rgba, int sourceWidth,
                int sourceHeight, int sourceBitsPerPixel, int x, int y, bool blend) {
  for (int row = 0; row < sourceHeight; ++row) {
    for (int column = 0; column < sourceWidth; ++column) {
      const int px = x + column;
      const int py = y + row;
      // Clipping has to come before At, which does no bounds check of its own; a negative x or y
      // just skips the hidden part of the source.
      if (px < 0 || py < 0 || px >= picture.width || py >= picture.height) continue;
      int s[4];
      SourceBgra(rgba, sourceWidth, sourceBitsPerPixel, column, row, s);
      StorePixel(picture.At(px, py), s, sourceBitsPerPixel, picture.PixelBytes(), blend);
    }
  }
}

void DrawPixelsScaled(Picture& picture, const std::vector<std::uint8_t>& rgba, int sourceWidth,
                      int sourceHeight, int sourceBitsPerPixel, int x, int y, int width, int height,
                      bool blend) {
  // Width and height must not be 0. The step is cut, not rounded: 100 source columns over 150 give
  // 25600 / 150 = 170, so the last column samples at 149 * 170 = 25330, column 98 with weight 242.
  // Cutting down keeps the sample position inside the source.
  const int stepX = sourceWidth * 256 / width;
  const int stepY = sourceHeight * 256 / height;
  // Only the loop bounds are clipped; positions are still measured from the unclipped rectangle,
  // so cutting off an edge does not shift the samples that remain.
  for (int py = std::max(y, 0); py < std::min(y + height, picture.height); ++py) {
    const int v = (y + height - 1 - py) * stepY;
    const int iy = v >> 8, wy = v & 255;
    // At the far edge the neighbour is the edge row itself, so the blend there stays flat instead
    // of reading past the source.
    const int iy1 = iy + 1 < sourceHeight ? iy + 1 : iy;
    // Rows counted from the source's bottom edge.
    const int row0 = sourceHeight - 1 - iy, row1 = sourceHeight - 1 - iy1;
    for (int px = std::max(x, 0); px < std::min(x + width, picture.width); ++px) {
      const int u = (px - x) * stepX;
      const int ix = u >> 8, wx = u & 255;
      const int ix1 = ix + 1 < sourceWidth ? ix + 1 : ix;
      int p00[4], p01[4], p10[4], p11[4], value[4];
      SourceBgra(rgba, sourceWidth, sourceBitsPerPixel, ix, row0, p00);
      SourceBgra(rgba, sourceWidth, sourceBitsPerPixel, ix1, row0, p01);
      SourceBgra(rgba, sourceWidth, sourceBitsPerPixel, ix, row1, p10);
      SourceBgra(rgba, sourceWidth, sourceBitsPerPixel, ix1, row1, p11);
      // Horizontal first, then vertical, each cut to a whole number; swapping the two could change
      // results by rounding. The shift rounds negative differences down: from 10 to 5 at weight
      // 128 it is -640 >> 8 = -3, giving 7.
      for (int c = 0; c < 4; ++c) {
        const int top = p00[c] + (((p01[c] - p00[c]) * wx) >> 8);
        const int next = p10[c] + (((p11[c] - p10[c]) * wx) >> 8);
        value[c] = top + (((next - top) * wy) >> 8);
      }
      // Alpha was interpolated like the colours, so a 32-bit source blends by its resampled alpha;
      // for a 24-bit source it stays 255.
      StorePixel(picture.At(px, py), value, sourceBitsPerPixel, picture.PixelBytes(), blend);
    }
  }
}

void ResampleInto(const Picture& source, Picture& destination, int x, int y, int width,
                  int height) {
  // Width and height must not be 0. At equal sizes the step is 256 and both fractions stay 0,
  // which makes an exact copy. Source and destination must be different pictures, because pixels
  // are written while others are still being read.
  const int stepX = source.width * 256 / width;
  const int stepY = source.height * 256 / height;
  for (int py = std::max(y, 0); py < std::min(y + height, destination.height); ++py) {
    // Vertical positions count from the rectangle's bottom edge and pick
    // source rows counted from the source's bottom.
    const int v = (y + height - 1 - py) * stepY;
    const int r = v >> 8, fy = v & 255;
    const int r2 = r + 1 < source.height ? r + 1 : r;
    // Position 0 is the bottom row, so a larger r means a smaller top-down row; rowHigh is the row
    // above rowLow, or the same one at the top edge.
    const int rowLow = source.height - 1 - r, rowHigh = source.height - 1 - r2;
    for (int px = std::max(x, 0); px < std::min(x + width, destination.width); ++px) {
      const int u = (px - x) * stepX;
      const int c = u >> 8, fx = u & 255;
      const int c2 = c + 1 < source.width ? c + 1 : c;
      std::uint8_t* d = destination.At(px, py);
      for (int ch = 0; ch < destination.PixelBytes(); ++ch) {
        // A 24-bit source pixel has no fourth byte; reading index 3 would fetch the next pixel's
        // blue or run past the end.
        if (ch == 3 && source.bitsPerPixel == 24) {
          d[3] = 255;
          continue;
        }
        const int a = source.At(c, rowLow)[ch], b = source.At(c2, rowLow)[ch];
        const int e1 = source.At(c, rowHigh)[ch], e2 = source.At(c2, rowHigh)[ch];
        const int low = a + (((b - a) * fx) >> 8);
        const int high = e1 + (((e2 - e1) * fx) >> 8);
        d[ch] = static_cast<std::uint8_t>(low + (((high - low) * fy) >> 8));
      }
    }
  }
}

void FillPicture(Picture& picture, std::uint32_t color, int x, int y, int width, int height) {
  for (int py = y; py < y + height; ++py) {
    for (int px = x; px < x + width; ++px) {
      if (px < 0 || py < 0 || px >= picture.width || py >= picture.height) continue;
      for (int c = 0; c < picture.PixelBytes(); ++c) {
        // The lowest byte goes first: 0x00112233 stores B 0x33, G 0x22, R 0x11, and at 32 bits the
        // top byte becomes alpha.
        picture.At(px, py)[c] = static_cast<std::uint8_t>(color >> (8 * c));
      }
    }
  }
}

void MirrorPicture(Picture& picture) {
  // Reads come from the copy, since mirroring in place would overwrite the left half before the
  // right half had read it.
  Picture copy = picture;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      std::memcpy(picture.At(x, y), copy.At(picture.width - 1 - x, y), picture.PixelBytes());
    }
  }
}

void FlipPicture(Picture& picture) {
  Picture copy = picture;
  for (int y = 0; y < picture.height; ++y) {
    std::memcpy(picture.At(0, y), copy.At(0, picture.height - 1 - y),
                static_cast<std::size_t>(picture.width) * picture.PixelBytes());
  }
}

std::string FirstDifference(const Picture& expected, const Picture& actual) {
  std::ostringstream out;
  // Shapes are compared first because the pixel loop uses the expected size to index both
  // pictures.
  if (expected.width != actual.width || expected.height != actual.height ||
      expected.bitsPerPixel != actual.bitsPerPixel) {
    out << "shape " << expected.width << "x" << expected.height << "x" << expected.bitsPerPixel
        << " expected, got " << actual.width << "x" << actual.height << "x" << actual.bitsPerPixel;
    return out.str();
  }
  for (int y = 0; y < expected.height; ++y) {
    for (int x = 0; x < expected.width; ++x) {
      if (std::memcmp(expected.At(x, y), actual.At(x, y), expected.PixelBytes()) != 0) {
        out << "pixel (" << x << ", " << y << "): expected";
        // The cast to int makes the stream print numbers; a uint8_t would come out as a character.
        for (int c = 0; c < expected.PixelBytes(); ++c) out << " " << int(expected.At(x, y)[c]);
        out << ", got";
        for (int c = 0; c < actual.PixelBytes(); ++c) out << " " << int(actual.At(x, y)[c]);
        return out.str();
      }
    }
  }
  return {};
}

}  // namespace kit
