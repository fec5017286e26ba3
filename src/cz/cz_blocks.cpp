// Decoding a whole compressed payload, block after block, each into its own
// region of one buffer that also holds the dictionary. The table is walked
// once before anything is allocated, so a payload that cannot succeed costs
// no memory.
#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "cz/cz_lzw.h"
#include "platform/failure_reason.h"

namespace vesmar {
namespace {

// Where a walk over the blocks stands: the bytes decoded so far and where the
// next block's codes start.
struct BlockWalk {
  std::uint64_t produced = 0;
  std::uint64_t codesAt = 0;
};

// The one rule for where decoding stops: the next block is decoded when it
// stays within the total, has codes, finds all of them in the input and
// produces bytes; anything else ends the payload there. The check before
// allocating and the decode itself both walk by it.
bool DecodesNext(const CzBlock& block, const BlockWalk& walk, std::size_t length,
                 std::uint32_t totalRawSize) {
  if (walk.produced + block.rawSize > totalRawSize || block.codeCount == 0) return false;
  // ReadBounded's check without the copy: the decode reads the codes in place.
  const std::uint64_t codeBytes = 2 * std::uint64_t{block.codeCount};
  if (walk.codesAt > length || codeBytes > length - walk.codesAt) return false;
  return block.rawSize != 0;
}

void StepPast(const CzBlock& block, BlockWalk& walk) {
  walk.codesAt += 2 * std::uint64_t{block.codeCount};
  walk.produced += block.rawSize;
}

// Walks the blocks the way decoding will and says whether the regions reached
// before the first stop add up to the total. A block that claims more than
// its codes can produce makes the payload fail. `mostCodes` is the largest
// code count among the blocks that will be decoded.
bool BlocksCanSucceed(std::size_t length, const CzBlockTable& table, std::size_t position,
                      std::uint32_t& mostCodes) {
  mostCodes = 0;
  BlockWalk walk{0, position};
  for (const CzBlock& block : table.blocks) {
    if (!DecodesNext(block, walk, length, table.totalRawSize)) break;
    if (block.rawSize > LzwMaxOutput(block.codeCount)) {
      return FailWith(FailureReason::CzBlockOverclaims);
    }
    mostCodes = std::max(mostCodes, block.codeCount);
    StepPast(block, walk);
  }
  return walk.produced == table.totalRawSize || FailWith(FailureReason::CzBlocksShort);
}

}  // namespace

bool DecodeCzBlocks(const std::uint8_t* data, std::size_t length, const CzBlockTable& table,
                    std::size_t& position, CzBuffer& output) {
  output = {};
  if (data == nullptr || table.blocks.empty() || table.totalCodes == 0 || table.totalRawSize == 0) {
    return FailWith(FailureReason::CzBlockTableEmpty);
  }
  if (table.exactCodes != table.totalCodes || table.exactRawSize != table.totalRawSize) {
    return FailWith(FailureReason::CzBlockTableEmpty);
  }
  std::uint32_t mostCodes = 0;
  if (!BlocksCanSucceed(length, table, position, mostCodes)) return false;

  // One fresh buffer for the whole decode: the blocks' regions, then the seed
  // every block's dictionary starts from (so that every entry is a 32-bit
  // offset into the buffer), then the dictionary, sized for the largest
  // block. Nothing is cleared up front: the strings write the regions, and
  // what a block stops short of is cleared after it.
  if (table.totalRawSize > UINT32_MAX - kLzwSeedSize) {
    return FailWith(FailureReason::CzBlockTableEmpty);
  }
  const LzwBufferLayout layout = LzwBufferLayoutFor(table.totalRawSize, mostCodes);
  const std::uint32_t seedOffset = layout.seedOffset;
  CzBuffer buffer;
  if (!AllocateCzBuffer(layout.size, false, buffer)) return false;
  std::uint8_t* const base = buffer.bytes.get();
  LzwEntry* const entries = new (base + layout.entriesAt) LzwEntry[layout.entryCount];
  BlockWalk walk{0, position};
  for (const CzBlock& block : table.blocks) {
    if (!DecodesNext(block, walk, length, table.totalRawSize)) break;
    // The walk stays within totalRawSize and the input, so both fit their types.
    const auto produced = static_cast<std::uint32_t>(walk.produced);
    const auto codesAt = static_cast<std::size_t>(walk.codesAt);
    const std::uint32_t filled = DecodeLzwRegion(data + codesAt, block.codeCount, block.rawSize,
                                                 base, produced, seedOffset, entries);
    std::memset(base + produced + filled, 0, block.rawSize - filled);
    StepPast(block, walk);
  }
  position = static_cast<std::size_t>(walk.codesAt);
  if (walk.produced != table.totalRawSize) return FailWith(FailureReason::CzBlocksShort);
  buffer.size = table.totalRawSize;  // the seed and dictionary behind the pixels are not theirs
  output = std::move(buffer);
  return true;
}

}  // namespace vesmar
