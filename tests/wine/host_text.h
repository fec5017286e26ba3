// UTF-8 <-> UTF-16 for the test host, written here rather than taken from the
// plug-in so the host checks the plug-in's texts instead of sharing its
// mistakes. Unpaired surrogates are carried through as three-byte sequences
// (as WTF-8 does), so every UTF-16 text the plug-in returns can be printed.
#pragma once

#include <string>

#include "plugin_loader.h"

namespace host {

using WideText = std::basic_string<WideChar>;

inline std::string ToUtf8(const WideText& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::uint32_t c = static_cast<std::uint16_t>(text[i]);
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size()) {
      std::uint32_t low = static_cast<std::uint16_t>(text[i + 1]);
      if (low >= 0xDC00 && low < 0xE000) {
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | c >> 12);
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | c >> 18);
      out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Well-formed UTF-8 only (the host's own arguments); a bad byte becomes U+FFFD.
inline WideText ToUtf16(const std::string& text) {
  WideText out;
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    std::uint32_t c = 0xFFFD;
    std::size_t n = 1;
    if (b < 0x80) {
      c = b;
    } else if ((b >> 5) == 6 && i + 1 < text.size()) {
      c = (b & 0x1Fu) << 6 | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
      n = 2;
    } else if ((b >> 4) == 14 && i + 2 < text.size()) {
      c = (b & 0x0Fu) << 12 | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 6 |
          (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
      n = 3;
    } else if ((b >> 3) == 30 && i + 3 < text.size()) {
      c = (b & 0x07u) << 18 | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 12 |
          (static_cast<unsigned char>(text[i + 2]) & 0x3Fu) << 6 |
          (static_cast<unsigned char>(text[i + 3]) & 0x3Fu);
      n = 4;
    }
    i += n;
    if (c >= 0x10000) {
      out += static_cast<WideChar>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<WideChar>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += static_cast<WideChar>(c);
    }
  }
  return out;
}

}  // namespace host
