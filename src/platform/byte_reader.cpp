// Bounded reads: every check against what remains happens here, next to the
// copy it guards.
#include "platform/byte_reader.h"

#include <cstring>

namespace vesmar {

// Every reader here asks BytesRemain first and moves `position` last, so a parser can chain calls
// and stop at the first false; with 2 bytes left, ReadU32Le fails and a ReadU16Le after it still
// succeeds.
bool ReadBounded(const std::uint8_t* data, std::size_t length, void* destination, std::size_t count,
                 std::size_t& position) {
  if (!BytesRemain(data, length, position, count)) return false;
  // memcpy must not be given a null pointer even for zero bytes, so an empty read skips it.
  if (count != 0) std::memcpy(destination, data + position, count);
  position += count;
  return true;
}

bool ReadU16Le(const std::uint8_t* data, std::size_t length, std::size_t& position,
               std::uint16_t& value) {
  if (!BytesRemain(data, length, position, 2)) return false;
  value = LoadU16Le(data + position);
  position += 2;
  return true;
}

bool ReadU32Le(const std::uint8_t* data, std::size_t length, std::size_t& position,
               std::uint32_t& value) {
  if (!BytesRemain(data, length, position, 4)) return false;
  value = LoadU32Le(data + position);
  position += 4;
  return true;
}

}  // namespace vesmar
