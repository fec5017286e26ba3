// Little-endian integers from byte arrays whose length the caller has already
// checked. Bounds are the caller's business; these only assemble bytes.
#pragma once

#include <cstdint>

namespace vesmar {

inline std::uint16_t LoadU16Le(const std::uint8_t* bytes) {
  return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

inline std::uint32_t LoadU32Le(const std::uint8_t* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
         (static_cast<std::uint32_t>(bytes[2]) << 16) |
         (static_cast<std::uint32_t>(bytes[3]) << 24);
}

}  // namespace vesmar
