// Recognising an archive from its head alone. Entries that do not fit wholly
// in the 2048 bytes are not checked: a plausible start is enough.
#include "plugin/probe_pak_head.h"

#include "pak/pak_index.h"
#include "platform/byte_reader.h"

namespace vesmar {

bool ProbePakHead(const std::uint8_t (&head)[kProbeHeadSize]) {
  const PakHeader header = ParsePakHeader(head);
  if (header.dataOffset == 0 || header.entryCount < 1 || header.entryCount > kPakMaxEntries ||
      header.blockSize == 0) {
    return false;
  }

  const std::uint32_t marker = header.dataOffset / header.blockSize;
  std::uint32_t position = kPakHeaderSize;
  while (position < header.dataOffset) {
    if (position + 4 > kProbeHeadSize) return false;
    if (LoadU32Le(head + position) == marker) break;
    position += 4;
  }
  if (position == header.dataOffset) return false;

  std::uint32_t previousOffset = 0;
  for (std::uint32_t i = 0; i < header.entryCount; ++i) {
    if (position + 8 > kProbeHeadSize) return true;  // the rest lies beyond the head
    const std::uint32_t blockOffset = LoadU32Le(head + position);
    const std::uint32_t size = LoadU32Le(head + position + 4);
    position += 8;
    if (size > kProbeMaxEntrySize || blockOffset < previousOffset) return false;
    previousOffset = blockOffset;
  }
  return true;
}

}  // namespace vesmar
