// Turning one CZ entry into the bitmap a converted request asks for: find its
// composition rule, draw it over its base, lay it out on the canvas.
#pragma once

#include <cstdint>

#include "bitmap/dib.h"
#include "pak/pak_index.h"
#include "platform/file.h"

namespace vesmar {

// `entryName` is the stored name, or the entry's 1-based number in decimal for
// archives without names. On failure `out` is empty.
bool ComposeEntry(const char* archivePath, FileHandle file, const PakIndex& index,
                  const std::uint8_t* entryBytes, std::uint32_t entrySize, const char* entryName,
                  std::uint32_t position, Dib& out);

}  // namespace vesmar
