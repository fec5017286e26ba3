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

// Walks the blocks the way decoding will and says whether the regions reached
// before the first stop add up to the total. Stops: a block overrunning the
// total, no codes, codes missing from the input, or a raw size of 0. A block
// that claims more than its codes can produce makes the payload fail.
// `mostCodes` is the largest code count among the blocks that will be decoded.
bool BlocksCanSucceed(std::size_t length, const CzBlockTable& table, std::size_t position,
                      std::uint32_t& mostCodes) {
  mostCodes = 0;
  std::uint64_t produced = 0;
  std::uint64_t codeBytesAt = position;
  for (const CzBlock& block : table.blocks) {
    if (produced + block.rawSize > table.totalRawSize || block.codeCount == 0) break;
    const std::uint64_t codeBytes = 2 * std::uint64_t{block.codeCount};
    if (codeBytesAt > length || codeBytes > length - codeBytesAt) break;
    if (block.rawSize == 0) break;
    if (block.rawSize > LzwMaxOutput(block.codeCount)) {
      return FailWith(FailureReason::CzBlockOverclaims);
    }
    mostCodes = std::max(mostCodes, block.codeCount);
    codeBytesAt += codeBytes;
    produced += block.rawSize;
  }
  return produced == table.totalRawSize || FailWith(FailureReason::CzBlocksShort);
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
  std::uint32_t produced = 0;
  for (const CzBlock& block : table.blocks) {
    if (std::uint64_t{produced} + block.rawSize > table.totalRawSize || block.codeCount == 0) break;
    // The codes are read in place; ReadBounded's check without the copy.
    const std::uint64_t codeBytes = 2 * std::uint64_t{block.codeCount};
    if (position > length || codeBytes > length - position) break;
    if (block.rawSize == 0) break;
    const std::uint32_t filled = DecodeLzwRegion(data + position, block.codeCount, block.rawSize,
                                                 base, produced, seedOffset, entries);
    std::memset(base + produced + filled, 0, block.rawSize - filled);
    position += static_cast<std::size_t>(codeBytes);
    produced += block.rawSize;
  }
  if (produced != table.totalRawSize) return FailWith(FailureReason::CzBlocksShort);
  buffer.size = table.totalRawSize;  // the seed and dictionary behind the pixels are not theirs
  output = std::move(buffer);
  return true;
}

}  // namespace vesmar
