// The header an encoded picture gets, settled before any pixel is touched:
// the template's bytes (or a fresh 36-byte header) with the options over
// them, plus what of the template the payload may reuse.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "cz/cz_block_table.h"
#include "cz/cz_encode.h"

namespace vesmar {

inline constexpr std::size_t kCzFullHeaderSize =
    kCzBaseHeaderSize + kCzExtensionSize + kCzTailSize;  // 36

struct CzEncodeTarget {
  CzFormat format = Cz3;
  std::uint16_t bitsPerPixel = 0;               // 8, 24 or 32, as the payload is written
  std::uint8_t header[kCzFullHeaderSize] = {};  // the bytes to write, width and height set
  std::size_t headerSize = 0;                   // 15, 28 or 36
  // From the template: its palette (8-bit templates) and its block layout
  // (compressed templates whose table reads; empty otherwise).
  bool hasLikePalette = false;
  CzPalette likePalette;
  std::vector<CzBlock> likeBlocks;
};

// Settles the target for `picture` (only its size is read) under `options`.
// On failure `why` says why and the target is of no use.
bool PlanCzEncodeHeader(const CzPicture& picture, const CzEncodeOptions& options,
                        CzEncodeTarget& target, CzEncodeFailure& why);

}  // namespace vesmar
