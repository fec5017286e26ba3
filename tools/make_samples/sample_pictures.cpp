// Drawing and CZ encoding of the sample pictures. Integer arithmetic only, so
// tests that redraw a picture get the same bytes.
#include "sample_pictures.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace samples {

namespace {

// Draws simple shapes into RGBA buffers, encodes finished pictures as CZ files and builds small
// Ogg-framed byte strings. Blank comes first, because it sizes the buffer that the shapes then
// paint into. The shapes write through Put, which drops pixels outside the picture, so a shape may
// hang over an edge. Painting replaces all four channels without blending, so a later shape covers
// an earlier one, alpha included.
void Put(Picture& picture, int x, int y, Rgba color) {
  if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) return;
  std::uint8_t* p = picture.rgba.data() + (static_cast<std::size_t>(y) * picture.width + x) * 4;
  p[0] = color.r;
  p[1] = color.g;
  p[2] = color.b;
  p[3] = color.a;
}

// The difference is taken as int, so it may be negative: from 200 to 100 at step 1 of 3 gives 200
// - 33 = 167. `steps` must not be zero.
std::uint8_t Mix(std::uint8_t from, std::uint8_t to, int step, int steps) {
  return static_cast<std::uint8_t>(from + (static_cast<int>(to) - from) * step / steps);
}

}  // namespace

// Does no bounds check, unlike Put; the caller must keep x and y inside the picture.
Rgba Picture::At(int x, int y) const {
  const std::uint8_t* p = rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
  return Rgba{p[0], p[1], p[2], p[3]};
}

Picture Blank(int width, int height, Rgba color) {
  Picture picture;
  picture.width = width;
  picture.height = height;
  picture.rgba.resize(static_cast<std::size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) Put(picture, x, y, color);
  }
  return picture;
}

void Gradient(Picture& picture, Rgba from, Rgba to, bool vertical) {
  // One less than the length, so the last row or column reaches `to` exactly. The minimum of 1
  // avoids dividing by zero in a one-pixel picture, which then shows just `from`.
  const int steps = std::max(1, (vertical ? picture.height : picture.width) - 1);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      int step = vertical ? y : x;
      Put(picture, x, y,
          Rgba{Mix(from.r, to.r, step, steps), Mix(from.g, to.g, step, steps),
               Mix(from.b, to.b, step, steps), Mix(from.a, to.a, step, steps)});
    }
  }
}

void Box(Picture& picture, int x, int y, int width, int height, Rgba color) {
  // Clipped up front: x = -2 with width 5 fills columns 0 to 2.
  for (int row = std::max(0, y); row < std::min(picture.height, y + height); ++row) {
    for (int col = std::max(0, x); col < std::min(picture.width, x + width); ++col) {
      Put(picture, col, row, color);
    }
  }
}

void Disc(Picture& picture, int centreX, int centreY, int radius, Rgba color) {
  for (int row = centreY - radius; row <= centreY + radius; ++row) {
    for (int col = centreX - radius; col <= centreX + radius; ++col) {
      int dx = col - centreX, dy = row - centreY;
      // Compares squares to stay in integers. Radius 2 paints five pixels across the centre row
      // but one in the top row, and radius 0 paints a single pixel.
      if (dx * dx + dy * dy <= radius * radius) Put(picture, col, row, color);
    }
  }
}

void Frame(Picture& picture, int thickness, Rgba color) {
  Box(picture, 0, 0, picture.width, thickness, color);
  Box(picture, 0, picture.height - thickness, picture.width, thickness, color);
  Box(picture, 0, 0, thickness, picture.height, color);
  Box(picture, picture.width - thickness, 0, thickness, picture.height, color);
}

std::vector<std::uint8_t> EncodeCz(const Picture& picture, const CzPlacement& placement) {
  kit::CzImage image;
  image.format = placement.format;
  image.width = static_cast<std::uint16_t>(picture.width);
  image.height = static_cast<std::uint16_t>(picture.height);
  image.headerLength = placement.headerLength;
  image.offsetX = placement.offsetX;
  image.offsetY = placement.offsetY;
  image.boundsWidth = placement.boundsWidth;
  image.boundsHeight = placement.boundsHeight;
  image.tailValue = placement.tailValue;
  const std::size_t count = static_cast<std::size_t>(picture.width) * picture.height;
  // CZ4 always carries colour and alpha planes.
  const int bpp = placement.format == 4 ? 32 : placement.bpp;
  image.bpp = static_cast<std::uint16_t>(bpp);
  if (bpp == 8) {
    // Keyed by all four channels, so equal colours with different alpha take separate palette
    // slots. Slots are numbered in order of first appearance.
    std::map<std::uint32_t, std::uint8_t> indexOf;
    image.pixels.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint8_t* p = picture.rgba.data() + i * 4;
      std::uint32_t key = static_cast<std::uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
      auto found = indexOf.find(key);
      if (found == indexOf.end()) {
        // Tested just before a new colour is added, so exactly 256 colours still fit the one-byte
        // indices.
        if (image.palette.size() == 256) throw std::runtime_error("more than 256 colours");
        found = indexOf.emplace(key, static_cast<std::uint8_t>(image.palette.size())).first;
        image.palette.push_back({p[0], p[1], p[2], p[3]});
      }
      image.pixels.push_back(found->second);
    }
  } else {
    // 24 bits give three channels, which leaves the alpha byte out; 32 bits keep all four.
    const std::size_t channels = static_cast<std::size_t>(bpp / 8);
    image.pixels.reserve(count * channels);
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint8_t* p = picture.rgba.data() + i * 4;
      image.pixels.insert(image.pixels.end(), p, p + channels);
    }
  }
  return kit::WriteCz(image);
}

std::vector<std::uint8_t> OggStream(std::uint32_t serial, std::size_t payloadBytes) {
  std::vector<std::uint8_t> out = {'O', 'g', 'g', 'S', 0, 2};  // version 0, first page
  out.resize(14, 0);                                           // granule position
  // The serial goes in low byte first, at offsets 14 to 17. With the fields after it the payload
  // starts at offset 28, so a 10-byte payload makes 38 bytes.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(serial >> (8 * i)));
  out.resize(out.size() + 8, 0);  // page number, checksum (left 0: not a player's file)
  out.push_back(1);               // one segment
  out.push_back(static_cast<std::uint8_t>(std::min<std::size_t>(payloadBytes, 255)));
  for (std::size_t i = 0; i < payloadBytes; ++i) out.push_back(static_cast<std::uint8_t>(i * 7));
  return out;
}

}  // namespace samples
