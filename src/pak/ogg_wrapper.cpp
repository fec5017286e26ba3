// Recognising and patching the "OGGPAK" audio head.
#include "pak/ogg_wrapper.h"

#include <cstring>

#include "platform/byte_reader.h"

namespace vesmar {

bool IsWrappedAudio(const std::uint8_t* head, std::uint64_t size) {
  // The size is tested first so that a short head is never read. Exactly 15 bytes, a head without
  // payload, is not wrapped audio.
  return size > kOggPakHeadSize && std::memcmp(head, "OGGPAK", 6) == 0;
}

std::uint32_t OggPakPayloadLength(const std::uint8_t* head) {
  return LoadU32Le(head + kOggPakLengthAt);
}

void SetOggPakPayloadLength(std::uint8_t* head, std::uint32_t length) {
  // A length of 0x1234 is stored as 34 12 00 00 at offsets 11 to 14.
  for (int k = 0; k < 4; ++k) {
    head[kOggPakLengthAt + k] = static_cast<std::uint8_t>(length >> (8 * k));
  }
}

}  // namespace vesmar
