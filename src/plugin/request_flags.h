// The parts of the host's `flags` argument this plug-in looks at, and the
// conversion suffixes of requested names.
#pragma once

#include <cstdint>

namespace vesmar {

inline constexpr std::uint32_t kInputKindFile = 0;     // the only input kind supported
inline constexpr std::uint32_t kGetFileFlags = 0x100;  // memory output from a file, nothing else

inline std::uint32_t InputKindOf(std::uint32_t flags) {
  return flags & 0x7;
}
inline std::uint32_t OutputKindOf(std::uint32_t flags) {
  return (flags >> 8) & 0x7;
}

// kPlacedBit for a name ending in ".bmp4d", kUnplacedBit for ".bmpA" (any
// case, from the last '.'), 0 for any other name.
std::uint32_t ConversionBitsOf(const char* name);

}  // namespace vesmar
