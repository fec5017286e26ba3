// Turns entry names, which are arbitrary bytes from the archive, into file
// names that stay inside the output directory on Linux and on Windows alike:
// one flat name, no separators, no drive letters, no "..", no device names.
// Both builds give the same names, so their outputs can be compared.
#pragma once

#include <set>
#include <string>

namespace vesmar_cli {

// A single safe path component for `entryName`; never empty.
std::string SafeFileName(const std::string& entryName);

// The name without its extension (the text from its last '.'), as the plug-in
// matches names; the whole name when it has no '.'.
std::string StemOf(const std::string& name);

// Hands out names unique without regard to case (Windows folds case), adding
// "~2", "~3", ... before the extension of later duplicates.
class NameRegistry {
 public:
  std::string Claim(const std::string& safeName);

 private:
  std::set<std::string> taken_;  // lower-cased
};

}  // namespace vesmar_cli
