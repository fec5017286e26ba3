// One small matcher for every rule table, so the tables stay data.
#include "composite/name_pattern.h"

#include <cstring>

#include "composite/composition_rule.h"

namespace vesmar {
namespace {

// Matches one bracketed set starting after '['; advances `pattern` past ']'.
bool MatchSet(const char*& pattern, char c, bool& wellFormed) {
  const char* p = pattern;
  bool result = false;
  if (*p == '>') {
    // Signed 8-bit comparison: bytes 0x80 to 0xFF are negative.
    result = static_cast<signed char>(c) > static_cast<signed char>(p[1]);
    p += 2;
  } else {
    bool negate = false;
    if (*p == '^') {
      negate = true;
      ++p;
    }
    bool found = false;
    while (*p != '\0' && *p != ']') {
      if (p[1] == '-' && p[2] != '\0' && p[2] != ']') {
        if (c >= p[0] && c <= p[2]) found = true;
        p += 3;
      } else {
        if (c == *p) found = true;
        ++p;
      }
    }
    result = negate ? !found : found;
  }
  if (*p != ']') {
    wellFormed = false;
    return false;
  }
  pattern = p + 1;
  return result;
}

// Tests the pattern's characters from `offset` on. `width` receives how many
// name characters it covered when it matched.
bool MatchFrom(const char* nameBuffer, std::size_t offset, const char* pattern, bool requireEnd,
               std::size_t& width) {
  const std::size_t start = offset;
  const char* p = pattern;
  while (*p != '\0') {
    if (offset >= kNameBufferSize) return false;
    const char c = nameBuffer[offset];
    if (*p == '*') {
      if (p[1] != '\0') return false;
      width = offset - start;
      return true;
    }
    if (*p == '?') {
      ++p;
    } else if (*p == '[') {
      ++p;
      bool wellFormed = true;
      if (!MatchSet(p, c, wellFormed)) return false;
    } else {
      if (c != *p) return false;
      ++p;
    }
    ++offset;
  }
  if (requireEnd && (offset >= kNameBufferSize || nameBuffer[offset] != '\0')) return false;
  width = offset - start;
  return true;
}

}  // namespace

bool MatchNamePattern(const char* nameBuffer, const char* pattern) {
  return MatchNamePatternAt(nameBuffer, 0, pattern);
}

bool MatchNamePatternAt(const char* nameBuffer, std::size_t offset, const char* pattern) {
  std::size_t width = 0;
  return MatchFrom(nameBuffer, offset, pattern, true, width);
}

bool MatchNamePrefix(const char* nameBuffer, const char* pattern, std::size_t& width) {
  width = 0;
  return MatchFrom(nameBuffer, 0, pattern, false, width);
}

bool ContainsText(const char* text, const char* needle) {
  if (text == nullptr || needle == nullptr || *needle == '\0') return false;
  return std::strstr(text, needle) != nullptr;
}

}  // namespace vesmar
