// How much memory a conversion takes, worked out before it is asked for: the
// same rule lookup, settling, render path and bitmap sizes as the conversion
// itself, reading only the heads of the pictures involved (header, palette,
// block table). Hosts budget parallel requests with it; nothing is decoded.
#pragma once

#include <cstdint>
#include <vector>

#include "pak/pak_index.h"
#include "placement/cz_decode.h"
#include "platform/file.h"

namespace vesmar {

// A stored picture as far as the estimate reads it.
struct StoredPicture {
  std::vector<std::uint8_t> head;  // its first bytes, through the block table where stored
  std::uint32_t size = 0;          // its whole stored size: a conversion reads all of it
};

// Reads entry `entryIndex` as far as CzDecodeWorkBytes looks. False where a
// conversion would fail before reading it (empty, or running past the file).
bool ReadStoredPicture(FileHandle file, const PakIndex& index, std::uint32_t entryIndex,
                       StoredPicture& picture);

struct ConversionMemory {
  std::uint64_t peak = 0;   // most bytes held at once: the bytes read, bitmaps, decode buffers
  DecodedBitmap finished;   // the bitmap handed over (the larger where two are possible);
                            // imageSize 0 when none can be made
  DecodedBitmap delivered;  // the one handed over when every step succeeds: a mosaic
                            // whose tiles are all found, else the rule's picture
};

// What ComposeEntry holds for `entry` named `entryName` (the stored name, or
// the number for archives without names), the entry's own bytes included.
// For a mosaic number it counts the mosaic and the fallback, whichever is
// larger; a rule's base that is missing counts as the failure it causes.
void ComposeEntryMemory(const char* archivePath, FileHandle file, const PakIndex& index,
                        const StoredPicture& entry, const char* entryName, std::uint32_t position,
                        ConversionMemory& memory);

// What RenderVirtualEntry holds for a virtual position, beside its index.
void VirtualEntryMemory(const char* archivePath, FileHandle file, const PakIndex& index,
                        std::uint32_t position, ConversionMemory& memory);

}  // namespace vesmar
