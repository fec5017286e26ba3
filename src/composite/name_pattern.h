// The name notation of the rule tables, matched against a zero-filled name
// buffer: literal characters at fixed offsets, `?` (not examined), bracketed
// sets `[12]`, `[1-5]`, `[>0]` (signed-byte greater than), `[^05]`, and a
// trailing `*` for a prefix test. Without `*` the name must end there.
#pragma once

#include <cstddef>

namespace vesmar {

// `nameBuffer` holds at least kNameBufferSize bytes; `pattern` is a constant
// of a rule table (malformed patterns never match).
bool MatchNamePattern(const char* nameBuffer, const char* pattern);

// The same, with the pattern's first character at `offset` of the name: the
// rest of a name after a fixed key ("the suffix from offset 6").
bool MatchNamePatternAt(const char* nameBuffer, std::size_t offset, const char* pattern);

// Tests only the pattern's characters (a trailing `*` changes nothing) and
// gives in `width` how many name characters they cover, so a key group can
// hand the rest of the name to its suffix rows.
bool MatchNamePrefix(const char* nameBuffer, const char* pattern, std::size_t& width);

// True when `text` contains `needle` (both zero-terminated; empty never).
bool ContainsText(const char* text, const char* needle);

}  // namespace vesmar
