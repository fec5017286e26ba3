// The decode's own buffers, sized the way the decode sizes them: the LZW
// buffer by the layout DecodeCzBlocks allocates, the row reader's memory by
// CzRowReaderBytes, the CZ0 copy by the payload, the planes and palette
// expansion by the picture's size.
#include "cz/cz_decode_memory.h"

#include <algorithm>

#include "cz/cz_block_table.h"
#include "cz/cz_lzw.h"
#include "platform/byte_reader.h"

namespace vesmar {

std::uint32_t CzStreamRegionsOf(const CzHeader& header) {
  return CzFormatOf(header.magic) == Cz4 ? 2 : 1;
}

bool CzRowReaderBytes(const CzHeader& header, const BlockNeeds& needs, std::uint64_t& bytes) {
  bytes = std::uint64_t{header.width} * kCzRowReaderRowBytes;
  if (CzFormatOf(header.magic) == Cz0) return true;
  LzwBufferLayout layout;
  if (!LzwRegionsLayoutFor(CzStreamRegionsOf(header), needs.mostRawSize, needs.mostCodes, layout)) {
    return false;
  }
  bytes += layout.size;
  return true;
}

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
                                std::uint64_t storedSize, CzDecodeRoute route) {
  CzHeader header;
  CzPalette palette;
  std::size_t position = 0;
  if (!ReadCzHeader(data, length, position, header, palette)) return 0;
  const CzFormat format = CzFormatOf(header.magic);
  const std::uint64_t pixelCount = std::uint64_t{header.width} * header.height;
  const bool rows = route == CzDecodeRoute::Rows;
  // CZ4 always decodes to R, G, B, A; the others expand palette indices.
  const std::uint64_t expansion = header.bitsPerPixel == 8 && format != Cz4 ? pixelCount * 4 : 0;
  if (format == Cz0) {
    if (position >= storedSize) return 0;
    std::uint64_t rowBytes = 0;
    CzRowReaderBytes(header, {}, rowBytes);
    return rows ? rowBytes : storedSize - position + expansion;
  }
  if (format != Cz1 && format != Cz3 && format != Cz4) return 0;  // CZ2 is never decoded

  const std::uint64_t planes = format == Cz4 ? pixelCount * 4 : 0;
  std::uint32_t blockCount = 0;
  std::size_t countAt = position;
  if (!ReadU32Le(data, length, countAt, blockCount)) return 0;
  const std::uint64_t tableBytes = 8 * std::uint64_t{blockCount};
  const std::uint64_t tableEnd = std::uint64_t{countAt} + tableBytes;
  if (tableEnd > storedSize) return 0;  // the decode finds the table cut short
  if (tableEnd > length) {
    // Not read this far: whatever the table says, its sums fit 32 bits, and
    // so do the regions of a decode by rows.
    const std::uint64_t most = LzwBufferLayoutFor(UINT32_MAX - kLzwSeedSize, UINT32_MAX).size;
    std::uint64_t rowBytes = 0;
    CzRowReaderBytes(header, {}, rowBytes);
    return tableBytes + most + (rows ? std::max(planes + expansion, rowBytes) : planes + expansion);
  }
  CzBlockTable table;
  if (!ReadCzBlockTable(data, length, position, table) || table.blocks.empty() ||
      table.totalCodes == 0 || table.totalRawSize == 0 || table.exactCodes != table.totalCodes ||
      table.exactRawSize != table.totalRawSize || table.totalRawSize > UINT32_MAX - kLzwSeedSize) {
    return 0;
  }
  // Every block, as the codes are not read: at least those the decode reaches.
  BlockNeeds needs;
  for (const CzBlock& block : table.blocks) {
    needs.mostCodes = std::max(needs.mostCodes, block.codeCount);
    needs.mostRawSize = std::max(needs.mostRawSize, block.rawSize);
  }
  const std::uint64_t heldTable = table.blocks.size() * sizeof(CzBlock);
  std::uint64_t rowBytes = 0;
  if (rows && CzRowReaderBytes(header, needs, rowBytes)) return heldTable + rowBytes;
  const std::uint64_t buffer = LzwBufferLayoutFor(table.totalRawSize, needs.mostCodes).size;
  return heldTable + buffer + planes + expansion;
}

}  // namespace vesmar
