// Shared pieces of the composition tests: small CZ images with recognisable
// pixels, reading a result Dib back as a reference picture, and a fixture
// that composes and checks no host block is left behind.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "bitmap/dib.h"
#include "composite/compose_entry.h"
#include "kit/cz_writer.h"
#include "kit/open_archive.h"
#include "kit/pak_writer.h"
#include "kit/picture_reference.h"
#include "platform/host_memory.h"

namespace compose_test {

inline kit::PakItem Entry(std::string name, std::vector<std::uint8_t> bytes) {
  kit::PakItem item;
  item.name = std::move(name);
  item.bytes = std::move(bytes);
  return item;
}

// A 24-bit image whose every pixel differs from its neighbours.
inline kit::CzImage Pattern24(std::uint16_t width, std::uint16_t height, int seed) {
  kit::CzImage image;
  image.format = 0;
  image.width = width;
  image.height = height;
  image.bpp = 24;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      image.pixels.push_back(static_cast<std::uint8_t>(x * 29 + seed));
      image.pixels.push_back(static_cast<std::uint8_t>(y * 53 + seed * 3));
      image.pixels.push_back(static_cast<std::uint8_t>((x + 1) * (y + 2) * 7 + seed));
    }
  }
  return image;
}

// A 32-bit image with alphas spread over 0 to 255, both ends included.
inline kit::CzImage Pattern32(std::uint16_t width, std::uint16_t height, int seed) {
  kit::CzImage image = Pattern24(width, height, seed);
  image.bpp = 32;
  std::vector<std::uint8_t> rgba;
  for (std::size_t i = 0; i < image.pixels.size() / 3; ++i) {
    rgba.insert(rgba.end(), image.pixels.begin() + static_cast<std::ptrdiff_t>(3 * i),
                image.pixels.begin() + static_cast<std::ptrdiff_t>(3 * i + 3));
    const std::uint8_t alphas[] = {0, 255, 128, 1, 254, 77};
    rgba.push_back(alphas[(i + static_cast<std::size_t>(seed)) % 6]);
  }
  image.pixels = rgba;
  return image;
}

inline kit::CzImage Solid24(std::uint16_t width, std::uint16_t height, std::uint8_t r,
                            std::uint8_t g, std::uint8_t b) {
  kit::CzImage image;
  image.format = 0;
  image.width = width;
  image.height = height;
  image.bpp = 24;
  for (int i = 0; i < width * height; ++i) image.pixels.insert(image.pixels.end(), {r, g, b});
  return image;
}

// Gives the image the 28-byte header with its own offsets and bounds.
inline kit::CzImage WithExtension(kit::CzImage image, std::uint16_t offsetX, std::uint16_t offsetY,
                                  std::uint16_t boundsWidth = 0, std::uint16_t boundsHeight = 0) {
  image.headerLength = 28;
  image.offsetX = offsetX;
  image.offsetY = offsetY;
  image.boundsWidth = boundsWidth;
  image.boundsHeight = boundsHeight;
  return image;
}

// Draws `image` the way the decoder places it: at its own offsets (when it
// has an extension) plus the given ones, unscaled.
inline void Draw(kit::Picture& picture, const kit::CzImage& image, int x, int y, bool blend) {
  const bool extended = image.headerLength >= 16;
  kit::DrawPixels(picture, image.pixels, image.width, image.height, image.bpp,
                  x + (extended ? image.offsetX : 0), y + (extended ? image.offsetY : 0), blend);
}

// Draws `image` as the decoder places it under a scale: its own offsets added
// to the given ones, then position and size scaled, truncating.
inline void DrawScaled(kit::Picture& picture, const kit::CzImage& image, int x, int y, int xNum,
                       int xDen, int yNum, int yDen, bool blend) {
  const bool extended = image.headerLength >= 16;
  const int left = (x + (extended ? image.offsetX : 0)) * xNum / xDen;
  const int top = (y + (extended ? image.offsetY : 0)) * yNum / yDen;
  const int width = image.width * xNum / xDen;
  const int height = image.height * yNum / yDen;
  if (width == image.width && height == image.height) {
    kit::DrawPixels(picture, image.pixels, image.width, image.height, image.bpp, left, top, blend);
  } else {
    kit::DrawPixelsScaled(picture, image.pixels, image.width, image.height, image.bpp, left, top,
                          width, height, blend);
  }
}

inline kit::Picture PictureOf(const vesmar::Dib& dib) {
  return kit::PictureOfBmp(dib.block.Bytes(), vesmar::HostBlockSize(dib.block.Get()));
}

// Conversions through ComposeEntry, each test checked for host blocks left
// behind.
class ComposeTest : public testing::Test {
 protected:
  std::int64_t liveBefore = vesmar::LiveHostBlocks();
  void TearDown() override { EXPECT_EQ(vesmar::LiveHostBlocks(), liveBefore); }

  static bool Compose(const kit::OpenArchive& archive, const std::vector<std::uint8_t>& entry,
                      const char* name, std::uint32_t position, vesmar::Dib& out) {
    return vesmar::ComposeEntry(archive.path.c_str(), archive.file.Get(), archive.index,
                                entry.data(), static_cast<std::uint32_t>(entry.size()), name,
                                position, out);
  }
};

}  // namespace compose_test
