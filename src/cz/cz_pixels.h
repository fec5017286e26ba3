// From a CZ image's bytes to a plain block of source pixels: top-down rows of
// R, G, B (, A), 24 or 32 bits. Placement into a bitmap is not done here.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cz/cz_buffer.h"
#include "cz/cz_header.h"

namespace vesmar {

// How far a decode got; a failure leaves the value of the step that failed.
enum DecodeStage : std::int32_t {
  StageDone = 0,         // drawn (set by DrawCzImage)
  StageHeader = 3,       // header, extension, tail or palette
  StagePayload = 4,      // CZ1/CZ3 payload, CZ2, empty CZ0 payload, CZ4 block table
  StageRawCopy = 5,      // the CZ0 copy
  StagePlaneBlocks = 6,  // CZ4 blocks
  StagePlanes = 7,       // CZ4 plane reconstruction
  StageSize = 8,         // pixel block smaller than the image
  StagePalette = 9,      // palette expansion
  StagePlace = 10,       // destination size or placement (set by DrawCzImage)
};

struct CzPixels {
  CzBuffer pixels;                 // top-down rows, no filler
  std::uint16_t bitsPerPixel = 0;  // 24 or 32; 8 only from DecodeCzStoredPixels
};

// The payload once ReadCzHeader has brought `position` to it. On success
// `pixels` holds at least width x height pixels of the header's size; on
// failure everything is released, `pixels` is empty and `stage` tells where.
bool DecodeCzPayloadPixels(const std::uint8_t* data, std::size_t length, std::size_t position,
                           const CzHeader& header, const CzPalette& palette, CzPixels& pixels,
                           std::int32_t& stage);

// The payload's pixels as stored, palette indices not expanded: an 8-bit
// picture gives one index a pixel (CZ4 always R, G, B, A). Stages and failures
// as in DecodeCzPayloadPixels, which is this followed by the palette stage.
bool DecodeCzStoredPixels(const std::uint8_t* data, std::size_t length, std::size_t position,
                          const CzHeader& header, CzPixels& pixels, std::int32_t& stage);

// Bytes a pixel takes in the payload as stored (CZ4: both planes).
inline std::uint32_t CzStoredPixelBytes(const CzHeader& header) {
  return CzFormatOf(header.magic) == Cz4 ? 4u : header.bitsPerPixel / 8u;
}

// Whether `size` bytes of decoded payload hold the whole picture: CZ3 exactly
// height rows (its rows are undone in place), the others at least width x
// height pixels as stored. The one rule for the whole decode and the rows.
inline bool CzPayloadHoldsPicture(const CzHeader& header, std::uint64_t size) {
  const std::uint64_t bytes =
      std::uint64_t{header.width} * header.height * CzStoredPixelBytes(header);
  if (CzFormatOf(header.magic) == Cz3) return bytes != 0 && size == bytes;
  return size >= bytes;
}

// CZ3: rows that do not start a band hold differences from the row above;
// undone in the buffer itself, which must be exactly height rows of the
// header's depth.
bool ReconstructRowsInPlace(const CzHeader& header, CzBuffer& rows);

// CZ4: a colour plane (3 bytes a pixel) then an alpha plane, both stored as
// differences like CZ3, into width x height x 4 bytes of R, G, B, A.
bool ReconstructPlanes(const CzHeader& header, const std::uint8_t* bytes, std::size_t size,
                       CzBuffer& out);

// Each index byte becomes its palette entry's four bytes R, G, B, A.
bool ExpandPalette(const std::uint8_t* indices, std::size_t count, const CzPalette& palette,
                   std::size_t paletteEntries, CzBuffer& out);

// Rows 0, bandHeight, 2 x bandHeight, ... start a band.
inline std::uint32_t CzBandHeight(std::uint32_t height) {
  return (height + 2) / 3;
}

}  // namespace vesmar
