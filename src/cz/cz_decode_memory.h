// What decoding one CZ picture allocates for itself beside the bitmap it draws
// into, worked out from the bytes before its first code (header, palette,
// block table) without decoding, so that a host can budget memory for a
// picture before asking for it.
#pragma once

#include <cstddef>
#include <cstdint>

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

// The most bytes DecodeCzPayloadPixels holds at once for this picture (the
// direct reconstruction into a bitmap holds no more): the copy of a CZ0
// payload, or the block table, the LZW buffer with its dictionary and the
// CZ4 planes; plus the 32-bit expansion of palette indices. `data` holds the
// picture's first CzDecodeHeadLength bytes, or fewer when the table is too
// long to be worth reading (then the most any table could ask for);
// `storedSize` is its whole size. 0 where the decode fails before allocating
// anything.
std::uint64_t CzDecodeWorkBytes(const std::uint8_t* data, std::size_t length,
                                std::uint64_t storedSize);

}  // namespace vesmar
