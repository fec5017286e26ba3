// Decoding a whole compressed payload, block after block, each into its own
// region of one buffer that also holds the dictionary. The table is walked
// once before anything is allocated, so a payload that cannot succeed costs
// no memory.
#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "cz/cz_block_walk.h"
#include "cz/cz_lzw.h"
#include "platform/failure_reason.h"

namespace vesmar {

bool BlocksCanSucceed(std::size_t length, const CzBlockTable& table, std::size_t position,
                      BlockNeeds& needs) {
  needs = {};
  if (table.blocks.empty() || table.totalCodes == 0 || table.totalRawSize == 0) {
    return FailWith(FailureReason::CzBlockTableEmpty);
  }
  if (table.exactCodes != table.totalCodes || table.exactRawSize != table.totalRawSize) {
    return FailWith(FailureReason::CzBlockTableEmpty);
  }
  // A block that claims more than its codes can produce makes the payload fail.
  BlockWalk walk{0, position};
  for (const CzBlock& block : table.blocks) {
    if (!DecodesNext(block, walk, length, table.totalRawSize)) break;
    if (block.rawSize > LzwMaxOutput(block.codeCount)) {
      return FailWith(FailureReason::CzBlockOverclaims);
    }
    needs.mostCodes = std::max(needs.mostCodes, block.codeCount);
    needs.mostRawSize = std::max(needs.mostRawSize, block.rawSize);
    StepPast(block, walk);
  }
  if (walk.produced != table.totalRawSize) return FailWith(FailureReason::CzBlocksShort);
  // Every entry is a 32-bit offset into a buffer holding the regions and the seed.
  if (table.totalRawSize > UINT32_MAX - kLzwSeedSize) {
    return FailWith(FailureReason::CzBlockTableEmpty);
  }
  return true;
}

void DecodeCzBlockRegion(const std::uint8_t* data, const CzBlock& block, const BlockWalk& walk,
                         std::uint8_t* base, std::uint32_t regionOffset, std::uint32_t seedOffset,
                         LzwEntry* entries) {
  // The walk stays within the input, so the codes' offset fits its type.
  const auto codesAt = static_cast<std::size_t>(walk.codesAt);
  const std::uint32_t filled = DecodeLzwRegion(data + codesAt, block.codeCount, block.rawSize, base,
                                               regionOffset, seedOffset, entries);
  std::memset(base + regionOffset + filled, 0, block.rawSize - filled);
}

bool DecodeCzBlocks(const std::uint8_t* data, std::size_t length, const CzBlockTable& table,
                    std::size_t& position, CzBuffer& output) {
  output = {};
  if (data == nullptr) return FailWith(FailureReason::CzBlockTableEmpty);
  BlockNeeds needs;
  if (!BlocksCanSucceed(length, table, position, needs)) return false;

  // One fresh buffer for the whole decode: the blocks' regions, then the seed
  // every block's dictionary starts from (so that every entry is a 32-bit
  // offset into the buffer), then the dictionary, sized for the largest
  // block. Nothing is cleared up front: the strings write the regions, and
  // what a block stops short of is cleared after it.
  const LzwBufferLayout layout = LzwBufferLayoutFor(table.totalRawSize, needs.mostCodes);
  const std::uint32_t seedOffset = layout.seedOffset;
  CzBuffer buffer;
  if (!AllocateCzBuffer(layout.size, false, buffer)) return false;
  std::uint8_t* const base = buffer.bytes.get();
  LzwEntry* const entries = new (base + layout.entriesAt) LzwEntry[layout.entryCount];
  BlockWalk walk{0, position};
  for (const CzBlock& block : table.blocks) {
    if (!DecodesNext(block, walk, length, table.totalRawSize)) break;
    // The walk stays within totalRawSize, so the region's offset fits 32 bits.
    DecodeCzBlockRegion(data, block, walk, base, static_cast<std::uint32_t>(walk.produced),
                        seedOffset, entries);
    StepPast(block, walk);
  }
  position = static_cast<std::size_t>(walk.codesAt);
  if (walk.produced != table.totalRawSize) return FailWith(FailureReason::CzBlocksShort);
  buffer.size = table.totalRawSize;  // the seed and dictionary behind the pixels are not theirs
  output = std::move(buffer);
  return true;
}

}  // namespace vesmar
