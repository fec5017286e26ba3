// The extension an entry's first bytes give it where its name carries none:
// "ogg" for Ogg streams and "OGGPAK" audio, else the first four bytes up to a
// zero byte. The listing appends it; unpacking names files with it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pak/pak_index.h"

namespace vesmar {

// Writes the extension (without '.') into `extension`; returns its length, 0 to 4.
std::size_t EntryExtension(const std::uint8_t (&head)[kEntryHeadSize], char (&extension)[4]);

}  // namespace vesmar
