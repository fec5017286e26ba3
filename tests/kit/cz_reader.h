// Taking apart a CZ file a test got back, written apart from the library's
// decoder: the header's size by its thresholds, the block table, and a plain
// LZW decode of each block that fails on anything a strict reader would refuse.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kit {

struct CzBlockEntry {
  std::uint32_t codeCount = 0;
  std::uint32_t rawSize = 0;
};

struct CzLayout {
  bool ok = false;             // header, palette and table all present
  std::size_t headerSize = 0;  // 15, 28 or 36
  std::size_t payloadAt = 0;   // after the palette, if any
  std::vector<CzBlockEntry> blocks;
  std::size_t codesAt = 0;  // first code byte
};

// The layout of a CZ1/CZ3/CZ4 file (for CZ0 `blocks` stays empty).
CzLayout ReadCzLayout(const std::vector<std::uint8_t>& file);

// Decodes `count` codes at `codes` with a dictionary of byte strings (entry
// 256 is 0x00 plus the first string's first byte). Sets `ok` false on a code
// above the next free one or a code after the dictionary is full.
std::vector<std::uint8_t> LzwDecodeReference(const std::uint8_t* codes, std::uint32_t count,
                                             bool& ok);

// Every block of the file decoded with LzwDecodeReference and joined; `ok`
// is false unless each block decodes cleanly to exactly its raw size and the
// codes end exactly where the file does.
std::vector<std::uint8_t> DecodeCzBlocksStrictly(const std::vector<std::uint8_t>& file, bool& ok);

}  // namespace kit
