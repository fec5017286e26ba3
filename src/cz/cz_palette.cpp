// Expanding 8-bit palette indices to 32-bit pixels, alpha included.
#include <cstring>
#include <utility>

#include "cz/cz_pixels.h"

namespace vesmar {

bool ExpandPalette(const std::uint8_t* indices, std::size_t count, const CzPalette& palette,
                   std::size_t paletteEntries, CzBuffer& out) {
  out = {};
  if (indices == nullptr || count == 0 || paletteEntries == 0 || paletteEntries > 256) {
    return false;
  }
  CzBuffer buffer;
  if (!AllocateCzBuffer(std::uint64_t{count} * 4, false, buffer)) return false;
  std::uint8_t* dst = buffer.bytes.get();
  // The record always holds 256 entries, so every index byte names one.
  for (std::size_t i = 0; i < count; ++i, dst += 4) {
    std::memcpy(dst, palette.rgba[indices[i]], 4);
  }
  out = std::move(buffer);
  return true;
}

}  // namespace vesmar
