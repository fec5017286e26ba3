// An unscaled draw of a CZ image made one bitmap row at a time, for a caller
// that builds a bitmap's rows in order from the top in a few rows of memory
// (a composite resampled as it is composed): every check of the whole draw
// first, then each bitmap row's part of the image placed when asked for.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cz/cz_header.h"
#include "cz/cz_row_reader.h"
#include "placement/cz_decode.h"
#include "placement/place_pixels.h"

namespace vesmar {

// The reader points into the record, which therefore stays where it was
// opened.
struct CzRowDraw {
  CzPalette palette;
  CzRowReader reader;
  PlaceRowFunction place = nullptr;
  UnscaledRect rect;             // image and bitmap rows and columns, from the top
  std::int32_t rowsRead = 0;     // image rows taken from the reader
  std::size_t sourceOffset = 0;  // the first placed byte of an image row
  std::size_t bitmapOffset = 0;  // and of a bitmap row
  CzRowDraw() = default;
  CzRowDraw(const CzRowDraw&) = delete;
  CzRowDraw& operator=(const CzRowDraw&) = delete;
};

enum class CzRowDrawOpened { Opened, Failed, TooLargeToStream };

// The draw of `image` with its top-left corner at (x, y) of a bitmap of
// `width` x `height` at `bitsPerPixel` (24 or 32), blended by alpha when
// `blend` is set and the image has 32 bits: the checks DrawParsedCzImage
// makes of an unscaled draw, in its order and with its reasons, then the
// reader's memory. Failed leaves `draw` empty; TooLargeToStream where only
// the whole decode can take the image (see OpenCzRows).
CzRowDrawOpened OpenCzRowDraw(const ParsedCzImage& image, std::int32_t width, std::int32_t height,
                              std::uint16_t bitsPerPixel, std::int32_t x, std::int32_t y,
                              bool blend, CzRowDraw& draw);

// Places the image's part of bitmap row `y` (from the top; each call a row
// below the last) onto `row`, that row's first byte; a row the image does not
// reach stays as it is. The image rows in between are decoded, not placed.
void DrawCzRowOnto(CzRowDraw& draw, std::int32_t y, std::uint8_t* row);

}  // namespace vesmar
