// Decoding a whole compressed payload, block after block, each into its own
// region of one zeroed buffer. The table is walked once before anything is
// allocated, so a payload that cannot succeed costs no memory.
#include <utility>

#include "cz/cz_lzw.h"

namespace vesmar {
namespace {

// Walks the blocks the way decoding will and says whether the regions reached
// before the first stop add up to the total. Stops: a block overrunning the
// total, no codes, codes missing from the input, or a raw size of 0. A block
// that claims more than its codes can produce makes the payload fail.
bool BlocksCanSucceed(std::size_t length, const CzBlockTable& table, std::size_t position) {
  std::uint64_t produced = 0;
  std::uint64_t codeBytesAt = position;
  for (const CzBlock& block : table.blocks) {
    if (produced + block.rawSize > table.totalRawSize || block.codeCount == 0) break;
    const std::uint64_t codeBytes = 2 * std::uint64_t{block.codeCount};
    if (codeBytesAt > length || codeBytes > length - codeBytesAt) break;
    if (block.rawSize == 0) break;
    if (block.rawSize > LzwMaxOutput(block.codeCount)) return false;
    codeBytesAt += codeBytes;
    produced += block.rawSize;
  }
  return produced == table.totalRawSize;
}

}  // namespace

bool DecodeCzBlocks(const std::uint8_t* data, std::size_t length, const CzBlockTable& table,
                    std::size_t& position, CzBuffer& output) {
  output = {};
  if (data == nullptr || table.blocks.empty() || table.totalCodes == 0 || table.totalRawSize == 0) {
    return false;
  }
  if (table.exactCodes != table.totalCodes || table.exactRawSize != table.totalRawSize) {
    return false;
  }
  if (!BlocksCanSucceed(length, table, position)) return false;

  // The blocks' regions, then the seed every block's dictionary starts from,
  // in one buffer so that every entry is a 32-bit offset into it.
  if (table.totalRawSize > UINT32_MAX - kLzwSeedSize) return false;
  const std::uint32_t seedOffset = table.totalRawSize;
  CzBuffer buffer;
  LzwWorkspace workspace;
  // Cleared first: bytes a block stops short of are 0, never stale heap.
  if (!AllocateCzBuffer(std::uint64_t{seedOffset} + kLzwSeedSize, true, buffer) ||
      !AllocateLzwWorkspace(workspace)) {
    return false;
  }
  std::uint32_t produced = 0;
  for (const CzBlock& block : table.blocks) {
    if (std::uint64_t{produced} + block.rawSize > table.totalRawSize || block.codeCount == 0) break;
    // The codes are read in place; ReadBounded's check without the copy.
    const std::uint64_t codeBytes = 2 * std::uint64_t{block.codeCount};
    if (position > length || codeBytes > length - position) break;
    if (block.rawSize == 0) break;
    DecodeLzwRegion(data + position, block.codeCount, block.rawSize, buffer.bytes.get(), produced,
                    seedOffset, workspace.entries.get());
    position += static_cast<std::size_t>(codeBytes);
    produced += block.rawSize;
  }
  if (produced != table.totalRawSize) return false;
  buffer.size = table.totalRawSize;  // the seed behind the pixels is not theirs
  output = std::move(buffer);
  return true;
}

}  // namespace vesmar
