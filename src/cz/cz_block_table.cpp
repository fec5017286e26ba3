// Reading the block table. The count is checked against the bytes that remain
// before anything is allocated for it.
#include "cz/cz_block_table.h"

#include "platform/byte_reader.h"
#include "platform/failure_reason.h"

namespace vesmar {

bool ReadCzBlockTable(const std::uint8_t* data, std::size_t length, std::size_t& position,
                      CzBlockTable& table) {
  table = {};
  std::uint32_t blockCount = 0;
  if (!ReadU32Le(data, length, position, blockCount)) {
    return FailWith(FailureReason::CzBlockTableCut);
  }
  if (blockCount == 0) return true;
  // Eight bytes a block must remain before the array is made.
  if (!BytesRemain(data, length, position, 8 * std::uint64_t{blockCount})) {
    return FailWith(FailureReason::CzBlockTableCut);
  }
  table.blocks.resize(blockCount);
  for (CzBlock& block : table.blocks) {
    if (!ReadU32Le(data, length, position, block.codeCount) ||
        !ReadU32Le(data, length, position, block.rawSize)) {
      table = {};
      return FailWith(FailureReason::CzBlockTableCut);
    }
    table.totalCodes += block.codeCount;
    table.totalRawSize += block.rawSize;
    table.exactCodes += block.codeCount;
    table.exactRawSize += block.rawSize;
  }
  return true;
}

}  // namespace vesmar
