// The fixed sentences of the reasons a CZ picture could not be written.
#include "cz/cz_encode_failure.h"

namespace vesmar {

// Maps each failure of the writing operations to a fixed sentence, returned as a string literal,
// so the caller never frees it and may keep the pointer. The switch has no default label, and a
// value that matches no case runs on to the return after it.
const char* CzEncodeFailureText(CzEncodeFailure failure) {
  switch (failure) {
    case CzEncodeFailure::None:
      return "no failure";
    case CzEncodeFailure::Cz2NotEncodable:
      return "CZ2 pictures can be neither written nor used as a template";
    case CzEncodeFailure::FormatNotEncodable:
      return "the format must be CZ0, CZ1, CZ3 or CZ4";
    case CzEncodeFailure::DepthNotEncodable:
      return "the depth must be 8, 24 or 32 bits (CZ4: 32 bits)";
    case CzEncodeFailure::SizeOutOfRange:
      return "width and height must be 1 to 19999 pixels";
    case CzEncodeFailure::PixelsDoNotMatchSize:
      return "the pixel bytes do not match the picture's size and depth";
    case CzEncodeFailure::TemplateUnreadable:
      return "the template is not a CZ picture with a whole header";
    case CzEncodeFailure::TemplateHasNoExtension:
      return "the template's header has no room for offset, crop or bounds";
    case CzEncodeFailure::TooManyColours:
      return "the picture has more than 256 colours, too many for 8 bits";
    case CzEncodeFailure::TransparencyLost:
      return "the picture has transparent pixels, which 24 bits cannot hold";
    case CzEncodeFailure::OutOfMemory:
      return "out of memory";
  }
  // Every enumerator returns above, so only a number cast to the type gets here; this line is what
  // keeps the result from ever being null.
  return "unknown failure";
}

}  // namespace vesmar
