// Whole decodes: a CZ image drawn into an existing pixel area, or into a new
// bitmap sized from the image (or given), as the host's two separate blocks or
// as one packed Dib. The CZ bytes always stay the caller's.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/host_memory.h"
#include "platform/result_code.h"

namespace vesmar {

enum OutputShape : std::int32_t {
  SeparateBlocks = 0,  // a 40-byte information header block and a pixel block
  PackedDib = 1,       // one block laid out as a BMP file
};

// Bitmaps at or above this many pixel bytes are refused.
inline constexpr std::uint64_t kMaxDecodedImageSize = 1u << 30;

// Decodes the image and draws it with its top-left corner at (x, y) of the
// destination, scaled by the two ratios (denominators non-zero). Fails before
// its first write to the destination; the stage tells how far it got.
bool DrawCzImage(const std::uint8_t* data, std::size_t length, std::int32_t dstWidth,
                 std::int32_t dstHeight, std::int32_t x, std::int32_t y, std::uint16_t dstBpp,
                 std::int32_t scaleXNum, std::int32_t scaleXDen, std::int32_t scaleYNum,
                 std::int32_t scaleYDen, std::uint8_t blend, std::uint64_t capacity,
                 std::uint8_t* pixels, std::int32_t& stage);

// DrawCzImage into an area whose bytes are not yet set: every byte the image
// does not cover is cleared to 0 before the placement writes the rest.
bool DrawCzImageOnUncleared(const std::uint8_t* data, std::size_t length, std::int32_t dstWidth,
                            std::int32_t dstHeight, std::int32_t x, std::int32_t y,
                            std::uint16_t dstBpp, std::int32_t scaleXNum, std::int32_t scaleXDen,
                            std::int32_t scaleYNum, std::int32_t scaleYDen, std::uint8_t blend,
                            std::uint64_t capacity, std::uint8_t* pixels, std::int32_t& stage);

// Decodes into new host blocks: 0 on success, 4 when a block cannot be
// allocated, 8 otherwise. Offsets are in unscaled image pixels; an output size
// of 0 x 0 means the image's bounds (or crop, or own) size, scaled. On failure
// both outputs are null and nothing stays allocated.
ResultCode DecodeCzToBitmap(const std::uint8_t* data, std::size_t length, std::int32_t outWidth,
                            std::int32_t outHeight, std::int32_t offsetX, std::int32_t offsetY,
                            std::int32_t scaleXNum, std::int32_t scaleXDen, std::int32_t scaleYNum,
                            std::int32_t scaleYDen, std::int32_t depthOverride, std::uint8_t blend,
                            std::int32_t shape, HostBlock& infoOut, HostBlock& pixelsOut);

}  // namespace vesmar
