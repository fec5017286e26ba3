// The one bounded reader every CZ parser goes through: it copies only when
// the input still holds every requested byte, and never moves on a failure.
#include <cstring>

#include "cz/cz_header.h"

namespace vesmar {

bool ReadBounded(const std::uint8_t* data, std::size_t length, void* destination, std::size_t count,
                 std::size_t& position) {
  if (data == nullptr || length == 0 || position > length) return false;
  // Compared as what remains, so position + count cannot overflow.
  if (count > length - position) return false;
  if (count != 0) std::memcpy(destination, data + position, count);
  position += count;
  return true;
}

}  // namespace vesmar
