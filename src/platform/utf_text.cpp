// Strict UTF-16 <-> UTF-8 conversion, written out rather than taken from the
// deprecated <codecvt>, whose handling of malformed input differs by library.
#include "platform/utf_text.h"

#include <cstdint>

namespace vesmar {
namespace {

bool IsHighSurrogate(char32_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char32_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

// Expects a code point of at most 0x10FFFF that is no surrogate, which the caller's checks ensure.
// U+20AC takes the three-byte branch and gives E2 82 AC.
void AppendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace

bool Utf16ToUtf8(std::u16string_view utf16, std::string& utf8) {
  utf8.clear();
  // Only a starting size: one unit below 0xD800 can need three bytes, so the string may still
  // grow.
  utf8.reserve(utf16.size());
  const std::size_t n = utf16.size();
  for (std::size_t i = 0; i < n; ++i) {
    char32_t c = utf16[i];
    if (IsHighSurrogate(c)) {
      if (i + 1 >= n || !IsLowSurrogate(utf16[i + 1])) {
        utf8.clear();
        return false;
      }
      // Each half carries ten bits above the 0x10000 base: D83D DE00 gives 0x10000 + 0xF400 +
      // 0x200 = 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      // Steps over the low half, which the next round would otherwise reject as unpaired.
      ++i;
    } else if (IsLowSurrogate(c)) {
      utf8.clear();
      return false;
    }
    AppendUtf8(c, utf8);
  }
  return true;
}

bool Utf8ToUtf16(std::string_view utf8, std::u16string& utf16) {
  utf16.clear();
  // Enough for any input, since no sequence yields more units than it has bytes.
  utf16.reserve(utf8.size());
  const std::size_t n = utf8.size();
  std::size_t i = 0;
  while (i < n) {
    const auto lead = static_cast<std::uint8_t>(utf8[i]);
    if (lead < 0x80) {
      utf16.push_back(lead);
      ++i;
      continue;
    }
    // Sequence length and the smallest value it may carry (shorter forms are
    // overlong). 0xC0, 0xC1 and 0xF5-0xFF never start a sequence.
    std::size_t length;
    char32_t c;
    char32_t least;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2, c = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3, c = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4, c = lead & 0x07, least = 0x10000;
    } else {
      utf16.clear();
      return false;
    }
    // Must come before the continuation bytes are read; i < n here, so the subtraction cannot
    // wrap.
    if (n - i < length) {
      utf16.clear();
      return false;
    }
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<std::uint8_t>(utf8[i + k]);
      if ((next & 0xC0) != 0x80) {
        utf16.clear();
        return false;
      }
      c = (c << 6) | (next & 0x3F);
    }
    // Lead and continuation checks alone still let through E0 80 80 (0, overlong), ED A0 80
    // (surrogate 0xD800) and F4 90 80 80 (0x110000).
    if (c < least || c > 0x10FFFF || IsHighSurrogate(c) || IsLowSurrogate(c)) {
      utf16.clear();
      return false;
    }
    if (c >= 0x10000) {
      // Inverse of the pairing in Utf16ToUtf8: 0x1F600 less 0x10000 is 0xF600, split into 0x3D and
      // 0x200, hence D83D DE00.
      utf16.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      utf16.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      utf16.push_back(static_cast<char16_t>(c));
    }
    i += length;
  }
  return true;
}

}  // namespace vesmar
