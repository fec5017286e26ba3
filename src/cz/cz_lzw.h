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
// the seed of single bytes and the first joined entry), as an offset from the
// start of the buffer being decoded into. Eight bytes, so the whole
// dictionary (512 KiB) stays close to the cache.
struct LzwEntry {
  std::uint32_t start;
  std::uint32_t length;
};

inline constexpr std::size_t kLzwMaxEntries = 65536;  // codes 0 to 65,535
// The seed: bytes 0-255, the 0x00 the previous string starts as, the first
// byte of the first string, and room for one chunk read past the last.
inline constexpr std::uint32_t kLzwSeedSize = 258 + 16;

// Dictionary entries a block of `codeCount` codes can define and use.
std::uint32_t LzwEntriesFor(std::uint32_t codeCount);

// The one buffer DecodeCzBlocks decodes into: every block's region
// (totalRawSize bytes), the seed, then the dictionary, aligned for LzwEntry and
// sized for the block with the most codes.
struct LzwBufferLayout {
  std::uint32_t seedOffset = 0;
  std::uint64_t entriesAt = 0;
  std::uint32_t entryCount = 0;
  std::uint64_t size = 0;  // bytes allocated
};
// `totalRawSize` is at most UINT32_MAX - kLzwSeedSize.
LzwBufferLayout LzwBufferLayoutFor(std::uint32_t totalRawSize, std::uint32_t mostCodes);
// The buffer of a block stream: `regions` regions of `regionSize` bytes in
// place of the whole payload. False when they do not fit the 32-bit offsets.
bool LzwRegionsLayoutFor(std::uint32_t regions, std::uint32_t regionSize, std::uint32_t mostCodes,
                         LzwBufferLayout& layout);

// Decodes one block of `codeCount` little-endian u16 codes at `codes` into the
// region of `base` of `rawSize` bytes at `regionOffset`, with a seed area of
// kLzwSeedSize bytes at `seedOffset`, apart from it; every offset plus its
// size fits 32 bits. A code above the next free one, a string that would run
// past rawSize, or a full dictionary ends the block early. Returns the bytes
// its strings filled; bytes past them hold what they held, or 0 where
// short-string chunk copies reached. `entries` has LzwEntriesFor(codeCount)
// entries.
std::uint32_t DecodeLzwRegion(const std::uint8_t* codes, std::uint32_t codeCount,
                              std::uint32_t rawSize, std::uint8_t* base, std::uint32_t regionOffset,
                              std::uint32_t seedOffset, LzwEntry* entries);

// Decodes every block of `table`, whose codes start at `position`, into a new
// buffer of totalRawSize bytes (bytes a block stops short of are 0). Fails (output empty) when the
// table is empty, its sums overflow 32 bits, a block's codes are missing, a block claims more bytes
// than its codes could ever produce, or the blocks decoded before a stop do not add up to
// totalRawSize.
bool DecodeCzBlocks(const std::uint8_t* data, std::size_t length, const CzBlockTable& table,
                    std::size_t& position, CzBuffer& output);

// The most bytes `codeCount` codes can decode to: code k yields at most k + 2.
std::uint64_t LzwMaxOutput(std::uint32_t codeCount);

}  // namespace vesmar
