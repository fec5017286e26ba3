// Archive arguments with *, ? and [...] expanded by vesmar itself: Windows
// shells pass them through unexpanded, and a quoted pattern reaches the
// program on Linux too. Each folder level of the path may hold a pattern.
#pragma once

#include <string>
#include <vector>

namespace vesmar_cli {

// Whether the path has a pattern character in any of its levels.
bool IsPathPattern(const std::string& path);

// The existing regular files (and, at inner levels, folders) the pattern
// names, sorted by name; empty when none. Names beginning with '.' match only
// a level that begins with '.' too, as in a shell. A path without pattern
// characters comes back unchanged.
std::vector<std::string> ExpandPathPattern(const std::string& path);

}  // namespace vesmar_cli
