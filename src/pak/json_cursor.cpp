// JSON as RFC 8259 has it, read strictly: no comments, no trailing commas,
// no leading zeros; strings must be valid UTF-8 once escapes are decoded.
#include "pak/json_cursor.h"

#include <algorithm>

#include "platform/utf_text.h"

namespace vesmar {

// Walks JSON text from front to back, one token per call, without building a tree. position_ and
// failed_ are the state the methods share: a fault sets failed_, and the public readers then
// return false at once. A caller enters a container, calls Next before each element, and in an
// object calls Key before each value. Next gives false both at the closing bracket and at a fault,
// and String and Unsigned also give false for a value of another kind, so Failed is what tells
// these cases apart.
void JsonCursor::SkipSpace() {
  while (position_ < text_.size()) {
    const char c = text_[position_];
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
    ++position_;
  }
}

bool JsonCursor::Fault() {
  // position_ is left alone, so Position goes on reporting the place of the fault.
  failed_ = true;
  return false;
}

bool JsonCursor::Enter(char open) {
  if (failed_) return false;
  SkipSpace();
  if (position_ >= text_.size() || text_[position_] != open) return Fault();
  ++position_;
  return true;
}

bool JsonCursor::Next(char close, bool& first) {
  if (failed_) return false;
  SkipSpace();
  if (position_ >= text_.size()) return Fault();
  // Testing for the bracket before the comma lets an empty container through; the second test,
  // after the comma, is what refuses [1,].
  if (text_[position_] == close) {
    ++position_;
    return false;
  }
  if (!first) {
    if (text_[position_] != ',') return Fault();
    ++position_;
    SkipSpace();
    if (position_ < text_.size() && text_[position_] == close) return Fault();  // trailing comma
  }
  first = false;
  return true;
}

bool JsonCursor::Key(std::string& key) {
  if (failed_) return false;
  SkipSpace();
  // Names are strings; anything else is malformed, not merely of another kind.
  if (position_ >= text_.size() || text_[position_] != '"') return Fault();
  if (!String(key)) return false;
  SkipSpace();
  if (position_ >= text_.size() || text_[position_] != ':') return Fault();
  ++position_;
  return true;
}

// Reads four digits, the first being the highest: 00e9 gives 233. On a bad digit position_ rests
// on that digit.
bool JsonCursor::Hex4(std::uint32_t& value) {
  value = 0;
  for (int k = 0; k < 4; ++k, ++position_) {
    if (position_ >= text_.size()) return Fault();
    const char c = text_[position_];
    const int digit = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
    if (digit < 0) return Fault();
    value = value * 16 + static_cast<std::uint32_t>(digit);
  }
  return true;
}

bool JsonCursor::String(std::string& value) {
  value.clear();
  if (failed_) return false;
  SkipSpace();
  if (position_ < text_.size() && text_[position_] != '"') return OtherKind();
  if (position_ >= text_.size()) return Fault();
  // Most strings (hex, plain names) are ASCII without escapes: taken as they are.
  const std::size_t close = text_.find('"', position_ + 1);
  // The quote found may be an escaped one, as in "a\"b". The backslash before it then lies inside
  // plain, the simple test fails, and the loop below starts over from the opening quote.
  if (close != std::string_view::npos) {
    const std::string_view plain = text_.substr(position_ + 1, close - position_ - 1);
    const bool simple = std::all_of(plain.begin(), plain.end(), [](char c) {
      return c != '\\' && static_cast<unsigned char>(c) >= 0x20 &&
             static_cast<unsigned char>(c) < 0x80;
    });
    if (simple) {
      value.assign(plain);
      position_ = close + 1;
      return true;
    }
  }
  // Keeps the place of the opening quote: the checks after the loop fail only once the whole
  // string is read, and they move the position back here.
  const std::size_t start = position_++;
  std::u16string units;  // escapes and text alike, checked once at the end
  std::string raw;
  while (true) {
    if (position_ >= text_.size()) return Fault();
    const char c = text_[position_];
    if (c == '"') break;
    if (static_cast<unsigned char>(c) < 0x20) return Fault();
    if (c != '\\') {
      raw.push_back(c);
      ++position_;
      continue;
    }
    ++position_;
    if (position_ >= text_.size()) return Fault();
    const char escape = text_[position_++];
    char plain = 0;
    switch (escape) {
      case '"':
        plain = '"';
        break;
      case '\\':
        plain = '\\';
        break;
      case '/':
        plain = '/';
        break;
      case 'b':
        plain = '\b';
        break;
      case 'f':
        plain = '\f';
        break;
      case 'n':
        plain = '\n';
        break;
      case 'r':
        plain = '\r';
        break;
      case 't':
        plain = '\t';
        break;
      case 'u':
        break;
      default:
        return Fault();
    }
    if (escape != 'u') {
      raw.push_back(plain);
      continue;
    }
    // Runs of raw text and \u escapes meet in UTF-16, where a pair of
    // escaped surrogates becomes one character.
    std::u16string part;
    if (!Utf8ToUtf16(raw, part)) return Fault();
    units += part;
    raw.clear();
    std::uint32_t unit = 0;
    if (!Hex4(unit)) return false;
    units.push_back(static_cast<char16_t>(unit));
  }
  ++position_;
  std::u16string part;
  if (!Utf8ToUtf16(raw, part)) {
    position_ = start;
    return Fault();
  }
  units += part;
  if (!Utf16ToUtf8(units, value)) {  // a lone surrogate
    position_ = start;
    return Fault();
  }
  return true;
}

bool JsonCursor::Unsigned(std::uint64_t& value) {
  value = 0;
  if (failed_) return false;
  SkipSpace();
  const std::size_t start = position_;
  // A minus sign also lands here, so -5 is passed over as another kind of value and is not a
  // fault.
  if (position_ >= text_.size() || text_[position_] < '0' || text_[position_] > '9') {
    return OtherKind();
  }
  // Number checks the grammar and moves past the whole number first; the digits are then read
  // again from start. For 1.5 the cursor therefore ends behind the 5 although false is returned.
  if (!Number()) return false;
  const std::size_t end = position_;
  for (std::size_t at = start; at < end; ++at) {
    const char c = text_[at];
    if (c < '0' || c > '9') {
      value = 0;
      return false;  // a fraction or an exponent
    }
    const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    // Tests for overflow before multiplying. At the last digit of 18446744073709551615 value is
    // 1844674407370955161, which equals (2^64 - 1 - 5) / 10 and passes; with a last digit of 6 the
    // bound drops to 1844674407370955160 and the number is refused.
    if (value > (~std::uint64_t{0} - digit) / 10) {
      value = 0;
      return false;  // too large
    }
    value = value * 10 + digit;
  }
  return true;
}

// Any JSON number.
bool JsonCursor::Number() {
  if (position_ < text_.size() && text_[position_] == '-') ++position_;
  const std::size_t start = position_;
  while (position_ < text_.size() && text_[position_] >= '0' && text_[position_] <= '9') {
    ++position_;
  }
  // At least one digit is needed, and a zero may only stand alone: 0 and 0.5 pass, 01 does not. A
  // value starting with an unexpected character also ends here, as SkipAt sends it to Number.
  if (position_ == start || (position_ - start > 1 && text_[start] == '0')) return Fault();
  if (position_ < text_.size() && text_[position_] == '.') {
    const std::size_t fraction = ++position_;
    while (position_ < text_.size() && text_[position_] >= '0' && text_[position_] <= '9') {
      ++position_;
    }
    if (position_ == fraction) return Fault();
  }
  if (position_ < text_.size() && (text_[position_] == 'e' || text_[position_] == 'E')) {
    ++position_;
    if (position_ < text_.size() && (text_[position_] == '+' || text_[position_] == '-')) {
      ++position_;
    }
    const std::size_t exponent = position_;
    while (position_ < text_.size() && text_[position_] >= '0' && text_[position_] <= '9') {
      ++position_;
    }
    if (position_ == exponent) return Fault();
  }
  return true;
}

bool JsonCursor::OtherKind() {
  // Moves behind the unwanted value so that reading can go on with the next one. If that value is
  // itself malformed, SkipAt sets failed_.
  SkipAt(0);
  return false;
}

bool JsonCursor::Literal(std::string_view word) {
  // substr stops at the end of the text, so a cut-off word such as tru compares unequal and
  // faults.
  if (text_.substr(position_, word.size()) != word) return Fault();
  position_ += word.size();
  return true;
}

bool JsonCursor::SkipAt(int depth) {
  if (failed_) return false;
  // The depth counts from the value being skipped, which is 0, and grows by one per recursion, so
  // values at depths 0 to 32 are read and one at 33 is a fault.
  if (depth > kMaxDepth) return Fault();
  SkipSpace();
  if (position_ >= text_.size()) return Fault();
  const char c = text_[position_];
  if (c == '{' || c == '[') {
    const char close = c == '{' ? '}' : ']';
    ++position_;
    bool first = true;
    std::string key;
    while (Next(close, first)) {
      if (c == '{' && !Key(key)) return false;
      if (!SkipAt(depth + 1)) return false;
    }
    // The loop ends at the closing bracket and at a fault alike; only the first is a success.
    return !failed_;
  }
  if (c == '"') {
    std::string ignored;
    return String(ignored);
  }
  if (c == 't') return Literal("true");
  if (c == 'f') return Literal("false");
  if (c == 'n') return Literal("null");
  return Number();
}

bool JsonCursor::Skip() {
  return SkipAt(0);
}

bool JsonCursor::AtEnd() {
  if (failed_) return false;
  SkipSpace();
  return position_ == text_.size();
}

}  // namespace vesmar
