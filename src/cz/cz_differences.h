// The row differences CZ3 and CZ4 store, made from plain pixels: the inverse
// of ReconstructRowsInPlace and ReconstructPlanes, band for band.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vesmar {

// CZ3: `rows` (height rows of width x bytesPerPixel bytes) into `out` of the
// same size, every row that does not start a band as its difference from the
// row above, modulo 256.
void MakeRowDifferences(const std::uint8_t* rows, std::uint32_t width, std::uint32_t height,
                        std::uint32_t bytesPerPixel, std::uint8_t* out);

// CZ4: R, G, B, A pixels into `out` of width x height x 4 bytes: a colour
// plane of R, G, B then an alpha plane, each with the differences of CZ3.
void MakePlaneDifferences(const std::uint8_t* rgba, std::uint32_t width, std::uint32_t height,
                          std::uint8_t* out);

}  // namespace vesmar
