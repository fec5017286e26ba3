// Turns entry names, which are arbitrary bytes from the archive, into file
// names that stay inside the output directory on Linux and on Windows alike:
// one flat name, no separators, no drive letters, no "..", no device names,
// valid UTF-8, and short enough for the file system with any "~N" added.
#pragma once

#include <cstddef>
#include <set>
#include <string>

namespace vesmar_cli {

// The longest file name (one path component) a file system takes, counted in
// UTF-16 units and in UTF-8 bytes; a name fits when it is within both.
struct NameLimit {
  std::size_t utf16Units = 255;
  std::size_t utf8Bytes = 255;
};

// This system's (per-system file): 255 bytes on Linux; 255 UTF-16 units on
// Windows, and also 255 bytes under Wine, whose files are Unix files.
NameLimit NativeNameLimit();

// A single safe path component for `entryName`, cut at a character to fit
// `limit` (keeping a short extension); never empty.
std::string SafeFileName(const std::string& entryName, NameLimit limit = NativeNameLimit());

// The name without its extension (the text from its last '.'), as the plug-in
// matches names; the whole name when it has no '.'.
std::string StemOf(const std::string& name);

// Hands out names unique without regard to case in any script, as NTFS and
// other case-insensitive file systems compare them: a later name alike to an
// earlier one gets "~2", "~3", ... before its extension, its stem cut so that
// the whole still fits the limit.
class NameRegistry {
 public:
  explicit NameRegistry(NameLimit limit = NativeNameLimit()) : limit_(limit) {}
  std::string Claim(const std::string& safeName);

 private:
  NameLimit limit_;
  std::set<std::string> taken_;  // case-folded
};

}  // namespace vesmar_cli
