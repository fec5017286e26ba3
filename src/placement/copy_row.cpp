// The plain 32-bit copy row, pixel by pixel, and the choice of the row.
#include "placement/copy_row.h"

#include "placement/place_pixel_ops.h"

namespace vesmar {

void CopyRow32Plain(const std::uint8_t* __restrict source, std::uint8_t* __restrict destination,
                    std::int32_t width) {
  for (std::int32_t j = 0; j < width; ++j, source += 4, destination += 4) {
    ConvertPixel<4, 4>(source, destination);
  }
}

CopyRowFunction ChooseCopyRow32() {
#if VESMAR_SSE2_CODE
  if (HasSse2()) return CopyRow32Sse2;
#endif
  return CopyRow32Plain;
}

}  // namespace vesmar
