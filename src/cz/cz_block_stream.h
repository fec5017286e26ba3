// A compressed payload read front to back through cursors, a block at a time:
// each block is decoded when a cursor reaches it, into that cursor's region of
// one caller's buffer, which also holds the seed and the one dictionary the
// cursors share (a block is decoded whole before anything else runs). So a
// picture's payload never stands whole in memory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cz/cz_block_table.h"
#include "cz/cz_block_walk.h"
#include "cz/cz_lzw.h"

namespace vesmar {

// The payload whose codes start at `codesStart`, over a buffer laid out by
// LzwRegionsLayoutFor, after BlocksCanSucceed has passed.
struct CzBlockStream {
  const std::uint8_t* data = nullptr;
  std::size_t length = 0;
  std::size_t codesStart = 0;
  std::uint8_t* base = nullptr;
  std::uint32_t regionSize = 0;
  std::uint32_t seedOffset = 0;
  LzwEntry* entries = nullptr;
};

// One reader's place in the payload: its region and the unread part of the
// block decoded there.
struct CzBlockCursor {
  std::uint32_t regionOffset = 0;
  std::size_t nextBlock = 0;  // the block the next refill decodes
  BlockWalk walk;             // where that block stands
  std::uint32_t at = 0;       // the unread bytes of the region: [at, end)
  std::uint32_t end = 0;
};

// Prepares the stream over `base` (laid out as `layout`) and its dictionary.
void StartCzBlockStream(const std::uint8_t* data, std::size_t length, std::size_t codesStart,
                        const LzwBufferLayout& layout, std::uint32_t regionSize, std::uint8_t* base,
                        CzBlockStream& stream);

// A cursor in region `region` placed at byte `payloadOffset` of the payload
// (below totalRawSize); the blocks before it are skipped, not decoded.
void StartCzBlockCursor(const CzBlockStream& stream, const CzBlockTable& table,
                        std::uint32_t region, std::uint64_t payloadOffset, CzBlockCursor& cursor);

// The next `count` bytes of the payload (they must lie within totalRawSize):
// in the region when one block holds them all, else gathered into `spare`
// (count bytes). Valid until the cursor moves on.
const std::uint8_t* NextCzBlockBytes(const CzBlockStream& stream, const CzBlockTable& table,
                                     CzBlockCursor& cursor, std::size_t count, std::uint8_t* spare);

}  // namespace vesmar
