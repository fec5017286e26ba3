// The one case folding of entry names, code page 932 bytes read from the
// first: a lead byte (0x81-0x9F, 0xE0-0xFC) and the next byte are one
// character, compared exactly though its trail byte may look like a letter
// (katakana A is 83 41, DI 83 61). Only A-Z that stand alone fold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vesmar {

// Code page 932's lead bytes: two runs, the home of this fact for the case
// folding here and the rows of the name codec's table.
inline constexpr std::uint8_t kLeadRunOneFirst = 0x81;
inline constexpr std::uint8_t kLeadRunOneLast = 0x9F;
inline constexpr std::uint8_t kLeadRunTwoFirst = 0xE0;
inline constexpr std::uint8_t kLeadRunTwoLast = 0xFC;

constexpr bool IsLeadByte(char c) {
  const auto byte = static_cast<std::uint8_t>(c);
  return (byte >= kLeadRunOneFirst && byte <= kLeadRunOneLast) ||
         (byte >= kLeadRunTwoFirst && byte <= kLeadRunTwoLast);
}

// One byte that is a character of its own (or one byte of a text that has no
// double-byte characters, such as a path in UTF-8): A-Z become a-z.
inline char FoldAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Folds the name's own letters in place; trail bytes stay as they are. A lead
// byte at the very end stands alone.
inline void FoldNameCase(char* name, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    if (IsLeadByte(name[i])) {
      ++i;
    } else {
      name[i] = FoldAsciiLetter(name[i]);
    }
  }
}

// Equal once both are folded by FoldNameCase. A lead byte must be equal in
// both, so the two walks stay at the same character boundaries.
inline bool EqualNamesFolded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (IsLeadByte(a[i])) {
      if (a[i] != b[i]) return false;
      if (++i < a.size() && a[i] != b[i]) return false;
    } else if (FoldAsciiLetter(a[i]) != FoldAsciiLetter(b[i])) {
      return false;
    }
  }
  return true;
}

}  // namespace vesmar
