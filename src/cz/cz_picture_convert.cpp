// Converting a picture between 8, 24 and 32 bits without losing a byte:
// palettes made from the picture's own colours, alpha dropped only where every
// pixel is opaque. Anything lossy is refused with its reason.
#include <cstring>
#include <new>

#include "cz/cz_picture.h"

namespace vesmar {
namespace {

// ConvertCzPicture checks both depths and the pixel byte count, then Convert picks a plain copy,
// ToPalette, FromPalette or BetweenDirect. These write straight into `out` and set `why` when they
// refuse; clearing a half-written `out` is left to ConvertCzPicture. Their loops do no bounds
// checks of their own, so the size check has to come first.
bool ValidDepth(std::uint16_t bitsPerPixel) {
  return bitsPerPixel == 8 || bitsPerPixel == 24 || bitsPerPixel == 32;
}

// Colour (R | G << 8 | B << 16 | A << 24) to palette index, for at most 256
// colours: open addressing in twice as many slots.
struct ColourIndex {
  static constexpr std::uint32_t kSlots = 512;
  // Means something only where `entry` is nonzero, since 0 (transparent black) is a real colour.
  std::uint32_t colour[kSlots] = {};
  std::uint16_t entry[kSlots] = {};  // palette index + 1; 0: empty slot
  std::uint32_t count = 0;           // distinct colours held
};

std::uint32_t FirstSlot(std::uint32_t colour) {
  // The top 9 bits give 0 to 511, so the shift has to change along with kSlots. Colour 1, for
  // example, lands in slot 316.
  return (colour * 2654435761u) >> 23;  // 9 bits
}

// Index of `colour`, or -1.
int Find(const ColourIndex& table, std::uint32_t colour) {
  // Ends even for a missing colour: Add fills at most 256 of the 512 slots, so the probe always
  // meets an empty one.
  for (std::uint32_t slot = FirstSlot(colour); table.entry[slot] != 0;
       slot = (slot + 1) & (ColourIndex::kSlots - 1)) {
    if (table.colour[slot] == colour) return table.entry[slot] - 1;
  }
  return -1;
}

// Gives `colour` the palette index `index` unless it has one; false when it
// is new and 256 colours are taken.
bool Add(ColourIndex& table, std::uint32_t colour, std::uint32_t index) {
  std::uint32_t slot = FirstSlot(colour);
  for (; table.entry[slot] != 0; slot = (slot + 1) & (ColourIndex::kSlots - 1)) {
    if (table.colour[slot] == colour) return true;
  }
  // Tested after the search, so a full table still accepts a colour it already holds.
  if (table.count == 256) return false;
  table.colour[slot] = colour;
  table.entry[slot] = static_cast<std::uint16_t>(index + 1);
  ++table.count;
  return true;
}

std::uint32_t ColourAt(const std::uint8_t* pixel, std::uint32_t bytesPerPixel) {
  // A 24-bit pixel counts as opaque, so it matches a preferred entry only if that entry's alpha is
  // 255.
  const std::uint32_t alpha = bytesPerPixel == 4 ? pixel[3] : 255u;
  return pixel[0] | (std::uint32_t{pixel[1]} << 8) | (std::uint32_t{pixel[2]} << 16) |
         (alpha << 24);
}

void StoreColour(std::uint8_t* entry, std::uint32_t colour) {
  for (int c = 0; c < 4; ++c) entry[c] = static_cast<std::uint8_t>(colour >> (8 * c));
}

// The indices of every pixel in `table`; false at the first colour missing.
bool IndexPixels(const CzPicture& picture, const ColourIndex& table, std::uint8_t* indices) {
  const std::uint32_t bytes = picture.bitsPerPixel / 8u;
  const std::size_t count = std::size_t{picture.width} * picture.height;
  const std::uint8_t* pixel = picture.pixels.data();
  std::uint32_t lastColour = 0;
  int lastIndex = -1;
  for (std::size_t i = 0; i < count; ++i, pixel += bytes) {
    const std::uint32_t colour = ColourAt(pixel, bytes);
    // A run of one colour is looked up once. The -1 forces a lookup for the first pixel, whose
    // colour may equal the initial 0.
    if (lastIndex < 0 || colour != lastColour) {
      lastIndex = Find(table, colour);
      if (lastIndex < 0) return false;
      lastColour = colour;
    }
    indices[i] = static_cast<std::uint8_t>(lastIndex);
  }
  return true;
}

bool ToPalette(const CzPicture& picture, const CzPalette* preferred, CzPicture& out,
               CzEncodeFailure& why) {
  out.pixels.resize(std::size_t{picture.width} * picture.height);
  if (preferred != nullptr) {
    // The first of equal entries is the one used.
    ColourIndex table;
    // Cannot run out of room with 256 entries. Passing `i`, not the count, keeps indices equal to
    // palette positions even after duplicates.
    for (std::uint32_t i = 0; i < 256; ++i) Add(table, ColourAt(preferred->rgba[i], 4), i);
    // A missing colour is no failure here: the indices written so far are overwritten by the pass
    // at the end.
    if (IndexPixels(picture, table, out.pixels.data())) {
      out.palette = *preferred;
      return true;
    }
  }
  ColourIndex table;
  const std::uint32_t bytes = picture.bitsPerPixel / 8u;
  const std::uint8_t* pixel = picture.pixels.data();
  for (std::size_t i = 0; i < out.pixels.size(); ++i, pixel += bytes) {
    const std::uint32_t colour = ColourAt(pixel, bytes);
    // The left neighbour's colour is already in the table; `i != 0` prevents a read before the
    // buffer.
    if (i != 0 && colour == ColourAt(pixel - bytes, bytes)) continue;
    // The count before insertion is the new index, so colours get 0, 1, 2 and so on; the 257th
    // distinct one is refused.
    if (!Add(table, colour, table.count)) {
      why = CzEncodeFailure::TooManyColours;
      return false;
    }
  }
  // Slots are in hash order; the stored index puts each colour in its palette place.
  for (std::uint32_t slot = 0; slot < ColourIndex::kSlots; ++slot) {
    if (table.entry[slot] != 0) {
      StoreColour(out.palette.rgba[table.entry[slot] - 1], table.colour[slot]);
    }
  }
  return IndexPixels(picture, table, out.pixels.data());
}

bool FromPalette(const CzPicture& picture, std::uint32_t toBytes, CzPicture& out,
                 CzEncodeFailure& why) {
  const std::size_t count = picture.pixels.size();
  out.pixels.resize(count * toBytes);
  std::uint8_t* dst = out.pixels.data();
  for (std::size_t i = 0; i < count; ++i, dst += toBytes) {
    const std::uint8_t* entry = picture.palette.rgba[picture.pixels[i]];
    // Only entries that pixels use are tested, so an unused translucent entry does not block 24
    // bits.
    if (toBytes == 3 && entry[3] != 255) {
      why = CzEncodeFailure::TransparencyLost;
      return false;
    }
    std::memcpy(dst, entry, toBytes);
  }
  return true;
}

bool BetweenDirect(const CzPicture& picture, std::uint32_t toBytes, CzPicture& out,
                   CzEncodeFailure& why) {
  const std::uint32_t fromBytes = picture.bitsPerPixel / 8u;
  const std::size_t count = std::size_t{picture.width} * picture.height;
  out.pixels.resize(count * toBytes);
  const std::uint8_t* src = picture.pixels.data();
  std::uint8_t* dst = out.pixels.data();
  for (std::size_t i = 0; i < count; ++i, src += fromBytes, dst += toBytes) {
    // Source and target depths differ here, so a 4-byte source means alpha is about to be dropped.
    if (fromBytes == 4 && src[3] != 255) {
      why = CzEncodeFailure::TransparencyLost;
      return false;
    }
    dst[0] = src[0];
    dst[1] = src[1];
    dst[2] = src[2];
    if (toBytes == 4) dst[3] = 255;
  }
  return true;
}

bool Convert(const CzPicture& picture, std::uint16_t bitsPerPixel, const CzPalette* preferred,
             CzPicture& out, CzEncodeFailure& why) {
  out.width = picture.width;
  out.height = picture.height;
  out.bitsPerPixel = bitsPerPixel;
  // Has to come before the 8-bit branches: ToPalette would read an 8-bit picture's indices as
  // colour bytes.
  if (bitsPerPixel == picture.bitsPerPixel) {
    out.pixels = picture.pixels;
    out.palette = picture.palette;
    return true;
  }
  if (bitsPerPixel == 8) return ToPalette(picture, preferred, out, why);
  if (picture.bitsPerPixel == 8) return FromPalette(picture, bitsPerPixel / 8u, out, why);
  return BetweenDirect(picture, bitsPerPixel / 8u, out, why);
}

}  // namespace

// `out` is cleared before `picture` is read, so they must be different objects.
bool ConvertCzPicture(const CzPicture& picture, std::uint16_t bitsPerPixel,
                      const CzPalette* preferred, CzPicture& out, CzEncodeFailure& why) {
  out = {};
  why = CzEncodeFailure::None;
  if (!ValidDepth(bitsPerPixel) || !ValidDepth(picture.bitsPerPixel)) {
    why = CzEncodeFailure::DepthNotEncodable;
    return false;
  }
  // Needs 64 bits: 65,535 x 65,535 x 4 is 17,179,344,900. A zero-sized picture without pixels
  // passes.
  const std::uint64_t expected =
      std::uint64_t{picture.width} * picture.height * (picture.bitsPerPixel / 8u);
  if (picture.pixels.size() != expected) {
    why = CzEncodeFailure::PixelsDoNotMatchSize;
    return false;
  }
  try {
    if (Convert(picture, bitsPerPixel, preferred, out, why)) return true;
  } catch (const std::bad_alloc&) {
    why = CzEncodeFailure::OutOfMemory;
  }
  // Both a refusal and an exception end here, with `why` already set.
  out = {};
  return false;
}

}  // namespace vesmar
