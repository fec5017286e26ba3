// Block-wise LZW writing, the inverse of cz_lzw.h: every block starts a fresh
// dictionary whose first code defines entry 256 (0x00 followed by the block's
// first byte) and holds at most 65,280 codes, after which it is full.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "cz/cz_block_table.h"

namespace vesmar {

// Codes one block may hold: its 65,280th code defines entry 65,535, and the
// decoder reads no code after that.
inline constexpr std::uint32_t kLzwMaxBlockCodes = 65280;

// One slot of the dictionary: the key (prefix code << 8 | next byte) tagged in
// its top byte with the block it belongs to, and the key's code.
struct LzwEncodeSlot {
  std::uint32_t taggedKey;
  std::uint32_t code;
};

// The dictionary of the block being written, as a flat open-addressing table
// at most half full (65,281 keys in 131,072 slots). A slot of another block's
// tag counts as empty, so a new block clears nothing but every 255th.
struct LzwEncodeTable {
  std::vector<LzwEncodeSlot> slots;
  std::uint32_t tag = 0;  // this block's tag, 1 to 255
};

// Allocates the table; false when memory runs out.
bool PrepareLzwEncodeTable(LzwEncodeTable& table);

// Writes one block from the start of `raw` (`size` bytes, at least 1): codes
// as little-endian u16 at `codes`, which has room for 2 x min(size, 65,280)
// bytes, until the input ends or the block is full. Returns the raw bytes the
// block covers; `codeCount` receives the codes written.
std::uint32_t EncodeLzwBlock(const std::uint8_t* raw, std::uint32_t size, LzwEncodeTable& table,
                             std::uint8_t* codes, std::uint32_t& codeCount);

// A whole compressed payload: the block table and every block's codes.
struct CzEncodedBlocks {
  std::vector<CzBlock> blocks;      // exact code counts and raw sizes
  std::vector<std::uint8_t> codes;  // every block's codes, little-endian u16, in order
};

// Compresses `raw` into blocks. The raw sizes of `layout` are kept when they
// add up to `size` exactly, none is 0 and each block's bytes fit in one
// block's 65,280 codes; otherwise (or with no layout) every block is as large
// as the dictionary allows. On failure (no memory, or more than 4 GiB - 1
// bytes) `out` is empty.
bool EncodeCzBlocks(const std::uint8_t* raw, std::size_t size, std::span<const CzBlock> layout,
                    CzEncodedBlocks& out);

// Appends the payload as the decoder reads it: block count, each block's code
// count and raw size, then the codes.
void AppendCzBlocks(const CzEncodedBlocks& encoded, std::vector<std::uint8_t>& out);

}  // namespace vesmar
