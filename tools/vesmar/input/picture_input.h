// The pictures vesmar encodes: a PNG or a BMP file read into the CZ writer's
// picture (top-down R, G, B at 24 bits, R, G, B, A at 32), chosen by the
// file's first bytes, never by its name. The size limit is checked from the
// file's header, before anything is allocated for its pixels.
#pragma once

#include <cstdint>
#include <string>

#include "cz/cz_picture.h"

namespace vesmar_cli {

// The largest side a CZ picture can have.
inline constexpr std::uint32_t kMaxInputSide = 19999;
// The most pixels vesmar reads from one picture: 8192 x 8192 (256 MiB at 32
// bits). Larger art is far beyond what the engine shows.
inline constexpr std::uint64_t kMaxInputPixels = std::uint64_t{8192} * 8192;

// Whether a picture of this size may be read; false with `error` saying why
// ("PATH: 20000 x 10 pixels: ...").
bool CheckInputSize(const std::string& path, std::uint64_t width, std::uint64_t height,
                    std::string& error);

// Reads a PNG or BMP file. On failure `picture` is empty and `error` names
// the file and the reason.
bool ReadInputPicture(const std::string& path, vesmar::CzPicture& picture, std::string& error);

// Whether the file's first bytes are those of a PNG.
bool LooksLikePng(const std::uint8_t* bytes, std::size_t size);

}  // namespace vesmar_cli
