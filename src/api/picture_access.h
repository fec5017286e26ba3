// The picture side of the library's own interface: stored CZ entries and
// virtual pictures decoded as GetFile gives them for a ".bmpA" name (virtual
// ones as it gives them at all), loose CZ images as GetPicture gives them, and
// a picture's size from its header alone. Pixels come out as straight RGBA.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "api/archive_access.h"
#include "bitmap/dib.h"

namespace vesmar::api {

// Loose pictures with more pixels than this are refused from their header,
// before anything is allocated for them: 8192 x 8192, 256 MiB as RGBA.
inline constexpr std::uint64_t kMaxPicturePixels = 8192ull * 8192ull;

struct RgbaPicture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool alpha = false;                // a 32-bit picture; otherwise every A is 255
  std::vector<std::uint8_t> pixels;  // top-down rows of R, G, B, A, no padding
};

// What a loose picture's header tells, without decoding it.
struct PictureHeaderInfo {
  int format = 0;           // 0..4, the digit after "CZ"
  std::uint32_t width = 0;  // the size it is shown at: bounds, else crop, else own
  std::uint32_t height = 0;
  int depth = 0;  // of the decoded bitmap: 24 or 32
};

// Which picture of an archive: a stored CZ entry or one of its virtual pictures.
struct PictureRef {
  bool isVirtual = false;
  std::uint32_t number = 0;  // index into entries, or into virtualPictures
};

// The BMP file GetFile hands over for the picture. On failure `dib` is empty
// and `error` says which step failed.
bool DecodePictureDib(const Archive& archive, const PictureRef& picture, Dib& dib,
                      std::string& error);

// The same picture as RGBA.
bool DecodePictureRgba(const Archive& archive, const PictureRef& picture, RgbaPicture& out,
                       std::string& error);

// A loose CZ image held in memory, as GetPicture decodes it; refused above
// kMaxPicturePixels and for CZ2.
bool DecodeCzRgba(const std::uint8_t* data, std::size_t length, RgbaPicture& out,
                  std::string& error);

// The header of a loose CZ image; false when the bytes do not start one.
bool PictureInfo(const std::uint8_t* data, std::size_t length, PictureHeaderInfo& info);

// RGBA from a 24- or 32-bit BMP file laid out as the library writes them.
bool RgbaFromDib(const Dib& dib, RgbaPicture& out);

}  // namespace vesmar::api
