// Pattern matching on characters. The pattern is read once into single-
// character tokens and stars; the match backtracks to the last star only,
// which is linear in practice and never recursive, so a hostile pattern
// cannot exhaust the stack.
//
// Case: an ASCII letter folds only where the plug-in's lookup folds it, where
// it is a single-byte character of the stored name. A letter that the stored
// bytes put right after a lead byte left without its trail (decoded as a
// private-use character, docs/names.md) is that lead byte's trail byte, which
// the lookup compares exactly; so does this matcher.
#include "text/entry_patterns.h"

#include <cstdint>
#include <vector>

#include "names/name_codec.h"
#include "platform/name_case.h"
#include "text/utf8_chars.h"

namespace vesmar_cli {

namespace {

struct NameChar {
  char32_t value = 0;
  bool foldable = false;  // an ASCII letter the lookup folds
};

struct Range {
  char32_t low = 0;
  char32_t high = 0;
};

struct Token {
  enum Kind { Star, Any, Set, Literal } kind = Literal;
  char32_t value = 0;          // Literal
  std::size_t firstRange = 0;  // Set: ranges[firstRange, firstRange + rangeCount)
  std::size_t rangeCount = 0;
  bool negated = false;
};

bool IsAsciiLetter(char32_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

char32_t OtherCase(char32_t c) {
  return c ^ 0x20;  // ASCII letters only
}

std::vector<char32_t> CharactersOf(const std::string& text) {
  std::vector<char32_t> characters;
  characters.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const Utf8Char c = Utf8CharAt(text, at);
    characters.push_back(c.value);
    at += c.bytes;
  }
  return characters;
}

// The decoded name's characters, each marked with whether the lookup would
// fold it, by following the stored bytes each character stands for.
std::vector<NameChar> NameCharactersOf(const std::string& name) {
  std::vector<NameChar> characters;
  characters.reserve(name.size());
  bool trailNext = false;  // the last stored byte was a lead byte waiting for its trail
  for (char32_t c : CharactersOf(name)) {
    NameChar out{c, false};
    if (c < 0x80) {
      out.foldable = !trailNext && IsAsciiLetter(c);
      trailNext = false;
    } else if (c >= vesmar::kByteFallbackFirst && c < vesmar::kByteFallbackFirst + 0x80) {
      const unsigned byte = 0x80 + static_cast<unsigned>(c - vesmar::kByteFallbackFirst);
      trailNext = !trailNext && vesmar::IsLeadByte(static_cast<char>(byte));
    } else if (c >= 0xFF61 && c <= 0xFF9F) {
      trailNext = false;  // a single byte, 0xA1-0xDF, never a lead byte
    } else {
      // A double-byte character. After a waiting lead byte its first byte is
      // that one's trail, and its second stands alone (compared exactly here,
      // as one character cannot be half folded).
      std::string bytes;
      const std::u16string unit(1, static_cast<char16_t>(c));
      const bool paired = c < 0x10000 && vesmar::EncodeEntryName(unit, bytes) && bytes.size() == 2;
      trailNext = trailNext && paired && vesmar::IsLeadByte(bytes[1]);
    }
    characters.push_back(out);
  }
  return characters;
}

// Reads the set opening at pattern[at] ('['); false when it is never closed,
// and '[' is then an ordinary character.
bool ReadSet(const std::vector<char32_t>& pattern, std::size_t& at, Token& token,
             std::vector<Range>& ranges) {
  std::size_t i = at + 1;
  token = Token{};
  token.kind = Token::Set;
  token.negated = i < pattern.size() && (pattern[i] == '!' || pattern[i] == '^');
  if (token.negated) ++i;
  token.firstRange = ranges.size();
  for (bool first = true; i < pattern.size() && (first || pattern[i] != ']'); first = false) {
    Range range{pattern[i], pattern[i]};
    if (i + 2 < pattern.size() && pattern[i + 1] == '-' && pattern[i + 2] != ']') {
      range.high = pattern[i + 2];
      i += 3;
    } else {
      ++i;
    }
    ranges.push_back(range);
  }
  if (i >= pattern.size()) {
    ranges.resize(token.firstRange);
    return false;
  }
  token.rangeCount = ranges.size() - token.firstRange;
  at = i + 1;
  return true;
}

bool InSet(const Token& token, const std::vector<Range>& ranges, char32_t c) {
  for (std::size_t r = token.firstRange; r < token.firstRange + token.rangeCount; ++r) {
    if (c >= ranges[r].low && c <= ranges[r].high) return true;
  }
  return false;
}

bool TokenMatches(const Token& token, const std::vector<Range>& ranges, const NameChar& c) {
  switch (token.kind) {
    case Token::Any:
      return true;
    case Token::Literal:
      return token.value == c.value || (c.foldable && token.value == OtherCase(c.value));
    case Token::Set: {
      bool in =
          InSet(token, ranges, c.value) || (c.foldable && InSet(token, ranges, OtherCase(c.value)));
      return in != token.negated;
    }
    case Token::Star:
      break;
  }
  return false;
}

}  // namespace

bool IsPattern(const std::string& text) {
  return text.find_first_of("*?[") != std::string::npos;
}

bool MatchesPattern(const std::string& patternText, const std::string& nameText) {
  const std::vector<char32_t> pattern = CharactersOf(patternText);
  std::vector<Token> tokens;
  std::vector<Range> ranges;
  for (std::size_t at = 0; at < pattern.size();) {
    Token token;
    if (pattern[at] == '*') {
      token.kind = Token::Star;
      ++at;
    } else if (pattern[at] == '?') {
      token.kind = Token::Any;
      ++at;
    } else if (pattern[at] != '[' || !ReadSet(pattern, at, token, ranges)) {
      token = Token{};
      token.value = pattern[at++];
    }
    tokens.push_back(token);
  }

  const std::vector<NameChar> name = NameCharactersOf(nameText);
  const std::size_t none = tokens.size() + 1;
  std::size_t t = 0, n = 0;
  std::size_t starT = none, starN = 0;  // where to resume after the last star
  while (n < name.size()) {
    if (t < tokens.size() && tokens[t].kind == Token::Star) {
      starT = ++t;
      starN = n;
      continue;
    }
    if (t < tokens.size() && TokenMatches(tokens[t], ranges, name[n])) {
      ++t;
      ++n;
      continue;
    }
    if (starT == none) return false;
    t = starT;
    n = ++starN;
  }
  while (t < tokens.size() && tokens[t].kind == Token::Star) ++t;
  return t == tokens.size();
}

}  // namespace vesmar_cli
