// Block-wise LZW as CZ1, CZ3 and CZ4 payloads use it: one fresh dictionary per
// block, each block decoded straight into its own region of one output buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "cz/cz_block_table.h"
#include "cz/cz_buffer.h"

namespace vesmar {

// One dictionary entry: a string that already sits in decoded output (or in
// the 258-byte seed of single bytes and the first joined entry).
struct LzwEntry {
  const std::uint8_t* start;
  std::uint32_t length;
};

inline constexpr std::size_t kLzwMaxEntries = 65536;  // codes 0 to 65,535

// The dictionary, reused across the blocks of one payload.
struct LzwWorkspace {
  std::unique_ptr<LzwEntry[]> entries;  // kLzwMaxEntries of them
};
bool AllocateLzwWorkspace(LzwWorkspace& workspace);

// Decodes `codeCount` little-endian u16 codes at `codes` into `output`, which
// has room for `rawSize` bytes. A code above the next free one, a string that
// would run past rawSize, or a full dictionary ends the block early; that is
// still success; the bytes past the last string it wrote are left alone, or
// hold 0 where its fast short-string copies reached. Fails, writing nothing,
// only when rawSize is 0 or the dictionary cannot be made.
bool DecodeLzwBlock(const std::uint8_t* codes, std::uint32_t codeCount, std::uint32_t rawSize,
                    std::uint8_t* output);
bool DecodeLzwBlock(const std::uint8_t* codes, std::uint32_t codeCount, std::uint32_t rawSize,
                    std::uint8_t* output, LzwWorkspace& workspace);

// Decodes every block of `table`, whose codes start at `position`, into a new
// zeroed buffer of totalRawSize bytes. Fails (output empty) when the table is
// empty, its sums overflow 32 bits, a block's codes are missing, a block
// claims more bytes than its codes could ever produce, or the blocks decoded
// before a stop do not add up to totalRawSize.
bool DecodeCzBlocks(const std::uint8_t* data, std::size_t length, const CzBlockTable& table,
                    std::size_t& position, CzBuffer& output);

// The most bytes `codeCount` codes can decode to: code k yields at most k + 2.
std::uint64_t LzwMaxOutput(std::uint32_t codeCount);

}  // namespace vesmar
