// Whole decodes: a CZ image drawn into an existing pixel area, or into a new
// bitmap sized from the image (or given), as the host's two separate blocks or
// as one packed Dib. The CZ bytes always stay the caller's.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cz/cz_header.h"
#include "platform/host_memory.h"
#include "platform/result_code.h"

namespace vesmar {

enum OutputShape : std::int32_t {
  SeparateBlocks = 0,  // a 40-byte information header block and a pixel block
  PackedDib = 1,       // one block laid out as a BMP file
};

// Bitmaps at or above this many pixel bytes are refused.
inline constexpr std::uint64_t kMaxDecodedImageSize = 1u << 30;

// A scale factor num / den; den is never 0 where a decode goes ahead.
struct ScaleFraction {
  std::int32_t num = 1;
  std::int32_t den = 1;
};

// extent x scale as unsigned 32-bit arithmetic, truncating: the extent a draw
// gives an image on its bitmap.
inline std::int32_t ScaleExtent(std::int32_t extent, ScaleFraction scale) {
  const std::uint32_t product =
      static_cast<std::uint32_t>(extent) * static_cast<std::uint32_t>(scale.num);
  return static_cast<std::int32_t>(product / static_cast<std::uint32_t>(scale.den));
}

// The part of an image a draw places, from its top-left corner: each side its
// crop where that is set, else the image's own.
struct CzExtent {
  std::int32_t width = 0;
  std::int32_t height = 0;
};
inline CzExtent DrawnExtentOf(const CzHeader& header) {
  return {header.cropWidth != 0 ? header.cropWidth : header.width,
          header.cropHeight != 0 ? header.cropHeight : header.height};
}

// Where and how large an image is drawn: its own offsets plus `offsetX`,
// `offsetY` (unscaled image pixels), then both scaled.
struct CzPlacement {
  std::int32_t offsetX = 0;
  std::int32_t offsetY = 0;
  ScaleFraction scaleX;
  ScaleFraction scaleY;
};

// The bitmap an image is decoded into.
struct CzCanvas {
  std::int32_t width = 0;  // 0 x 0: the image's bounds (or crop, or own) size, scaled
  std::int32_t height = 0;
  std::int32_t depth = 0;  // 24 or 32; 0: the image's own (32 for palette images)
};

// The bitmap a decode into a new bitmap makes.
struct DecodedBitmap {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint16_t bitsPerPixel = 0;  // 24 or 32
  std::uint32_t imageSize = 0;     // pixel bytes: bottom-up rows padded to 4 bytes
};

// The size and depth DecodeCzToBitmap gives the bitmap of an image with this
// header on this canvas and placement: the canvas when it is set, else the
// image's shown size (bounds, crop or own, see PictureSizeOf) scaled; the
// canvas depth when set, else the image's decoded depth. False where the
// decode refuses before allocating (no size, a depth that cannot be drawn, a
// zero denominator, kMaxDecodedImageSize or more). Budgets use it to know a
// picture's memory before asking for it.
bool DecodedBitmapOf(const CzHeader& header, const CzCanvas& canvas, const CzPlacement& placement,
                     DecodedBitmap& bitmap);

// An existing bitmap pixel area: bottom-up rows padded to 4 bytes.
struct PixelArea {
  std::uint8_t* pixels = nullptr;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint16_t bitsPerPixel = 0;  // 24 or 32
  std::uint64_t capacity = 0;      // bytes at `pixels`
};

// One draw into a pixel area: the image's top-left corner at (x, y) of the
// area, in area pixels (already scaled), and the scale of its extent.
struct DrawRequest {
  PixelArea area;
  std::int32_t x = 0;
  std::int32_t y = 0;
  ScaleFraction scaleX;
  ScaleFraction scaleY;
  std::uint8_t blend = 0;  // non-zero: blend a 32-bit image by its alpha
};

// A CZ image whose header is read once and handed on: the caller's bytes, the
// whole header, and where it ends (the palette of 8-bit images, or the
// payload).
struct ParsedCzImage {
  const std::uint8_t* data = nullptr;
  std::size_t length = 0;
  CzHeader header;
  std::size_t headerEnd = 0;
};

// Reads the whole header (ParseWholeCzHeader); on failure `image` is empty.
bool ParseCzImage(const std::uint8_t* data, std::size_t length, ParsedCzImage& image);

// Whether the image's extent stays as it is at this scale: then a draw places
// it row by row as the rows are decoded, with no pixel block of the whole
// image (see CzDecodeWorkBytes). False for a zero denominator.
bool DrawsUnscaled(const CzHeader& header, ScaleFraction scaleX, ScaleFraction scaleY);

// DrawCzImage of a parsed image; `areaUncleared` as DrawCzImageOnUncleared.
bool DrawParsedCzImage(const ParsedCzImage& image, const DrawRequest& request, bool areaUncleared,
                       std::int32_t& stage);

// Decodes the image and draws it as `request` says. Fails before its first
// write to the area; the stage tells how far it got.
bool DrawCzImage(const std::uint8_t* data, std::size_t length, const DrawRequest& request,
                 std::int32_t& stage);

// DrawCzImage into an area whose bytes are not yet set: every byte the image
// does not cover is cleared to 0 before the placement writes the rest.
bool DrawCzImageOnUncleared(const std::uint8_t* data, std::size_t length,
                            const DrawRequest& request, std::int32_t& stage);

// Decodes into new host blocks of the given shape: 0 on success, 4 when a
// block cannot be allocated, 8 otherwise. On failure both outputs are null and
// nothing stays allocated.
ResultCode DecodeCzToBitmap(const std::uint8_t* data, std::size_t length, const CzCanvas& canvas,
                            const CzPlacement& placement, std::uint8_t blend, OutputShape shape,
                            HostBlock& infoOut, HostBlock& pixelsOut);

}  // namespace vesmar
