// The little-endian stores that writers use, the counterparts of the loaders
// in byte_reader.h: into bytes already sized, or appended to a byte vector.
#pragma once

#include <cstdint>
#include <vector>

namespace vesmar {

inline void StoreU16Le(std::uint8_t* bytes, std::uint16_t value) {
  bytes[0] = static_cast<std::uint8_t>(value);
  bytes[1] = static_cast<std::uint8_t>(value >> 8);
}

inline void StoreU32Le(std::uint8_t* bytes, std::uint32_t value) {
  bytes[0] = static_cast<std::uint8_t>(value);
  bytes[1] = static_cast<std::uint8_t>(value >> 8);
  bytes[2] = static_cast<std::uint8_t>(value >> 16);
  bytes[3] = static_cast<std::uint8_t>(value >> 24);
}

// Appends; may throw std::bad_alloc like any vector growth.
inline void AppendU32Le(std::vector<std::uint8_t>& out, std::uint32_t value) {
  std::uint8_t bytes[4];
  StoreU32Le(bytes, value);
  out.insert(out.end(), bytes, bytes + 4);
}

}  // namespace vesmar
