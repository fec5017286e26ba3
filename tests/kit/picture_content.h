// Picture content for fixtures, seeds and benchmarks: smooth gradients with a
// little noise, like the engine's artwork, so compressors see realistic data
// rather than a flat colour. Deterministic for a given seed.
#pragma once

#include <cstdint>
#include <vector>

namespace kit {

// Top-down rows, `channels` bytes per pixel (3: R, G, B; 4: R, G, B, A; 1: a
// palette index), no row padding. Alpha is opaque with a soft-edged hole.
std::vector<std::uint8_t> GradientNoisePixels(std::uint32_t width, std::uint32_t height,
                                              std::uint32_t channels, std::uint32_t seed = 1);

}  // namespace kit
