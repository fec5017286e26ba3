// UTF-16 and UTF-8 conversion for paths and names crossing between the Unicode
// exports (UTF-16) and Linux file systems or terminals (UTF-8). Strict both
// ways: malformed input fails instead of being patched with replacement marks.
#pragma once

#include <string>
#include <string_view>

namespace vesmar {

// False for an unpaired surrogate; `utf8` is then empty.
bool Utf16ToUtf8(std::u16string_view utf16, std::string& utf8);

// False for any byte sequence that is not well-formed UTF-8 (stray or missing
// continuation bytes, overlong forms, surrogates, values above U+10FFFF);
// `utf16` is then empty.
bool Utf8ToUtf16(std::string_view utf8, std::u16string& utf16);

}  // namespace vesmar
