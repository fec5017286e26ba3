// Parsing and validating a CZ header in one pass: the base fields every use
// needs, then the optional extension and tail where the header announces them
// and the bytes hold them, then (for decodes) the palette of 8-bit images.
// Nothing here looks at the payload.
#include "cz/cz_header.h"

#include <cstring>

#include "platform/byte_reader.h"
#include "platform/failure_reason.h"

namespace vesmar {
namespace {

// Reads a header front to back, with one `position` handed from step to step: base, extension,
// tail, then palette. ParseCzHeader fails only on the base and merely notes a cut optional part in
// `complete`; ParseWholeCzHeader turns that note into a failure, and ReadCzHeader adds the palette
// on top. Each entry point clears what it fills before giving up, so a caller never sees a
// half-read record.
constexpr std::uint16_t kMaxSide = 19999;
constexpr std::uint32_t kExtensionFrom = 16;  // headerLength announcing the extension
constexpr std::uint32_t kTailFrom = 29;       // headerLength announcing the tail
constexpr std::size_t kExtensionAt = kCzBaseHeaderSize;
constexpr std::size_t kTailAt = kCzBaseHeaderSize + kCzExtensionSize;

bool ParseBase(const std::uint8_t* data, std::size_t length, std::size_t& position,
               CzHeader& header) {
  std::uint8_t base[kCzBaseHeaderSize];
  if (!ReadBounded(data, length, base, sizeof base, position)) {
    return FailWith(FailureReason::CzTooShort);
  }
  std::memcpy(header.magic, base, 4);
  header.headerLength = LoadU32Le(base + CzFieldAt::headerLength);
  header.width = LoadU16Le(base + CzFieldAt::width);
  header.height = LoadU16Le(base + CzFieldAt::height);
  header.bitsPerPixel = LoadU16Le(base + CzFieldAt::bitsPerPixel);
  // Computed early but reported after the magic, so bytes that are no CZ image fail as NotCz even
  // when their size is also bad.
  const bool sizeOk = header.width >= 1 && header.width <= kMaxSide && header.height >= 1 &&
                      header.height <= kMaxSide;
  if (CzFormatOf(header.magic) == NotCz) return FailWith(FailureReason::NotCz);
  if (!sizeOk) return FailWith(FailureReason::CzBadSize);
  // Must come before the depth check: 33 becomes 8 and passes, while 0 or 16 stays as it is and is
  // refused.
  if (header.bitsPerPixel > 32) header.bitsPerPixel = 8;
  return header.bitsPerPixel == 8 || header.bitsPerPixel == 24 || header.bitsPerPixel == 32 ||
         FailWith(FailureReason::CzBadDepth);
}

// Both optional parts, each read only when whole; `complete` says whether
// everything announced was there.
void ParseOptionalParts(const std::uint8_t* data, std::size_t length, std::size_t& position,
                        CzHeader& header) {
  header.complete = true;
  // A CZ2 header leaves here with `complete` true, whatever its headerLength announces.
  if (header.headerLength < kExtensionFrom || CzFormatOf(header.magic) == Cz2) return;
  std::uint8_t ext[kCzExtensionSize];
  if (!ReadBounded(data, length, ext, sizeof ext, position)) {
    header.complete = false;
    return;
  }
  header.hasExtension = true;
  // The field positions count from the start of the file, the buffer from byte 15, so offsetX is
  // at 16 - 15 = 1.
  header.offsetX = LoadU16Le(ext + (CzFieldAt::offsetX - kExtensionAt));
  header.offsetY = LoadU16Le(ext + (CzFieldAt::offsetY - kExtensionAt));
  header.cropWidth = LoadU16Le(ext + (CzFieldAt::cropWidth - kExtensionAt));
  header.cropHeight = LoadU16Le(ext + (CzFieldAt::cropHeight - kExtensionAt));
  header.boundsWidth = LoadU16Le(ext + (CzFieldAt::boundsWidth - kExtensionAt));
  header.boundsHeight = LoadU16Le(ext + (CzFieldAt::boundsHeight - kExtensionAt));
  // A headerLength of 16 to 28 therefore means 28 header bytes and anything from 29 up means 36;
  // the exact number is never used as a distance.
  if (header.headerLength < kTailFrom) return;
  std::uint8_t tail[kCzTailSize];
  // A cut tail leaves the extension's fields and hasExtension standing.
  if (!ReadBounded(data, length, tail, sizeof tail, position)) {
    header.complete = false;
    return;
  }
  header.hasTail = true;
  header.tailValue = LoadU16Le(tail + (CzFieldAt::tailValue - kTailAt));
}

}  // namespace

bool ParseCzHeader(const std::uint8_t* data, std::size_t length, std::size_t& position,
                   CzHeader& header) {
  header = {};
  if (!ParseBase(data, length, position, header)) {
    header = {};
    return false;
  }
  ParseOptionalParts(data, length, position, header);
  return true;
}

bool ParseWholeCzHeader(const std::uint8_t* data, std::size_t length, std::size_t& position,
                        CzHeader& header) {
  if (!ParseCzHeader(data, length, position, header)) return false;
  if (header.complete) return true;
  header = {};
  return FailWith(FailureReason::CzHeaderCut);
}

bool ReadCzPalette(const std::uint8_t* data, std::size_t length, const CzHeader& header,
                   std::size_t& position, CzPalette& palette) {
  palette = {};
  // The depth is tested first, so at 24 or 32 bits nothing is read, `position` stays put and the
  // palette is all zeros.
  if (header.bitsPerPixel != 8 ||
      ReadBounded(data, length, palette.rgba, sizeof palette.rgba, position)) {
    return true;
  }
  palette = {};
  return FailWith(FailureReason::CzPaletteCut);
}

bool ReadCzHeader(const std::uint8_t* data, std::size_t length, std::size_t& position,
                  CzHeader& header, CzPalette& palette) {
  palette = {};
  // The palette read needs the first call's results: `position` at the end of the header and the
  // normalised depth.
  if (ParseWholeCzHeader(data, length, position, header) &&
      ReadCzPalette(data, length, header, position, palette)) {
    return true;
  }
  header = {};
  palette = {};
  return false;
}

}  // namespace vesmar
