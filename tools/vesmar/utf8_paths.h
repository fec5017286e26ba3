// Paths in the host are UTF-8 text (on Linux: the bytes as given). These two
// functions are the only crossings into std::filesystem, which on Windows
// holds UTF-16, so every file operation sees the same name.
#pragma once

#include <filesystem>
#include <string>

namespace vesmar_cli {

inline std::filesystem::path PathOf(const std::string& text) {
  return std::filesystem::path(
      std::u8string(reinterpret_cast<const char8_t*>(text.data()), text.size()));
}

inline std::string TextOf(const std::filesystem::path& path) {
  std::u8string text = path.u8string();
  return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

// "dir/name", or just "name" when `directory` is empty.
inline std::string JoinPath(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  char last = directory.back();
  if (last == '/' || last == '\\') return directory + name;
  return directory + "/" + name;
}

}  // namespace vesmar_cli
