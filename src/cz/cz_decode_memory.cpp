// The decode's own buffers, sized the way the decode sizes them: the LZW
// buffer by the layout DecodeCzBlocks allocates, the CZ0 copy by the payload,
// the planes and palette expansion by the picture's size.
#include "cz/cz_decode_memory.h"

#include <algorithm>

#include "cz/cz_block_table.h"
#include "cz/cz_lzw.h"
#include "platform/byte_reader.h"

namespace vesmar {

std::uint64_t CzDecodeHeadLength(const std::uint8_t* data, std::size_t length) {
  CzHeader header;
  CzPalette palette;
  std::size_t position = 0;
  if (!ReadCzHeader(data, length, position, header, palette)) return length;
  const CzFormat format = CzFormatOf(header.magic);
  if (format != Cz1 && format != Cz3 && format != Cz4) return position;
  std::uint32_t blockCount = 0;
  if (!ReadU32Le(data, length, position, blockCount)) return length;
  return std::uint64_t{position} + 8 * std::uint64_t{blockCount};
}

std::uint64_t CzDecodeWorkBytes(const std::uint8_t* data, std::size_t length,
                                std::uint64_t storedSize) {
  CzHeader header;
  CzPalette palette;
  std::size_t position = 0;
  if (!ReadCzHeader(data, length, position, header, palette)) return 0;
  const CzFormat format = CzFormatOf(header.magic);
  const std::uint64_t pixelCount = std::uint64_t{header.width} * header.height;
  // CZ4 always decodes to R, G, B, A; the others expand palette indices.
  const std::uint64_t expansion = header.bitsPerPixel == 8 && format != Cz4 ? pixelCount * 4 : 0;
  if (format == Cz0) return position < storedSize ? storedSize - position + expansion : 0;
  if (format != Cz1 && format != Cz3 && format != Cz4) return 0;  // CZ2 is never decoded

  const std::uint64_t planes = format == Cz4 ? pixelCount * 4 : 0;
  std::uint32_t blockCount = 0;
  std::size_t countAt = position;
  if (!ReadU32Le(data, length, countAt, blockCount)) return 0;
  const std::uint64_t tableEnd = std::uint64_t{countAt} + 8 * std::uint64_t{blockCount};
  if (tableEnd > storedSize) return 0;  // the decode finds the table cut short
  if (tableEnd > length) {
    // Not read this far: whatever the table says, its sums fit 32 bits.
    const std::uint64_t most = LzwBufferLayoutFor(UINT32_MAX - kLzwSeedSize, UINT32_MAX).size;
    return 8 * std::uint64_t{blockCount} + most + planes + expansion;
  }
  CzBlockTable table;
  if (!ReadCzBlockTable(data, length, position, table) || table.blocks.empty() ||
      table.totalCodes == 0 || table.totalRawSize == 0 || table.exactCodes != table.totalCodes ||
      table.exactRawSize != table.totalRawSize || table.totalRawSize > UINT32_MAX - kLzwSeedSize) {
    return 0;
  }
  std::uint32_t mostCodes = 0;
  for (const CzBlock& block : table.blocks) mostCodes = std::max(mostCodes, block.codeCount);
  const std::uint64_t tableBytes = table.blocks.size() * sizeof(CzBlock);
  const std::uint64_t buffer = LzwBufferLayoutFor(table.totalRawSize, mostCodes).size;
  return tableBytes + buffer + planes + expansion;
}

}  // namespace vesmar
