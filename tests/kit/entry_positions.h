// Entry positions as a host hands them back, built bit by bit for requests:
// the conversion bits and the virtual entry number in bits 24 to 31. Kept
// apart from the library's own definitions so a wrong bit there shows.
#pragma once

#include <cstdint>

namespace kit {

inline constexpr std::uint32_t kPlacedPosition = 0x10000;    // ".bmp4d"
inline constexpr std::uint32_t kUnplacedPosition = 0x20000;  // ".bmpA"

// Virtual entry `number` (any int8 value, as a host may pass), with the given
// conversion bits; laid out unless told otherwise.
inline std::uint32_t VirtualPosition(std::int32_t number,
                                     std::uint32_t conversion = kPlacedPosition) {
  return (static_cast<std::uint32_t>(number) << 24) | conversion;
}

}  // namespace kit
