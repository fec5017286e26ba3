// Pattern matching by backtracking on the last '*' only, which is linear in
// practice and never recursive, so a hostile pattern cannot exhaust the stack.
#include "entry_patterns.h"

namespace vesmar_cli {

namespace {

char Fold(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Matches the set starting after '[' at `at`; on success `at` is past its ']'.
// A '[' without a closing ']' is an ordinary character (returns false, `valid` false).
bool MatchSet(const std::string& pattern, std::size_t& at, char c, bool& valid) {
  std::size_t i = at;
  bool negate = i < pattern.size() && (pattern[i] == '!' || pattern[i] == '^');
  if (negate) ++i;
  bool matched = false;
  bool first = true;
  for (; i < pattern.size() && (first || pattern[i] != ']'); first = false) {
    char low = Fold(pattern[i]);
    char high = low;
    if (i + 2 < pattern.size() && pattern[i + 1] == '-' && pattern[i + 2] != ']') {
      high = Fold(pattern[i + 2]);
      i += 3;
    } else {
      ++i;
    }
    auto u = static_cast<unsigned char>(Fold(c));
    if (u >= static_cast<unsigned char>(low) && u <= static_cast<unsigned char>(high)) {
      matched = true;
    }
  }
  if (i >= pattern.size()) {
    valid = false;
    return false;
  }
  valid = true;
  at = i + 1;
  return matched != negate;
}

}  // namespace

bool IsPattern(const std::string& text) {
  return text.find_first_of("*?[") != std::string::npos;
}

bool MatchesPattern(const std::string& pattern, const std::string& name) {
  std::size_t p = 0, n = 0;
  std::size_t starP = std::string::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = ++p;
      starN = n;
      continue;
    }
    if (p < pattern.size()) {
      bool step = false;
      std::size_t next = p + 1;
      if (pattern[p] == '?') {
        step = true;
      } else if (pattern[p] == '[') {
        bool valid = false;
        std::size_t at = p + 1;
        bool inSet = MatchSet(pattern, at, name[n], valid);
        if (valid) {
          step = inSet;
          next = at;
        } else {
          step = name[n] == '[';
        }
      } else {
        step = Fold(pattern[p]) == Fold(name[n]);
      }
      if (step) {
        p = next;
        ++n;
        continue;
      }
    }
    if (starP == std::string::npos) return false;
    p = starP;
    n = ++starN;
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace vesmar_cli
