// libpng through its simplified memory interface; see png_baseline.h.
#include "png_baseline.h"

#include <png.h>

namespace bench {

// Converts between raw 32-bit rows and PNG bytes in memory, keeping no state between calls.
// Encoding calls libpng twice, first without a buffer to learn the size and then to write, so a
// timed encode includes both passes; failure gives an empty vector.
std::vector<std::uint8_t> EncodePngRgba(const std::vector<std::uint8_t>& rgba, std::uint32_t width,
                                        std::uint32_t height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr)) return {};
  std::vector<std::uint8_t> png(size);
  if (!png_image_write_to_memory(&image, png.data(), &size, 0, rgba.data(), 0, nullptr)) return {};
  png.resize(size);
  return png;
}

bool DecodePngBgra(const std::vector<std::uint8_t>& png, std::vector<std::uint8_t>& bgra) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return false;
  // The format is set after the header is read and before PNG_IMAGE_SIZE, which depends on both.
  image.format = PNG_FORMAT_BGRA;
  bgra.resize(PNG_IMAGE_SIZE(image));
  const bool ok = png_image_finish_read(&image, nullptr, bgra.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return ok;
}

}  // namespace bench
