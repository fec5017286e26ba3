// Undoing the row differences of CZ3 and the plane differences of CZ4, one
// forward pass each, reading the row above from the output itself.
#include <cstring>
#include <utility>

#include "cz/cz_pixels.h"
#include "cz/cz_row_ops.h"
#include "platform/failure_reason.h"

namespace vesmar {
namespace {

// The row above is already reconstructed, so `out` and `above` never overlap.
void InterleaveAddRow(std::uint8_t* __restrict out, const std::uint8_t* __restrict above,
                      const std::uint8_t* __restrict colour, const std::uint8_t* __restrict alpha,
                      std::size_t width) {
  for (std::size_t x = 0; x < width; ++x) {
    out[4 * x] = static_cast<std::uint8_t>(above[4 * x] + colour[3 * x]);
    out[4 * x + 1] = static_cast<std::uint8_t>(above[4 * x + 1] + colour[3 * x + 1]);
    out[4 * x + 2] = static_cast<std::uint8_t>(above[4 * x + 2] + colour[3 * x + 2]);
    out[4 * x + 3] = static_cast<std::uint8_t>(above[4 * x + 3] + alpha[x]);
  }
}

}  // namespace

bool ReconstructRowsInPlace(const CzHeader& header, CzBuffer& rows) {
  if (!rows.bytes || rows.size == 0 || header.width == 0 || header.height == 0) return false;
  const std::size_t row = std::size_t{header.width} * (header.bitsPerPixel / 8u);
  if (!CzPayloadHoldsPicture(header, rows.size)) return FailWith(FailureReason::CzPixelsShort);
  const std::uint32_t band = CzBandHeight(header.height);
  std::uint8_t* current = rows.bytes.get();
  std::uint32_t place = 0;
  for (std::uint32_t y = 0; y < header.height; ++y, current += row) {
    // A band's first row stands as stored; the others add the row above,
    // which is already reconstructed.
    if (place != 0) AddCzRow(current, current - row, row);
    if (++place == band) place = 0;
  }
  return true;
}

bool ReconstructPlanes(const CzHeader& header, const std::uint8_t* bytes, std::size_t size,
                       CzBuffer& out) {
  out = {};
  if (bytes == nullptr || size == 0 || header.width == 0 || header.height == 0) return false;
  const std::uint64_t count = std::uint64_t{header.width} * header.height;
  if (!CzPayloadHoldsPicture(header, size)) return FailWith(FailureReason::CzPixelsShort);
  CzBuffer buffer;
  if (!AllocateCzBuffer(count * 4, false, buffer)) return false;
  const std::size_t width = header.width;
  const std::size_t stride = width * 4;
  const std::uint8_t* colour = bytes;
  const std::uint8_t* alpha = bytes + count * 3;
  std::uint8_t* dst = buffer.bytes.get();
  const std::uint32_t band = CzBandHeight(header.height);
  std::uint32_t place = 0;
  for (std::uint32_t y = 0; y < header.height; ++y) {
    if (place == 0) {
      InterleaveCzRow(dst, colour, alpha, width);
    } else {
      InterleaveAddRow(dst, dst - stride, colour, alpha, width);
    }
    colour += 3 * width;
    alpha += width;
    dst += stride;
    if (++place == band) place = 0;
  }
  out = std::move(buffer);
  return true;
}

}  // namespace vesmar
