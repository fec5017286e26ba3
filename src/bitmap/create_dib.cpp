// Making a new Dib: size checks, one fixed host block, both headers, and an
// optional fill of the whole pixel area. Unfilled pixels are left as allocated.
#include <cstring>
#include <utility>

#include "bitmap/dib.h"
#include "platform/failure_reason.h"

namespace vesmar {

bool CreateDib(std::uint16_t bitsPerPixel, std::uint32_t width, std::uint32_t height, bool fill,
               std::uint8_t fillByte, Dib& out) {
  out.block.Reset();
  if (!IsDibDepth(bitsPerPixel)) return FailWith(FailureReason::UndrawableDepth);
  if (width < 1 || height < 1) return FailWith(FailureReason::BitmapEmpty);
  if (width > kDibMaxSide || height > kDibMaxSide) return FailWith(FailureReason::BitmapTooLarge);
  // At most 20000 * 20000 * 4 + 54 bytes, which fits 32 bits.
  const auto imageSize = static_cast<std::uint32_t>(DibStride(width, bitsPerPixel) * height);
  HostBlock block = HostBlock::Allocate(static_cast<std::size_t>(imageSize) + kDibPixelOffset);
  if (!block) return FailWith(FailureReason::HostMemory);
  WriteDibHeaders(block.Bytes(), static_cast<std::int32_t>(width),
                  static_cast<std::int32_t>(height), bitsPerPixel, imageSize);
  if (fill) std::memset(block.Bytes() + kDibPixelOffset, fillByte, imageSize);
  out.block = std::move(block);
  return true;
}

}  // namespace vesmar
