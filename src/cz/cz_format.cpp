// Recognising a CZ image from its first four bytes alone.
#include "cz/cz_header.h"

namespace vesmar {

CzFormat CzFormatOf(const std::uint8_t* firstFour) {
  if (firstFour[0] != 'C' || firstFour[1] != 'Z' || firstFour[3] != 0) return NotCz;
  if (firstFour[2] < '0' || firstFour[2] > '4') return NotCz;
  return static_cast<CzFormat>(firstFour[2] - '0');
}

}  // namespace vesmar
