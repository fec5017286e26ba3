// Small comparisons of names the host passes in with ASCII constants: letters
// folded, every other byte compared as it is. A text equal to an ASCII
// constant holds no lead byte, so no trail byte is ever folded here.
#pragma once

#include <cstring>

#include "platform/name_case.h"

namespace vesmar {

// `lower` is a constant in lower case.
inline bool EqualsFoldedTo(const char* text, const char* lower) {
  for (; *text != '\0' && *lower != '\0'; ++text, ++lower) {
    if (FoldAsciiLetter(*text) != *lower) return false;
  }
  return *text == '\0' && *lower == '\0';
}

// True when the text from `name`'s last '.' on equals `lowerSuffix` (which
// starts with '.'); false for an absent name or one without '.'.
inline bool LastDotSuffixIs(const char* name, const char* lowerSuffix) {
  if (name == nullptr) return false;
  const char* dot = std::strrchr(name, '.');
  return dot != nullptr && EqualsFoldedTo(dot, lowerSuffix);
}

}  // namespace vesmar
