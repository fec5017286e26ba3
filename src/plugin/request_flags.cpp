// Recognising the conversion suffixes of a requested entry name.
#include "plugin/request_flags.h"

#include "plugin/entry_position.h"
#include "plugin/name_text.h"

namespace vesmar {

std::uint32_t ConversionBitsOf(const char* name) {
  if (LastDotSuffixIs(name, ".bmp4d")) return kPlacedBit;
  if (LastDotSuffixIs(name, ".bmpa")) return kUnplacedBit;
  return 0;
}

}  // namespace vesmar
