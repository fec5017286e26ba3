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

}  // namespace

bool MatchNamePattern(const char* nameBuffer, const char* pattern) {
  std::size_t offset = 0;
  const char* p = pattern;
  while (*p != '\0') {
    if (offset >= kNameBufferSize) return false;
    const char c = nameBuffer[offset];
    if (*p == '*') return p[1] == '\0';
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
  return offset < kNameBufferSize && nameBuffer[offset] == '\0';
}

bool ContainsText(const char* text, const char* needle) {
  if (text == nullptr || needle == nullptr || *needle == '\0') return false;
  return std::strstr(text, needle) != nullptr;
}

}  // namespace vesmar
