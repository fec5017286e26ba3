// Making the band-wise row differences of CZ3 and CZ4: one forward pass,
// reading the row above from the plain pixels, nothing allocated.
#include "cz/cz_differences.h"

#include <cstring>

#include "cz/cz_pixels.h"

namespace vesmar {
namespace {

// Differences wrap modulo 256, so no value needs a ninth bit: 3 below 5 is stored as 254, and
// adding 5 back in a byte gives 3. The three ranges must not overlap, as __restrict promises.
void SubtractRow(std::uint8_t* __restrict out, const std::uint8_t* __restrict row,
                 const std::uint8_t* __restrict above, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<std::uint8_t>(row[i] - above[i]);
}

void SplitRow(std::uint8_t* __restrict colour, std::uint8_t* __restrict alpha,
              const std::uint8_t* __restrict row, std::size_t width) {
  for (std::size_t x = 0; x < width; ++x) {
    colour[3 * x] = row[4 * x];
    colour[3 * x + 1] = row[4 * x + 1];
    colour[3 * x + 2] = row[4 * x + 2];
    alpha[x] = row[4 * x + 3];
  }
}

// Does the split and the subtraction in one pass, so no interleaved row of differences is needed
// in between.
void SplitSubtractRow(std::uint8_t* __restrict colour, std::uint8_t* __restrict alpha,
                      const std::uint8_t* __restrict row, const std::uint8_t* __restrict above,
                      std::size_t width) {
  for (std::size_t x = 0; x < width; ++x) {
    colour[3 * x] = static_cast<std::uint8_t>(row[4 * x] - above[4 * x]);
    colour[3 * x + 1] = static_cast<std::uint8_t>(row[4 * x + 1] - above[4 * x + 1]);
    colour[3 * x + 2] = static_cast<std::uint8_t>(row[4 * x + 2] - above[4 * x + 2]);
    alpha[x] = static_cast<std::uint8_t>(row[4 * x + 3] - above[4 * x + 3]);
  }
}

}  // namespace

// `out` takes width * height * bytesPerPixel bytes and must be separate from `rows`, since each
// row is still needed unchanged when the next one is subtracted from it.
void MakeRowDifferences(const std::uint8_t* rows, std::uint32_t width, std::uint32_t height,
                        std::uint32_t bytesPerPixel, std::uint8_t* out) {
  const std::size_t row = std::size_t{width} * bytesPerPixel;
  const std::uint32_t band = CzBandHeight(height);
  std::uint32_t place = 0;
  for (std::uint32_t y = 0; y < height; ++y, rows += row, out += row) {
    // A band's first row is stored plain. Because `place` starts at 0, this also keeps row 0 from
    // reading before the buffer.
    if (place == 0) {
      std::memcpy(out, rows, row);
    } else {
      SubtractRow(out, rows, rows - row, row);
    }
    // With a band of 3, rows 0, 3 and 6 are the plain ones.
    if (++place == band) place = 0;
  }
}

void MakePlaneDifferences(const std::uint8_t* rgba, std::uint32_t width, std::uint32_t height,
                          std::uint8_t* out) {
  const std::size_t stride = std::size_t{width} * 4;
  std::uint8_t* colour = out;
  // The alpha plane follows the whole colour plane: for 2x2 pixels, colour fills bytes 0 to 11 and
  // alpha 12 to 15.
  std::uint8_t* alpha = out + std::size_t{width} * height * 3;
  const std::uint32_t band = CzBandHeight(height);
  std::uint32_t place = 0;
  for (std::uint32_t y = 0; y < height; ++y) {
    if (place == 0) {
      SplitRow(colour, alpha, rgba, width);
    } else {
      SplitSubtractRow(colour, alpha, rgba, rgba - stride, width);
    }
    rgba += stride;
    colour += std::size_t{width} * 3;
    alpha += width;
    if (++place == band) place = 0;
  }
}

}  // namespace vesmar
