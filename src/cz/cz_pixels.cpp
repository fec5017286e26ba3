// Driving one decode from bytes to source pixels, by format, with the stage
// value tracking how far it got. Every intermediate buffer is owned by a local
// and released on every path; only the final block reaches the caller.
#include <cstring>
#include <utility>

#include "cz/cz_block_table.h"
#include "cz/cz_lzw.h"
#include "cz/cz_pixels.h"
#include "platform/failure_reason.h"

namespace vesmar {
namespace {

bool DecodeCompressed(const std::uint8_t* data, std::size_t length, std::size_t& position,
                      CzBuffer& raw) {
  CzBlockTable table;
  return ReadCzBlockTable(data, length, position, table) &&
         DecodeCzBlocks(data, length, table, position, raw);
}

// The payload of one format as a block of pixels; `bitsPerPixel` is the depth
// the block is laid out in (CZ4 is always R, G, B, A).
bool DecodePayload(const std::uint8_t* data, std::size_t length, std::size_t position,
                   const CzHeader& header, CzBuffer& block, std::uint16_t& bitsPerPixel,
                   std::int32_t& stage) {
  bitsPerPixel = header.bitsPerPixel;
  switch (CzFormatOf(header.magic)) {
    case Cz0: {
      if (position >= length) return FailWith(FailureReason::CzNoPixelBytes);
      stage = StageRawCopy;
      if (!AllocateCzBuffer(length - position, false, block)) return false;
      std::memcpy(block.bytes.get(), data + position, block.size);
      return true;
    }
    case Cz1:
      return DecodeCompressed(data, length, position, block);
    case Cz3:
      return DecodeCompressed(data, length, position, block) &&
             ReconstructRowsInPlace(header, block);
    case Cz4: {
      CzBlockTable table;
      if (!ReadCzBlockTable(data, length, position, table)) return false;
      stage = StagePlaneBlocks;
      CzBuffer raw;
      if (!DecodeCzBlocks(data, length, table, position, raw)) return false;
      stage = StagePlanes;
      bitsPerPixel = 32;
      return ReconstructPlanes(header, raw.bytes.get(), raw.size, block);
    }
    default:
      return FailWith(FailureReason::Cz2NotDecoded);  // recognised, never decoded
  }
}

// The payload as stored, at least width x height pixels of its layout depth.
bool DecodeStoredBlock(const std::uint8_t* data, std::size_t length, std::size_t position,
                       const CzHeader& header, CzPixels& pixels, std::int32_t& stage) {
  stage = StagePayload;
  CzBuffer block;
  std::uint16_t bitsPerPixel = 0;
  if (!DecodePayload(data, length, position, header, block, bitsPerPixel, stage)) return false;

  stage = StageSize;
  if (!CzPayloadHoldsPicture(header, block.size)) return FailWith(FailureReason::CzPixelsShort);
  pixels.pixels = std::move(block);
  pixels.bitsPerPixel = bitsPerPixel;
  return true;
}

bool DecodePixelBlock(const std::uint8_t* data, std::size_t length, std::size_t position,
                      const CzHeader& header, const CzPalette& palette, CzPixels& pixels,
                      std::int32_t& stage) {
  CzPixels stored;
  if (!DecodeStoredBlock(data, length, position, header, stored, stage)) return false;

  stage = StagePalette;
  if (stored.bitsPerPixel == 8) {
    // Only the leading width x height indices are pixels; trailing bytes of a
    // longer block are never read.
    const std::uint64_t pixelCount = std::uint64_t{header.width} * header.height;
    CzBuffer expanded;
    if (!ExpandPalette(stored.pixels.bytes.get(), static_cast<std::size_t>(pixelCount), palette,
                       256, expanded)) {
      return false;
    }
    stored.pixels = std::move(expanded);
    stored.bitsPerPixel = 32;
  }
  pixels = std::move(stored);
  return true;
}

}  // namespace

bool DecodeCzPayloadPixels(const std::uint8_t* data, std::size_t length, std::size_t position,
                           const CzHeader& header, const CzPalette& palette, CzPixels& pixels,
                           std::int32_t& stage) {
  pixels = {};
  if (DecodePixelBlock(data, length, position, header, palette, pixels, stage)) return true;
  pixels = {};
  return false;
}

bool DecodeCzStoredPixels(const std::uint8_t* data, std::size_t length, std::size_t position,
                          const CzHeader& header, CzPixels& pixels, std::int32_t& stage) {
  pixels = {};
  if (DecodeStoredBlock(data, length, position, header, pixels, stage)) return true;
  pixels = {};
  return false;
}

}  // namespace vesmar
