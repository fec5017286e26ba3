// The row reader: the whole decode's checks made up front, then each row
// rebuilt as the whole decode rebuilds it (band starts as stored, other rows
// plus the row above, CZ4's two planes joined, indices expanded), from the
// block stream's regions or, for CZ0, from the caller's bytes.
#include "cz/cz_row_reader.h"

#include <cstring>

#include "cz/cz_decode_memory.h"
#include "cz/cz_pixels.h"
#include "cz/cz_row_ops.h"
#include "platform/failure_reason.h"

namespace vesmar {
namespace {

// Opens a reader in one step and then hands out one finished row per call. OpenCzRows must return
// Opened before NextCzRow is called, because opening runs the checks, makes the single allocation
// and sets the row pointers into it. Between calls the reader carries the last rebuilt row, its
// place in the band and the block cursors, so rows come in order and cannot be skipped or
// repeated. The palette, and for CZ0 the caller's bytes, are kept by pointer and must outlive the
// reader.
void InterleaveAdd(std::uint8_t* __restrict out, const std::uint8_t* __restrict colour,
                   const std::uint8_t* __restrict alpha, std::size_t width) {
  for (std::size_t x = 0; x < width; ++x) {
    out[4 * x] = static_cast<std::uint8_t>(out[4 * x] + colour[3 * x]);
    out[4 * x + 1] = static_cast<std::uint8_t>(out[4 * x + 1] + colour[3 * x + 1]);
    out[4 * x + 2] = static_cast<std::uint8_t>(out[4 * x + 2] + colour[3 * x + 2]);
    out[4 * x + 3] = static_cast<std::uint8_t>(out[4 * x + 3] + alpha[x]);
  }
}

// Returns `row` so that NextCzRow can choose between the expanded row and the stored bytes in one
// expression.
const std::uint8_t* Expand(const std::uint8_t* indices, const CzPalette& palette, std::uint8_t* row,
                           std::size_t width) {
  for (std::size_t x = 0; x < width; ++x) std::memcpy(row + 4 * x, palette.rgba[indices[x]], 4);
  return row;
}

// The checks of DecodeCzPayloadPixels, in its order and at its stages.
bool CheckPayload(const std::uint8_t* data, std::size_t length, std::size_t& position,
                  const CzHeader& header, CzRowReader& reader, BlockNeeds& needs,
                  std::int32_t& stage) {
  const CzFormat format = CzFormatOf(header.magic);
  stage = StagePayload;
  if (format == Cz0) {
    // Tested before the subtraction below, which would wrap to a huge remainder if `position` lay
    // past the end.
    if (position >= length) return FailWith(FailureReason::CzNoPixelBytes);
    stage = StageSize;
    if (!CzPayloadHoldsPicture(header, length - position)) {
      return FailWith(FailureReason::CzPixelsShort);
    }
    reader.stored = data + position;
    return true;
  }
  if (format != Cz1 && format != Cz3 && format != Cz4) {
    return FailWith(FailureReason::Cz2NotDecoded);  // recognised, never decoded
  }
  if (!ReadCzBlockTable(data, length, position, reader.table)) return false;
  if (format == Cz4) stage = StagePlaneBlocks;
  if (!BlocksCanSucceed(length, reader.table, position, needs)) return false;
  // At the stage where the whole decode finds the same shortfall.
  if (format == Cz4) stage = StagePlanes;
  // CZ3 has no stage of its own here, so a short CZ3 payload is reported under StagePayload.
  if (format == Cz1) stage = StageSize;
  if (!CzPayloadHoldsPicture(header, reader.table.totalRawSize)) {
    return FailWith(FailureReason::CzPixelsShort);
  }
  return true;
}

CzRowsOpened Open(const std::uint8_t* data, std::size_t length, std::size_t position,
                  const CzHeader& header, const CzPalette& palette, CzRowReader& reader,
                  std::int32_t& stage) {
  BlockNeeds needs;
  if (!CheckPayload(data, length, position, header, reader, needs, stage)) {
    return CzRowsOpened::Failed;
  }
  // From here on `stage` stays at StagePalette, whether the opening succeeds, the allocation fails
  // or the payload is too large to stream.
  stage = StagePalette;
  std::uint64_t bytes = 0;
  if (!CzRowReaderBytes(header, needs, bytes)) return CzRowsOpened::TooLargeToStream;
  if (!AllocateCzBuffer(bytes, false, reader.memory)) return CzRowsOpened::Failed;
  const CzFormat format = CzFormatOf(header.magic);
  std::uint8_t* rows = reader.memory.bytes.get();
  if (format != Cz0) {
    LzwBufferLayout layout;
    LzwRegionsLayoutFor(CzStreamRegionsOf(header), needs.mostRawSize, needs.mostCodes, layout);
    StartCzBlockStream(data, length, position, layout, needs.mostRawSize, rows, reader.stream);
    StartCzBlockCursor(reader.stream, reader.table, 0, 0, reader.colour);
    if (format == Cz4) {
      // The alpha plane follows the whole colour plane of 3 bytes a pixel: at 640 x 480 it starts
      // at byte 921600. Widening the first factor keeps the product in 64 bits. A second cursor
      // lets both planes advance side by side.
      const std::uint64_t alphaAt = std::uint64_t{header.width} * header.height * 3;
      StartCzBlockCursor(reader.stream, reader.table, 1, alphaAt, reader.alpha);
    }
    rows += layout.size;
  }
  const std::size_t width = header.width;
  // Four row buffers follow the stream's memory: 4 bytes a pixel for the row, 1 for indices, 4 for
  // the spare, then the spare alpha. At width 100 they start at 0, 400, 500 and 900. The offsets
  // must stay within what CzRowReaderBytes counted.
  reader.row = rows;
  reader.indices = reader.row + 4 * width;
  reader.spare = reader.indices + width;
  reader.spareAlpha = reader.spare + 4 * width;
  reader.header = header;
  reader.palette = &palette;
  // Palette pictures expand to four bytes a pixel and CZ4 gains its alpha, so both hand out 32
  // bits whatever the header says.
  reader.bitsPerPixel = header.bitsPerPixel == 8 || format == Cz4 ? 32 : header.bitsPerPixel;
  return CzRowsOpened::Opened;
}

}  // namespace

CzRowsOpened OpenCzRows(const std::uint8_t* data, std::size_t length, std::size_t position,
                        const CzHeader& header, const CzPalette& palette, CzRowReader& reader,
                        std::int32_t& stage) {
  // Clears `y` and `bandPlace` as well, so a reader used before starts again at the top row.
  reader = {};
  const CzRowsOpened opened = Open(data, length, position, header, palette, reader, stage);
  // A failure can come after some fields were set; the reset leaves no half-opened reader behind.
  if (opened != CzRowsOpened::Opened) reader = {};
  return opened;
}

const std::uint8_t* NextCzRow(CzRowReader& reader) {
  const CzHeader& header = reader.header;
  const std::size_t width = header.width;
  const std::uint32_t storedBytes = CzStoredPixelBytes(header);
  const std::size_t rowSize = width * storedBytes;
  // Read before the counters move on. When true, the row buffers still hold the previous row,
  // which is what the deltas are added to.
  const bool delta = reader.bandPlace != 0;
  const std::uint8_t* out = reader.row;
  switch (CzFormatOf(header.magic)) {
    case Cz0:
    case Cz1: {
      // CZ0 rows are addressed directly by `y`; CZ1 rows come from the cursor, which depends on
      // one call per row.
      const std::uint8_t* stored =
          reader.stored != nullptr
              ? reader.stored + reader.y * rowSize
              : NextCzBlockBytes(reader.stream, reader.table, reader.colour, rowSize, reader.spare);
      // Without a palette, the result points at the stored bytes themselves and `reader.row` is
      // not touched.
      out = storedBytes == 1 ? Expand(stored, *reader.palette, reader.row, width) : stored;
      break;
    }
    case Cz3: {
      const std::uint8_t* deltas =
          NextCzBlockBytes(reader.stream, reader.table, reader.colour, rowSize, reader.spare);
      // Palette pictures rebuild their indices, the others their pixels.
      std::uint8_t* rebuilt = storedBytes == 1 ? reader.indices : reader.row;
      if (delta) {
        AddCzRow(rebuilt, deltas, rowSize);
      } else {
        std::memcpy(rebuilt, deltas, rowSize);
      }
      if (storedBytes == 1) Expand(reader.indices, *reader.palette, reader.row, width);
      break;
    }
    default: {
      // Both rows are in use at once, so each plane gathers into its own spare buffer.
      const std::uint8_t* colour =
          NextCzBlockBytes(reader.stream, reader.table, reader.colour, 3 * width, reader.spare);
      const std::uint8_t* alpha =
          NextCzBlockBytes(reader.stream, reader.table, reader.alpha, width, reader.spareAlpha);
      if (delta) {
        InterleaveAdd(reader.row, colour, alpha, width);
      } else {
        InterleaveCzRow(reader.row, colour, alpha, width);
      }
      break;
    }
  }
  ++reader.y;
  // Wraps at the band height: with bands of 4 rows, rows 0, 4 and 8 are taken as stored and the
  // others add to the row above.
  if (++reader.bandPlace == CzBandHeight(header.height)) reader.bandPlace = 0;
  return out;
}

}  // namespace vesmar
