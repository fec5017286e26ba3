// The block stream: cursors that decode the block they reach into their own
// region and hand out the payload's bytes in the pieces asked for, joining a
// piece that two blocks share in a small spare buffer.
#include "cz/cz_block_stream.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace vesmar {
namespace {

// Decodes the cursor's next block into its region.
void Refill(const CzBlockStream& stream, const CzBlockTable& table, CzBlockCursor& cursor) {
  const CzBlock& block = table.blocks[cursor.nextBlock];
  DecodeCzBlockRegion(stream.data, block, cursor.walk, stream.base, cursor.regionOffset,
                      stream.seedOffset, stream.entries);
  StepPast(block, cursor.walk);
  ++cursor.nextBlock;
  cursor.at = 0;
  cursor.end = block.rawSize;
}

}  // namespace

void StartCzBlockStream(const std::uint8_t* data, std::size_t length, std::size_t codesStart,
                        const LzwBufferLayout& layout, std::uint32_t regionSize, std::uint8_t* base,
                        CzBlockStream& stream) {
  stream.data = data;
  stream.length = length;
  stream.codesStart = codesStart;
  stream.base = base;
  stream.regionSize = regionSize;
  stream.seedOffset = layout.seedOffset;
  stream.entries = new (base + layout.entriesAt) LzwEntry[layout.entryCount];
}

void StartCzBlockCursor(const CzBlockStream& stream, const CzBlockTable& table,
                        std::uint32_t region, std::uint64_t payloadOffset, CzBlockCursor& cursor) {
  cursor = {};
  cursor.regionOffset = region * stream.regionSize;
  cursor.walk = {0, stream.codesStart};
  // Every block before the total is decoded (BlocksCanSucceed), so the walk
  // past whole blocks ends inside the one holding the offset.
  while (cursor.walk.produced + table.blocks[cursor.nextBlock].rawSize <= payloadOffset) {
    StepPast(table.blocks[cursor.nextBlock], cursor.walk);
    ++cursor.nextBlock;
  }
  const std::uint64_t skip = payloadOffset - cursor.walk.produced;
  if (skip == 0) return;
  Refill(stream, table, cursor);
  cursor.at = static_cast<std::uint32_t>(skip);
}

const std::uint8_t* NextCzBlockBytes(const CzBlockStream& stream, const CzBlockTable& table,
                                     CzBlockCursor& cursor, std::size_t count,
                                     std::uint8_t* spare) {
  const std::uint8_t* region = stream.base + cursor.regionOffset;
  if (cursor.at == cursor.end) Refill(stream, table, cursor);
  if (cursor.end - cursor.at >= count) {
    const std::uint8_t* piece = region + cursor.at;
    cursor.at += static_cast<std::uint32_t>(count);
    return piece;
  }
  std::size_t held = 0;
  while (held < count) {
    if (cursor.at == cursor.end) Refill(stream, table, cursor);
    const std::size_t take = std::min<std::size_t>(count - held, cursor.end - cursor.at);
    std::memcpy(spare + held, region + cursor.at, take);
    cursor.at += static_cast<std::uint32_t>(take);
    held += take;
  }
  return spare;
}

}  // namespace vesmar
