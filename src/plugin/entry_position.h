// The 32-bit EntryPosition that identifies an entry between the host's calls:
// entry index, the two conversion bits and the virtual entry number. Indexes
// beyond 65535 keep their bits 16 to 21 in position bits 18 to 23, so every
// entry of a 100000-entry archive is reachable while smaller archives' positions
// stay exactly as they always were.
#pragma once

#include <cstdint>

#include "pak/position_bits.h"

namespace vesmar {

struct EntryPosition {
  std::uint32_t entryIndex = 0;  // 0-based, below 2^22
  bool placed = false;
  bool unplaced = false;
  std::int32_t virtualNumber = 0;  // 1 to 15 selects a virtual entry
};

inline std::uint32_t EncodeEntryPosition(const EntryPosition& entry) {
  std::uint32_t value = (entry.entryIndex & 0xFFFF) | (((entry.entryIndex >> 16) & 0x3F) << 18);
  if (entry.placed) value |= kPlacedBit;
  if (entry.unplaced) value |= kUnplacedBit;
  value |= static_cast<std::uint32_t>(entry.virtualNumber) << kVirtualNumberShift;
  return value;
}

inline EntryPosition DecodeEntryPosition(std::uint32_t value) {
  EntryPosition entry;
  entry.entryIndex = (value & 0xFFFF) | (((value >> 18) & 0x3F) << 16);
  entry.placed = (value & kPlacedBit) != 0;
  entry.unplaced = (value & kUnplacedBit) != 0;
  entry.virtualNumber = VirtualNumberOf(value);
  return entry;
}

inline bool IsVirtualPosition(const EntryPosition& entry) {
  return entry.virtualNumber >= 1 && entry.virtualNumber <= kLastVirtualNumber;
}

}  // namespace vesmar
