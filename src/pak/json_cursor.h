// A small pull reader of JSON text for the archive manifest: objects,
// arrays, strings (escapes decoded to UTF-8, which must be well formed),
// unsigned integers, and any value skipped whole. It stops at the first fault
// and keeps where it was found; nesting is limited, so no input runs it deep.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vesmar {

class JsonCursor {
 public:
  explicit JsonCursor(std::string_view text) : text_(text) {}

  // '{' or '['.
  bool Enter(char open);
  // Before each member or element of the object or array just entered:
  // true when one follows (its separator consumed), false at the closing
  // bracket (consumed) or at a fault. `first` starts true and is kept by it.
  bool Next(char close, bool& first);
  // A member's name and its ':'.
  bool Key(std::string& key);
  // The next value as a string, or as a non-negative integer without
  // fraction or exponent (at most 2^64 - 1). A well-formed value of another
  // kind is passed over and false returned without a fault: the text is
  // JSON, only not what was asked for.
  bool String(std::string& value);
  bool Unsigned(std::uint64_t& value);
  // Any value, nested up to the depth limit.
  bool Skip();
  // Only white space remains.
  bool AtEnd();

  bool Failed() const { return failed_; }
  // Where the fault was found, or where reading stands.
  std::size_t Position() const { return position_; }

 private:
  static constexpr int kMaxDepth = 32;

  void SkipSpace();
  bool Fault();
  bool SkipAt(int depth);
  bool Literal(std::string_view word);
  bool Number();
  bool OtherKind();
  bool Hex4(std::uint32_t& value);

  std::string_view text_;
  std::size_t position_ = 0;
  bool failed_ = false;
};

}  // namespace vesmar
