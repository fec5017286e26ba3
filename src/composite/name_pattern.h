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

// True when `text` contains `needle` (both zero-terminated; empty never).
bool ContainsText(const char* text, const char* needle);

}  // namespace vesmar
