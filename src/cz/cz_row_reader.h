// A CZ picture's source pixels one row at a time, top-down: the very rows of
// the block DecodeCzPayloadPixels makes (R, G, B (, A), palette indices
// expanded), reconstructed from a block's region and a few rows of memory,
// so that a caller can place each row where it belongs without the whole
// payload or pixel block ever standing in memory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cz/cz_block_stream.h"
#include "cz/cz_buffer.h"
#include "cz/cz_header.h"

namespace vesmar {

struct CzRowReader {
  CzHeader header;
  const CzPalette* palette = nullptr;
  std::uint16_t bitsPerPixel = 0;        // of the rows handed out: 24 or 32
  std::uint32_t y = 0;                   // the next row
  std::uint32_t bandPlace = 0;           // its place in its band: 0 starts one
  const std::uint8_t* stored = nullptr;  // CZ0: the payload where it lies
  CzBlockTable table;
  CzBlockStream stream;
  CzBlockCursor colour;             // the payload's rows (CZ4: its colour plane)
  CzBlockCursor alpha;              // CZ4: its alpha plane
  CzBuffer memory;                  // the stream's regions and dictionary, then the rows
  std::uint8_t* row = nullptr;      // the row being rebuilt, at 4 bytes a pixel
  std::uint8_t* indices = nullptr;  // CZ3 palette pictures: the rebuilt indices
  std::uint8_t* spare = nullptr;    // rows two blocks share, gathered
  std::uint8_t* spareAlpha = nullptr;
};

enum class CzRowsOpened { Opened, Failed, TooLargeToStream };

// Makes every check DecodeCzPayloadPixels makes, in its order and failing
// with its reasons and stages, then allocates the reader's memory. Fails
// like it (Failed, `reader` empty); TooLargeToStream where the payload
// would decode, but its cursors' regions do not fit 32-bit offsets (a block
// claiming gigabytes): then only the whole decode can take it.
CzRowsOpened OpenCzRows(const std::uint8_t* data, std::size_t length, std::size_t position,
                        const CzHeader& header, const CzPalette& palette, CzRowReader& reader,
                        std::int32_t& stage);

// The next row (call it at most height times): width pixels at
// reader.bitsPerPixel, valid until the next call.
const std::uint8_t* NextCzRow(CzRowReader& reader);

}  // namespace vesmar
