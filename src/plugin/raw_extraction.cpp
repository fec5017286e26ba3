// The size raw extraction gives an entry, from its first 15 bytes.
#include "plugin/raw_extraction.h"

#include <algorithm>
#include <cstring>

#include "platform/byte_reader.h"

namespace vesmar {

bool IsWrappedAudio(const std::uint8_t* head, std::uint32_t size) {
  return size > kOggPakHeadSize && std::memcmp(head, "OGGPAK", 6) == 0;
}

std::uint32_t RawExtractedSize(const std::uint8_t (&head)[kEntryHeadSize], std::uint32_t size) {
  if (!IsWrappedAudio(head, size)) return size;
  return std::min(LoadU32Le(head + kOggPakLengthAt), size - kOggPakHeadSize);
}

}  // namespace vesmar
