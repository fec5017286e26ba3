// The extension an entry's first bytes give it where its name carries none:
// "ogg" for Ogg streams and "OGGPAK" audio, else the first four bytes up to a
// zero byte. The listing appends it; unpacking names files with it.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "pak/pak_index.h"

namespace vesmar {

// The extension (without '.') as one word, bytes in file order and zeros past
// its end; returns its length, 0 to 4. Inline: a listing asks once per record.
inline std::size_t EntryExtensionWord(const std::uint8_t (&head)[kEntryHeadSize],
                                      std::uint32_t& extension) {
  std::memcpy(&extension, head, 4);  // little-endian on every target
  if (std::memcmp(head, "OggS", 4) == 0 || std::memcmp(head, "OGGP", 4) == 0) {
    std::memcpy(&extension, "ogg", 4);
    return 3;
  }
  // The lowest zero byte ends it: flagged exactly, below any other.
  const std::uint32_t zeros = (extension - 0x01010101u) & ~extension & 0x80808080u;
  if (zeros == 0) return 4;
  const auto length = static_cast<std::size_t>(std::countr_zero(zeros) >> 3);
  extension &= (std::uint32_t{1} << (length * 8)) - 1;
  return length;
}

// Writes the extension (without '.') into `extension`; returns its length, 0 to 4.
std::size_t EntryExtension(const std::uint8_t (&head)[kEntryHeadSize], char (&extension)[4]);

}  // namespace vesmar
