// Header checks and the copy into a pixbuf. The pixbuf is allocated only
// after the library has decoded the picture, so a damaged file costs no
// more than its own decode.
#include "cz_pixbuf.h"

#include <cstring>
#include <string>

#include "api/picture_access.h"

namespace vesmar_pixbuf {

bool CzHeaderSize(const std::uint8_t* data, std::size_t length, int& width, int& height,
                  GError** error) {
  // Cleared first, so a refused header leaves 0 x 0 and not the caller's old values.
  width = 0;
  height = 0;
  vesmar::api::PictureHeaderInfo info;
  if (!vesmar::api::PictureInfo(data, length, info)) {
    g_set_error(error, GDK_PIXBUF_ERROR, GDK_PIXBUF_ERROR_CORRUPT_IMAGE,
                "Not a CZ picture, or its header is cut short");
    return false;
  }
  // PictureInfo accepts a CZ2 header and only reports the format, so it has to be turned away
  // here.
  if (info.format == 2) {
    g_set_error(error, GDK_PIXBUF_ERROR, GDK_PIXBUF_ERROR_UNKNOWN_TYPE,
                "CZ2 pictures are not supported");
    return false;
  }
  // Widened before multiplying: 65536 x 65536 would wrap to 0 in 32 bits and pass the cap.
  if (std::uint64_t{info.width} * info.height > vesmar::api::kMaxPicturePixels) {
    g_set_error(error, GDK_PIXBUF_ERROR, GDK_PIXBUF_ERROR_INSUFFICIENT_MEMORY,
                "CZ picture of %u x %u pixels is larger than the %llu pixels allowed", info.width,
                info.height, static_cast<unsigned long long>(vesmar::api::kMaxPicturePixels));
    return false;
  }
  width = static_cast<int>(info.width);
  height = static_cast<int>(info.height);
  return true;
}

// DecodeCzRgba repeats these header checks, but reports only a text; checking here first gives
// each refusal its own GError code. The caller owns the returned reference.
GdkPixbuf* PixbufFromCz(const std::uint8_t* data, std::size_t length, GError** error) {
  int width = 0, height = 0;
  if (!CzHeaderSize(data, length, width, height, error)) return nullptr;
  vesmar::api::RgbaPicture picture;
  std::string reason;
  if (!vesmar::api::DecodeCzRgba(data, length, picture, reason)) {
    g_set_error(error, GDK_PIXBUF_ERROR, GDK_PIXBUF_ERROR_CORRUPT_IMAGE, "CZ picture: %s",
                reason.c_str());
    return nullptr;
  }
  GdkPixbuf* pixbuf =
      gdk_pixbuf_new(GDK_COLORSPACE_RGB, picture.alpha, 8, static_cast<int>(picture.width),
                     static_cast<int>(picture.height));
  if (pixbuf == nullptr) {
    g_set_error(error, GDK_PIXBUF_ERROR, GDK_PIXBUF_ERROR_INSUFFICIENT_MEMORY,
                "Not enough memory for a %u x %u picture", picture.width, picture.height);
    return nullptr;
  }
  // Rows in the pixbuf may be padded: 5 RGB pixels take 15 bytes but can occupy 16. Each output
  // row therefore starts at a multiple of the stride, while `in` runs on through the tightly
  // packed source.
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  guchar* rows = gdk_pixbuf_get_pixels(pixbuf);
  const std::uint8_t* in = picture.pixels.data();
  for (std::uint32_t y = 0; y < picture.height; ++y) {
    guchar* out = rows + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride);
    if (picture.alpha) {
      std::memcpy(out, in, std::size_t{picture.width} * 4);
      in += std::size_t{picture.width} * 4;
    } else {
      // The source has four bytes per pixel even without alpha, so `in` steps by 4 and `out` by 3,
      // dropping the fourth byte.
      for (std::uint32_t x = 0; x < picture.width; ++x, in += 4, out += 3) {
        std::memcpy(out, in, 3);
      }
    }
  }
  return pixbuf;
}

}  // namespace vesmar_pixbuf
