// Why a CZ picture could not be written: one reason per refusal, with a fixed
// sentence for the user. Every writing operation reports exactly one.
#pragma once

#include <cstdint>

namespace vesmar {

enum class CzEncodeFailure : std::int32_t {
  None = 0,
  Cz2NotEncodable,         // CZ2 asked for, or a CZ2 template
  FormatNotEncodable,      // a format number other than CZ0 to CZ4
  DepthNotEncodable,       // not 8, 24 or 32 bits, or CZ4 at other than 32
  SizeOutOfRange,          // width or height 0 or above 19,999
  PixelsDoNotMatchSize,    // pixel bytes other than width x height x depth / 8
  TemplateUnreadable,      // the "like" bytes are not a whole CZ header (and palette)
  TemplateHasNoExtension,  // offset, crop or bounds asked of a 15-byte template header
  TooManyColours,          // more than 256 colours for an 8-bit picture
  TransparencyLost,        // transparent pixels for a 24-bit picture
  OutOfMemory,
};

// A short sentence saying what went wrong, for messages; never null.
const char* CzEncodeFailureText(CzEncodeFailure failure);

}  // namespace vesmar
