// The one case folding of names and paths: the ASCII letters A-Z become a-z
// and every other byte, Shift-JIS lead and trail bytes included, stays as it
// is. Not locale folding, on purpose: the archives' names are bytes.
#pragma once

#include <cstddef>
#include <string_view>

namespace vesmar {

inline char FoldAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Equal byte for byte once both are folded.
inline bool EqualAsciiFolded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldAsciiLetter(a[i]) != FoldAsciiLetter(b[i])) return false;
  }
  return true;
}

}  // namespace vesmar
