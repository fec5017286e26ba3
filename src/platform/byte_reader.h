// The one way parsers read integers from bytes: bounded reads over (data,
// length, position) that fail when too few bytes remain and never move on a
// failure, and the little-endian loaders under them for spans already checked.
#pragma once

#include <cstddef>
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

// Whether `count` bytes remain at `position`; false when there is no input at
// all (null or empty), whatever the count.
inline bool BytesRemain(const std::uint8_t* data, std::size_t length, std::size_t position,
                        std::uint64_t count) {
  // Compared as what remains, so position + count cannot overflow.
  return data != nullptr && length != 0 && position <= length && count <= length - position;
}

// Copies `count` bytes at `position` and advances; fails without copying or
// moving when fewer remain.
bool ReadBounded(const std::uint8_t* data, std::size_t length, void* destination, std::size_t count,
                 std::size_t& position);

// One little-endian integer at `position`, advancing past it; on failure
// `value` and `position` are left alone.
bool ReadU16Le(const std::uint8_t* data, std::size_t length, std::size_t& position,
               std::uint16_t& value);
bool ReadU32Le(const std::uint8_t* data, std::size_t length, std::size_t& position,
               std::uint32_t& value);

}  // namespace vesmar
