// Reading a CZ picture back in the writer's own terms, through the decoder's
// header reader and payload decode, with palette indices left as they are.
#include <algorithm>
#include <cstring>
#include <new>

#include "cz/cz_picture.h"
#include "cz/cz_pixels.h"

namespace vesmar {

bool DecodeCzPicture(const std::uint8_t* data, std::size_t length, CzPicture& picture) {
  picture = {};
  CzHeader header;
  CzPalette palette;
  std::size_t position = 0;
  if (!ReadCzHeader(data, length, position, header, palette)) return false;
  CzPixels stored;
  std::int32_t stage = StageHeader;
  if (!DecodeCzStoredPixels(data, length, position, header, stored, stage)) return false;
  const std::size_t size = std::size_t{header.width} * header.height * (stored.bitsPerPixel / 8u);
  try {
    picture.pixels.assign(stored.pixels.bytes.get(), stored.pixels.bytes.get() + size);
  } catch (const std::bad_alloc&) {
    picture = {};
    return false;
  }
  picture.width = header.width;
  picture.height = header.height;
  picture.bitsPerPixel = stored.bitsPerPixel;
  if (stored.bitsPerPixel == 8) picture.palette = palette;
  return true;
}

}  // namespace vesmar
