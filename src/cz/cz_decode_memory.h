// What decoding one CZ picture allocates for itself beside the bitmap it draws
// into, worked out from the bytes before its first code (header, palette,
// block table) without decoding, so that a host can budget memory for a
// picture before asking for it. The sizes come from the functions the decode
// allocates by.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cz/cz_block_walk.h"
#include "cz/cz_header.h"

namespace vesmar {

// Enough leading bytes for the largest header, the palette and the block count.
inline constexpr std::size_t kCzFixedHeadBytes =
    kCzBaseHeaderSize + kCzExtensionSize + kCzTailSize + kCzPaletteSize + 4;
// Block tables longer than this are not worth reading for an estimate: a
// picture of the largest size fills about 25,000 blocks (200 KB of table).
inline constexpr std::size_t kCzMostTableBytesRead = 1 << 20;

// How many leading bytes of the picture CzDecodeWorkBytes reads: through the
// block table of a compressed payload, through the header (and palette) of
// the others. `data` holds the first kCzFixedHeadBytes, or the whole picture
// when it is shorter; `length` is returned when they are not a CZ header.
std::uint64_t CzDecodeHeadLength(const std::uint8_t* data, std::size_t length);

// What OpenCzRows allocates for a picture whose decoded blocks ask for `needs`
// (cursors' regions, seed and dictionary; nothing of them for CZ0), and the
// rows behind: the row rebuilt at 4 bytes a pixel, the rebuilt indices and
// two spare rows. False where the regions do not fit 32-bit offsets.
inline constexpr std::uint32_t kCzRowReaderRowBytes = 4 + 1 + 4 + 1;  // a pixel's share
std::uint32_t CzStreamRegionsOf(const CzHeader& header);              // CZ4: two, for its planes
bool CzRowReaderBytes(const CzHeader& header, const BlockNeeds& needs, std::uint64_t& bytes);

// How a decode takes a picture's pixels.
enum class CzDecodeRoute {
  PixelBlock,  // the whole source block first (a scaled draw: DecodeCzPayloadPixels)
  Rows,        // row by row onto the bitmap as they are decoded (an unscaled draw: OpenCzRows)
};

// The most bytes a decode by `route` holds at once for this picture. By pixel
// block: the copy of a CZ0 payload, or the block table, the LZW buffer with
// its dictionary and the CZ4 planes; plus the 32-bit expansion of palette
// indices. By rows: the block table, one region (CZ4: two) as large as the
// largest block with the seed and dictionary, and a few rows; as by pixel
// block where the regions would not fit 32-bit offsets (the draw then
// decodes that way). `data` holds the picture's first CzDecodeHeadLength
// bytes, or fewer when the table is too long to be worth reading (then the
// most any table could ask for); `storedSize` is its whole size. 0 where
// the decode fails before allocating anything.
std::uint64_t CzDecodeWorkBytes(const std::uint8_t* data, std::size_t length,
                                std::uint64_t storedSize, CzDecodeRoute route);

}  // namespace vesmar
