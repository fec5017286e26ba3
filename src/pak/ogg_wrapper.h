// The engine's 15-byte "OGGPAK" head in front of audio entries: "OGGPAK",
// five bytes nobody interprets, then the payload's length (u32). Raw
// extraction drops it; the archive writer puts it back around new audio.
#pragma once

#include <cstdint>

namespace vesmar {

inline constexpr std::uint32_t kOggPakHeadSize = 15;
inline constexpr std::uint32_t kOggPakLengthAt = 11;  // payloadLength, little-endian

// True when an entry of `size` bytes starting with `head` (at least
// kOggPakHeadSize bytes readable when size is larger) is wrapped audio.
bool IsWrappedAudio(const std::uint8_t* head, std::uint64_t size);

// The payloadLength field of a wrapper head.
std::uint32_t OggPakPayloadLength(const std::uint8_t* head);

// Writes `length` into the payloadLength field, leaving the other 11 bytes.
void SetOggPakPayloadLength(std::uint8_t* head, std::uint32_t length);

}  // namespace vesmar
