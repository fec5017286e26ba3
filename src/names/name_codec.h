// Stored entry names (byte strings; Shift-JIS, code page 932, where not ASCII)
// to UTF-16 and back, for the W exports, api/ and the command-line host. Every
// byte string survives the round trip: bytes that do not decode as code page
// 932 become one private-use character each (see docs/names.md).
#pragma once

#include <string>
#include <string_view>

namespace vesmar {

// Bytes 0x80-0xFF that do not decode are carried as kByteFallbackFirst +
// (byte - 0x80). Code page 932's own private-use characters are U+E000-U+E757.
inline constexpr char16_t kByteFallbackFirst = u'\uF780';

// Never fails; the result has at most bytes.size() code units.
std::u16string DecodeEntryName(std::string_view bytes);

// The same into `text`, which has room for bytes.size() units; returns how
// many were written.
std::size_t DecodeEntryNameInto(std::string_view bytes, char16_t* text);

// The inverse of DecodeEntryName: EncodeEntryName(DecodeEntryName(b)) gives b
// back for every b. False (and `bytes` empty) when a character has no code.
bool EncodeEntryName(std::u16string_view text, std::string& bytes);

}  // namespace vesmar
