// The table of LZW blocks at the start of a compressed CZ payload: per block
// its code count and the raw size it decompresses to, and the two sums.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vesmar {

struct CzBlock {
  std::uint32_t codeCount = 0;  // 16-bit codes in the block
  std::uint32_t rawSize = 0;    // bytes the block decompresses to
};

struct CzBlockTable {
  std::vector<CzBlock> blocks;     // in payload order
  std::uint32_t totalCodes = 0;    // sum of codeCount, as u32
  std::uint32_t totalRawSize = 0;  // sum of rawSize, as u32
  // The sums without wrapping, so a table whose sums overflow can be refused.
  std::uint64_t exactCodes = 0;
  std::uint64_t exactRawSize = 0;
};

// Reads the count and the blocks; on success `position` marks the first code.
// On failure the table is empty.
bool ReadCzBlockTable(const std::uint8_t* data, std::size_t length, std::size_t& position,
                      CzBlockTable& table);

}  // namespace vesmar
