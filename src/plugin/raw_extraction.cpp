// The size raw extraction gives an entry, from its first 15 bytes.
#include "plugin/raw_extraction.h"

#include <algorithm>

namespace vesmar {

std::uint32_t RawExtractedSize(const std::uint8_t (&head)[kEntryHeadSize], std::uint32_t size) {
  if (!IsWrappedAudio(head, size)) return size;
  return std::min(OggPakPayloadLength(head), size - kOggPakHeadSize);
}

}  // namespace vesmar
