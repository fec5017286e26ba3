// CZ pictures as GdkPixbufs: the decode is the library's (src/api/), this
// only checks the header first (format, pixel cap) so refusals come before
// any allocation, and copies the RGBA rows into a pixbuf. Every failure
// sets a GError.
#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstddef>
#include <cstdint>

namespace vesmar_pixbuf {

// Files this large cannot hold a picture within the pixel cap; they are
// refused before being read whole.
inline constexpr std::size_t kMaxInputBytes = 512u << 20;

// The picture's shown size from its header, or false with `error` set
// (not CZ, CZ2, above the pixel cap).
bool CzHeaderSize(const std::uint8_t* data, std::size_t length, int& width, int& height,
                  GError** error);

// The whole picture as a new pixbuf (RGBA for 32-bit pictures, RGB for
// 24-bit ones, straight alpha), or null with `error` set.
GdkPixbuf* PixbufFromCz(const std::uint8_t* data, std::size_t length, GError** error);

}  // namespace vesmar_pixbuf
