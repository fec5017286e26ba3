// The one rule for which blocks of a compressed payload are decoded, shared by
// the whole-buffer decode, the block stream and the check both make before
// allocating: a walk over the table that stops where decoding stops.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cz/cz_block_table.h"
#include "cz/cz_lzw.h"

namespace vesmar {

// Where a walk over the blocks stands: the bytes decoded so far and where the
// next block's codes start.
struct BlockWalk {
  std::uint64_t produced = 0;
  std::uint64_t codesAt = 0;
};

// The next block is decoded when it stays within the total, has codes, finds
// all of them in the input and produces bytes; anything else ends the payload
// there.
inline bool DecodesNext(const CzBlock& block, const BlockWalk& walk, std::size_t length,
                        std::uint32_t totalRawSize) {
  if (walk.produced + block.rawSize > totalRawSize || block.codeCount == 0) return false;
  // ReadBounded's check without the copy: the decode reads the codes in place.
  const std::uint64_t codeBytes = 2 * std::uint64_t{block.codeCount};
  if (walk.codesAt > length || codeBytes > length - walk.codesAt) return false;
  return block.rawSize != 0;
}

inline void StepPast(const CzBlock& block, BlockWalk& walk) {
  walk.codesAt += 2 * std::uint64_t{block.codeCount};
  walk.produced += block.rawSize;
}

// What the blocks that will be decoded ask for at most.
struct BlockNeeds {
  std::uint32_t mostCodes = 0;    // the largest code count: sizes the dictionary
  std::uint32_t mostRawSize = 0;  // the largest raw size: sizes a block's region
};

// Every check a payload passes before anything is allocated for it: a table
// that is not empty and whose sums fit 32 bits (with the seed behind them),
// no block claiming more than its codes can produce, and the blocks reached
// before the first stop adding up to the total. Records the reason on failure.
bool BlocksCanSucceed(std::size_t length, const CzBlockTable& table, std::size_t position,
                      BlockNeeds& needs);

// Decodes `block`, whose codes the walk has reached, into the region of
// `base` at `regionOffset` (block.rawSize bytes), clearing what its strings
// stop short of; the seed and `entries` as DecodeLzwRegion takes them.
void DecodeCzBlockRegion(const std::uint8_t* data, const CzBlock& block, const BlockWalk& walk,
                         std::uint8_t* base, std::uint32_t regionOffset, std::uint32_t seedOffset,
                         LzwEntry* entries);

}  // namespace vesmar
