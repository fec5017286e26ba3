// The row by row draw: the palette, the reader's checks and the clip made as
// the whole draw makes them, then each row asked for read from the reader
// and placed with the unscaled paths' own row function.
#include "placement/cz_row_draw.h"

#include "cz/cz_pixels.h"
#include "placement/place_pixel_ops.h"
#include "platform/failure_reason.h"

namespace vesmar {
namespace {

// Places a CZ image on a caller's bitmap rows while decoding it once, from top to bottom. Opening
// reads the palette, starts the row reader, clips the image to the bitmap and picks the row
// function, and the first check that fails decides the result. DrawCzRowOnto then works from the
// clip rectangle, byte offsets and row count kept in the CzRowDraw. The reader only moves forward,
// so bitmap rows must be asked for in increasing order.
CzRowDrawOpened Open(const ParsedCzImage& image, std::int32_t width, std::int32_t height,
                     std::uint16_t bitsPerPixel, std::int32_t x, std::int32_t y, bool blend,
                     CzRowDraw& draw) {
  const CzHeader& header = image.header;
  std::size_t position = image.headerEnd;
  std::int32_t stage = StageHeader;
  if (!ReadCzPalette(image.data, image.length, header, position, draw.palette)) {
    return CzRowDrawOpened::Failed;
  }
  switch (
      OpenCzRows(image.data, image.length, position, header, draw.palette, draw.reader, stage)) {
    case CzRowsOpened::Opened:
      break;
    case CzRowsOpened::Failed:
      return CzRowDrawOpened::Failed;
    case CzRowsOpened::TooLargeToStream:
      return CzRowDrawOpened::TooLargeToStream;
  }
  const CzExtent extent = DrawnExtentOf(header);
  PlaceRequest request;
  request.srcWidth = header.width;
  request.srcHeight = header.height;
  request.dstWidth = width;
  request.dstHeight = height;
  request.srcBpp = draw.reader.bitsPerPixel;
  request.dstBpp = bitsPerPixel;
  request.srcExtW = request.dstExtW = extent.width;
  request.srcExtH = request.dstExtH = extent.height;
  request.dstX = x;
  request.dstY = y;
  if (!ClipUnscaledRect(request, draw.rect)) {
    FailWith(FailureReason::OutsidePicture);
    return CzRowDrawOpened::Failed;
  }
  draw.place = UnscaledRowFunction(request.srcBpp, bitsPerPixel, blend && request.srcBpp == 32);
  if (draw.place == nullptr) {
    FailWith(FailureReason::UndrawableDepth);
    return CzRowDrawOpened::Failed;
  }
  draw.sourceOffset = static_cast<std::size_t>(draw.rect.srcX) * (request.srcBpp / 8u);
  draw.bitmapOffset = static_cast<std::size_t>(draw.rect.dstX) * (bitsPerPixel / 8u);
  return CzRowDrawOpened::Opened;
}

}  // namespace

CzRowDrawOpened OpenCzRowDraw(const ParsedCzImage& image, std::int32_t width, std::int32_t height,
                              std::uint16_t bitsPerPixel, std::int32_t x, std::int32_t y,
                              bool blend, CzRowDraw& draw) {
  const CzRowDrawOpened opened = Open(image, width, height, bitsPerPixel, x, y, blend, draw);
  if (opened != CzRowDrawOpened::Opened) {
    // Clearing `place` turns later DrawCzRowOnto calls into no-ops, also after TooLargeToStream.
    draw.reader = {};
    draw.place = nullptr;
  }
  return opened;
}

void DrawCzRowOnto(CzRowDraw& draw, std::int32_t y, std::uint8_t* row) {
  const UnscaledRect& rect = draw.rect;
  // Rows above or below the clipped image return before the reader is touched, so they use up no
  // image rows.
  if (draw.place == nullptr || y < rect.dstY || y - rect.dstY >= rect.h) return;
  const std::int32_t imageRow = rect.srcY + (y - rect.dstY);
  // Rows cut off by the clip, or skipped by the caller, must still be decoded to reach the wanted
  // one. With srcY 5 and dstY 0, the first call for row 0 discards image rows 0 to 4, then places
  // row 5 and leaves rowsRead at 6.
  for (; draw.rowsRead < imageRow; ++draw.rowsRead) NextCzRow(draw.reader);
  ++draw.rowsRead;
  draw.place(NextCzRow(draw.reader) + draw.sourceOffset, row + draw.bitmapOffset, rect.w);
}

}  // namespace vesmar
