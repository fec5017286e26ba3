// The baseline a viewer pays for an ordinary image: the same picture stored as
// PNG and decoded with libpng into 32-bit BGRA rows. Not used by the plug-in.
#pragma once

#include <cstdint>
#include <vector>

namespace bench {

// Encodes top-down RGBA rows as a PNG file in memory (libpng's defaults).
std::vector<std::uint8_t> EncodePngRgba(const std::vector<std::uint8_t>& rgba, std::uint32_t width,
                                        std::uint32_t height);

// Decodes a PNG into `bgra` (resized to width x height x 4); false on error.
bool DecodePngBgra(const std::vector<std::uint8_t>& png, std::vector<std::uint8_t>& bgra);

}  // namespace bench
