// The bits of the 32-bit entry position a host hands back between calls that
// more than the exports read: the two conversion bits and the virtual entry
// number in bits 24 to 31. The entry index bits are the exports' own.
#pragma once

#include <cstdint>

namespace vesmar {

inline constexpr std::uint32_t kPlacedBit = 0x10000;    // ".bmp4d": laid out by its rule
inline constexpr std::uint32_t kUnplacedBit = 0x20000;  // ".bmpA": at its own size
inline constexpr std::uint32_t kConversionBits = kPlacedBit | kUnplacedBit;
inline constexpr int kVirtualNumberShift = 24;
inline constexpr std::int32_t kLastVirtualNumber = 15;  // 1 to 15 name a virtual entry

// Bits 24 to 31 as a signed number: any int8 value can arrive.
inline std::int32_t VirtualNumberOf(std::uint32_t position) {
  return static_cast<std::int32_t>(position) >> kVirtualNumberShift;
}

// The position of virtual entry `number`, placed when it has a source image.
inline std::uint32_t VirtualEntryPosition(std::int32_t number, bool placed) {
  return (static_cast<std::uint32_t>(number) << kVirtualNumberShift) | (placed ? kPlacedBit : 0);
}

}  // namespace vesmar
