// Paths in the host are UTF-8 text (on Linux: the bytes as given). These two
// functions are the only crossings into std::filesystem, which on Windows
// holds UTF-16, so every file operation sees the same name. They never throw
// (std::filesystem's own conversion throws on a byte it cannot convert): a
// byte that is not UTF-8, or an unpaired surrogate, becomes U+FFFD, which no
// name the host makes contains.
#pragma once

#include <filesystem>
#include <string>
#include <type_traits>

#include "platform/utf_text.h"
#include "text/utf8_chars.h"

namespace vesmar_cli {

namespace path_text {

// Templates on the system's native string (UTF-8 bytes, or UTF-16 units), so
// that only its branch is compiled, and the tests can run both.
template <typename Native>
Native NativeOf(const std::string& text) {
  if constexpr (std::is_same_v<Native, std::string>) {
    return text;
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
    return Native(wide.begin(), wide.end());
  }
}

template <typename Native>
std::string TextOf(const Native& native) {
  if constexpr (std::is_same_v<Native, std::string>) {
    return native;
  } else {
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

}  // namespace path_text

inline std::filesystem::path PathOf(const std::string& text) {
  return std::filesystem::path(path_text::NativeOf<std::filesystem::path::string_type>(text));
}

inline std::string TextOf(const std::filesystem::path& path) {
  return path_text::TextOf(path.native());
}

// "dir/name", or just "name" when `directory` is empty.
inline std::string JoinPath(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  char last = directory.back();
  if (last == '/' || last == '\\') return directory + name;
  return directory + "/" + name;
}

}  // namespace vesmar_cli
