// One row of the unscaled copy of a 32-bit R, G, B, A source onto a 32-bit
// B, G, R, A bitmap row: the plain per-pixel form, which is the reference, and
// the SSE2 form, which gives the same bytes four pixels at a time.
#pragma once

#include <cstdint>

#include "platform/cpu_features.h"

namespace vesmar {

void CopyRow32Plain(const std::uint8_t* source, std::uint8_t* destination, std::int32_t width);
#if VESMAR_SSE2_CODE
void CopyRow32Sse2(const std::uint8_t* source, std::uint8_t* destination, std::int32_t width);
#endif

// The 32-bit row as fast as the processor allows.
using CopyRowFunction = void (*)(const std::uint8_t*, std::uint8_t*, std::int32_t);
CopyRowFunction ChooseCopyRow32();

}  // namespace vesmar
