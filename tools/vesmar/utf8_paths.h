// Paths in the host are UTF-8 text (on Linux: the bytes as given). These two
// functions are the only crossings into std::filesystem, which on Windows
// holds UTF-16, so every file operation sees the same name. They never throw:
// the library's own conversion replaces std::filesystem's, which throws on a
// byte it cannot convert; such a byte (never in a name the host makes) becomes
// U+FFFD, and the operation then fails on a name that does not exist.
#pragma once

#include <filesystem>
#include <string>
#include <type_traits>

#include "platform/utf_text.h"
#include "utf8_chars.h"

namespace vesmar_cli {

inline std::filesystem::path PathOf(const std::string& text) {
  using Native = std::filesystem::path::string_type;
  if constexpr (std::is_same_v<Native, std::string>) {
    return std::filesystem::path(text);
  } else {
    std::u16string wide;
    if (!vesmar::Utf8ToUtf16(text, wide)) {
      std::string mended;
      for (std::size_t at = 0; at < text.size();) {
        const Utf8Char c = Utf8CharAt(text, at);
        AppendUtf8(mended, c.wellFormed ? c.value : U'\uFFFD');
        at += c.bytes;
      }
      vesmar::Utf8ToUtf16(mended, wide);
    }
    return std::filesystem::path(Native(wide.begin(), wide.end()));
  }
}

inline std::string TextOf(const std::filesystem::path& path) {
  using Native = std::filesystem::path::string_type;
  if constexpr (std::is_same_v<Native, std::string>) {
    return path.native();
  } else {
    const Native& native = path.native();
    std::u16string wide(native.begin(), native.end());
    std::string text;
    if (!vesmar::Utf16ToUtf8(wide, text)) {
      // An unpaired surrogate, from a name the system gave: U+FFFD instead.
      for (std::size_t i = 0; i < wide.size(); ++i) {
        const bool high = wide[i] >= 0xD800 && wide[i] <= 0xDBFF;
        if (high && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF) {
          ++i;
        } else if (wide[i] >= 0xD800 && wide[i] <= 0xDFFF) {
          wide[i] = u'\uFFFD';
        }
      }
      vesmar::Utf16ToUtf8(wide, text);
    }
    return text;
  }
}

// "dir/name", or just "name" when `directory` is empty.
inline std::string JoinPath(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  char last = directory.back();
  if (last == '/' || last == '\\') return directory + name;
  return directory + "/" + name;
}

}  // namespace vesmar_cli
