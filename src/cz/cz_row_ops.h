// The byte-wise row steps that undo CZ3 and CZ4 differences, shared by the
// whole-picture reconstruction and the row reader. Rows never overlap (the
// row above ends where the current one starts), so the compiler may take many
// bytes at once.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vesmar {

// row[i] += deltas[i], wrapping.
inline void AddCzRow(std::uint8_t* __restrict row, const std::uint8_t* __restrict deltas,
                     std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) row[i] = static_cast<std::uint8_t>(row[i] + deltas[i]);
}

// A colour row (3 bytes a pixel) and an alpha row joined into R, G, B, A.
inline void InterleaveCzRow(std::uint8_t* __restrict out, const std::uint8_t* __restrict colour,
                            const std::uint8_t* __restrict alpha, std::size_t width) {
  for (std::size_t x = 0; x < width; ++x) {
    out[4 * x] = colour[3 * x];
    out[4 * x + 1] = colour[3 * x + 1];
    out[4 * x + 2] = colour[3 * x + 2];
    out[4 * x + 3] = alpha[x];
  }
}

}  // namespace vesmar
