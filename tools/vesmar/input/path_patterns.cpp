// Expanding a path pattern one folder level at a time, with the patterns of
// entry names (text/entry_patterns.h): ASCII letters match without regard to
// case, as the file systems of Windows and the plug-in's names do.
#include "input/path_patterns.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "system/native_files.h"
#include "text/entry_patterns.h"
#include "text/utf8_paths.h"

namespace vesmar_cli {

namespace {

namespace fs = std::filesystem;

struct Level {
  std::string text;
  char separator = 0;  // the one that ends it; 0 for the last level
};

std::vector<Level> LevelsOf(const std::string& path) {
  std::vector<Level> levels(1);
  for (char c : path) {
    if (IsPathSeparator(c)) {
      levels.back().separator = c;
      levels.emplace_back();
    } else {
      levels.back().text += c;
    }
  }
  return levels;
}

bool IsFolder(const std::string& path) {
  std::error_code code;
  return fs::is_directory(PathOf(path.empty() ? std::string(".") : path), code);
}

bool IsFile(const std::string& path) {
  std::error_code code;
  return fs::is_regular_file(PathOf(path), code);
}

}  // namespace

bool IsPathPattern(const std::string& path) {
  return IsPattern(path);
}

std::vector<std::string> ExpandPathPattern(const std::string& path) {
  if (!IsPathPattern(path)) return {path};
  const std::vector<Level> levels = LevelsOf(path);
  // Each prefix is kept as typed, its separators included.
  std::vector<std::string> found{std::string()};
  for (std::size_t at = 0; at < levels.size(); ++at) {
    const Level& level = levels[at];
    const bool last = at + 1 == levels.size();
    const std::string tail = last ? std::string() : std::string(1, level.separator);
    std::vector<std::string> next;
    for (const std::string& prefix : found) {
      if (!IsPattern(level.text)) {
        const std::string named = prefix + level.text;
        if (last ? IsFile(named) : (level.text.empty() || IsFolder(named))) {
          next.push_back(named + tail);
        }
        continue;
      }
      std::vector<std::string> names = NamesInFolder(prefix.empty() ? std::string(".") : prefix);
      std::sort(names.begin(), names.end());
      for (const std::string& name : names) {
        if (name[0] == '.' && level.text[0] != '.') continue;
        if (!MatchesPattern(level.text, name)) continue;
        const std::string named = prefix + name;
        if (last ? IsFile(named) : IsFolder(named)) next.push_back(named + tail);
      }
    }
    found.swap(next);
    if (found.empty()) break;
  }
  return found;
}

}  // namespace vesmar_cli
