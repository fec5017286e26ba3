// Reading UTF-8 text one character at a time, whatever its bytes: names,
// patterns and paths in the host are UTF-8, but a pattern or a Linux path may
// hold any bytes, and a byte that is not part of a well-formed character is
// then one character of its own, never a reason to fail.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vesmar_cli {

// A byte that does not start a well-formed sequence stands for itself as
// kStrayByteBase + byte, a value no character has.
inline constexpr char32_t kStrayByteBase = 0x110000;

struct Utf8Char {
  char32_t value = 0;     // the code point, or kStrayByteBase + the byte
  std::size_t bytes = 1;  // how many bytes of the text it takes (1 for a stray byte)
  bool wellFormed = true;
};

// The character starting at text[at]; `at` must be inside the text. Strict:
// overlong forms, surrogates and values above U+10FFFF are stray bytes.
Utf8Char Utf8CharAt(std::string_view text, std::size_t at);

// UTF-16 units of one character: 2 beyond the Basic Multilingual Plane.
inline std::size_t Utf16UnitsOf(const Utf8Char& c) {
  return c.wellFormed && c.value >= 0x10000 ? 2 : 1;
}

void AppendUtf8(std::string& text, char32_t codePoint);  // a valid code point

}  // namespace vesmar_cli
